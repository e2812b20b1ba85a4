#ifndef ZU_FUNCTORR_H
#define ZU_FUNCTORR_H

#include <type_traits>

// A callable without arguments returning R, made from a plain function whose
// result converts to R (a factory `Derived* create()` makes a
// zuFunctorR<Base*>). Two functors are equal when they wrap the same function.
template <class R>
class zuFunctorR {
public:
    zuFunctorR() : m_function(nullptr), m_call(nullptr) {}

    template <class F>
    zuFunctorR(F (*function)())
        : m_function(reinterpret_cast<RawFunction>(function)),
          m_call(&callAs<F>)
    {
        static_assert(std::is_convertible<F, R>::value,
                      "the function's result must convert to R");
    }

    R operator()() const { return m_call ? m_call(m_function) : R(); }
    bool isSet() const { return m_call != nullptr; }

    bool operator==(const zuFunctorR& other) const { return m_function == other.m_function; }
    bool operator!=(const zuFunctorR& other) const { return !(*this == other); }

private:
    using RawFunction = void (*)();

    template <class F>
    static R callAs(RawFunction function)
    {
        return reinterpret_cast<F (*)()>(function)();
    }

    RawFunction m_function;
    R (*m_call)(RawFunction);
};

#endif
