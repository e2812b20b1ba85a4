#ifndef GX_GEOANGLE_H
#define GX_GEOANGLE_H

#include "gx_export.h"

// An angle in degrees, split into degrees, minutes and seconds.
class GX_EXPORT GxGeoAngle {
public:
    explicit GxGeoAngle(double degrees);

    double getDegrees() const { return m_degrees; }

    // Whole degrees (truncated toward zero, keeping the angle's sign), whole
    // minutes (0..59) and the remaining seconds with their fraction (0 to
    // below 60), both not negative: -33.5 gives -33, 30, 0. Nothing is
    // rounded. An angle that is not finite or whose degrees do not fit an int
    // gives 0, 0, 0 and false.
    bool GetDMS(int& degrees, int& minutes, double& seconds) const;

private:
    double m_degrees;
};

#endif
