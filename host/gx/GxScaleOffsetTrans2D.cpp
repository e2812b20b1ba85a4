/*
 * Maps points by scaling, rotating and offsetting them. Set stores the parameters and computes the
 * cosine and sine once, so m_cos and m_sin must change together with m_rotation. TransformTo reads
 * these stored values for each point, and Clone copies them along with the rest.
 */
#include "GxScaleOffsetTrans2D.h"

#include <cmath>
#include <new>

GxScaleOffsetTrans2D::GxScaleOffsetTrans2D()
    : m_offsetX(0.0), m_offsetY(0.0), m_scaleX(1.0), m_scaleY(1.0), m_rotation(0.0), m_cos(1.0), m_sin(0.0)
{
}

GxScaleOffsetTrans2D::~GxScaleOffsetTrans2D() = default;

bool GxScaleOffsetTrans2D::Set(double offsetX, double offsetY, double scaleX, double scaleY, double rotation)
{
    m_offsetX = offsetX;
    m_offsetY = offsetY;
    m_scaleX = scaleX;
    m_scaleY = scaleY;
    m_rotation = rotation;
    m_cos = std::cos(rotation);
    m_sin = std::sin(rotation);
    return true;
}

bool GxScaleOffsetTrans2D::TransformTo(double x, double y, double& outX, double& outY) const
{
    const double scaledX = x * m_scaleX;
    const double scaledY = y * m_scaleY;
    if (m_rotation == 0.0) {
        // Without rotation each axis stands alone, so an infinite value on
        // one axis cannot spill into the other.
        outX = m_offsetX + scaledX;
        outY = m_offsetY + scaledY;
    } else {
        // With scales 2 and 1, rotation pi/2 and offset (10, 0), the point (1, 0) scales to (2, 0)
        // and lands at about (10, 2).
        outX = m_offsetX + m_cos * scaledX - m_sin * scaledY;
        outY = m_offsetY + m_sin * scaledX + m_cos * scaledY;
    }
    return true;
}

GxTransform2D* GxScaleOffsetTrans2D::Clone() const
{
    return new (std::nothrow) GxScaleOffsetTrans2D(*this);
}
