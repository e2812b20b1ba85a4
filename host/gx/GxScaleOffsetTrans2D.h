#ifndef GX_SCALEOFFSETTRANS2D_H
#define GX_SCALEOFFSETTRANS2D_H

#include "GxTransform2D.h"
#include "gx_export.h"

// Scale, then rotate, then offset:
//   out = offset + R(rotation) * (x * scaleX, y * scaleY)
// with the rotation in radians, counter-clockwise. A default transform is
// the identity (offset 0, scale 1, rotation 0).
class GX_EXPORT GxScaleOffsetTrans2D : public GxTransform2D {
public:
    GxScaleOffsetTrans2D();
    virtual ~GxScaleOffsetTrans2D();

    // Always true: any values are taken as they are.
    virtual bool Set(double offsetX, double offsetY, double scaleX, double scaleY, double rotation);
    virtual bool TransformTo(double x, double y, double& outX, double& outY) const;
    virtual GxTransform2D* Clone() const;

    double getOffsetX() const { return m_offsetX; }
    double getOffsetY() const { return m_offsetY; }
    double getScaleX() const { return m_scaleX; }
    double getScaleY() const { return m_scaleY; }
    double getRotation() const { return m_rotation; }

private:
    double m_offsetX;
    double m_offsetY;
    double m_scaleX;
    double m_scaleY;
    double m_rotation;
    double m_cos;
    double m_sin;
};

#endif
