#ifndef GX_TRANSFORM2D_H
#define GX_TRANSFORM2D_H

#include "gx_export.h"

// A two-dimensional transform of points.
class GX_EXPORT GxTransform2D {
public:
    GxTransform2D();
    virtual ~GxTransform2D();

    // Maps (x, y) to (outX, outY); false when the transform cannot.
    virtual bool TransformTo(double x, double y, double& outX, double& outY) const = 0;
    // A new transform of the same kind, set exactly as this one; null when
    // memory runs out. The caller deletes it.
    virtual GxTransform2D* Clone() const = 0;
};

#endif
