/*
 * Splits an angle by truncating its magnitude step by step, then puts the sign back on the
 * degrees.
 */
#include "GxGeoAngle.h"

#include <cmath>

GxGeoAngle::GxGeoAngle(double degrees) : m_degrees(degrees) {}

bool GxGeoAngle::GetDMS(int& degrees, int& minutes, double& seconds) const
{
    const double magnitude = std::fabs(m_degrees);
    // The bound is 2^31; testing it first keeps the cast to int below in range.
    if (!std::isfinite(m_degrees) || magnitude >= 2147483648.0) {
        degrees = 0;
        minutes = 0;
        seconds = 0.0;
        return false;
    }

    // Minutes and seconds come from the magnitude, so both stay positive;
    // only the degrees carry the sign.
    const double wholeDegrees = std::trunc(magnitude);
    // For example, 12.51 leaves 0.51 degrees, or 30.6 minutes: 30 whole minutes and about 36
    // seconds.
    const double minutesWithFraction = (magnitude - wholeDegrees) * 60.0;
    double wholeMinutes = std::trunc(minutesWithFraction);
    if (wholeMinutes > 59.0)
        wholeMinutes = 59.0;
    double remainingSeconds = (minutesWithFraction - wholeMinutes) * 60.0;
    if (remainingSeconds < 0.0)
        remainingSeconds = 0.0;
    // The largest double below 60, as nothing here carries a full minute over.
    if (remainingSeconds >= 60.0)
        remainingSeconds = std::nextafter(60.0, 0.0);

    const int unsignedDegrees = static_cast<int>(wholeDegrees);
    degrees = m_degrees < 0.0 ? -unsignedDegrees : unsignedDegrees;
    minutes = static_cast<int>(wholeMinutes);
    seconds = remainingSeconds;
    return true;
}
