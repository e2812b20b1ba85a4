/*
 * Small value types that keep two or three components in a plain array, reachable by index or by
 * x, y and z.
 */
#ifndef ZU_VEC_H
#define ZU_VEC_H

// Small vectors of the host's geometry, by component.
template <class T>
class zuVec2 {
public:
    // T() value-initializes, so a default vector of numbers is all zeros.
    zuVec2() : m_v{T(), T()} {}
    zuVec2(T x, T y) : m_v{x, y} {}
    T& operator[](int i) { return m_v[i]; }
    const T& operator[](int i) const { return m_v[i]; }
    T x() const { return m_v[0]; }
    T y() const { return m_v[1]; }

private:
    T m_v[2];
};

template <class T>
class zuVec3 {
public:
    zuVec3() : m_v{T(), T(), T()} {}
    zuVec3(T x, T y, T z) : m_v{x, y, z} {}
    T& operator[](int i) { return m_v[i]; }
    const T& operator[](int i) const { return m_v[i]; }
    T x() const { return m_v[0]; }
    T y() const { return m_v[1]; }
    T z() const { return m_v[2]; }

private:
    T m_v[3];
};

#endif
