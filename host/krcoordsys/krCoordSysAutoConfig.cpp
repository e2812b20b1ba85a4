/*
 * Converts points between geodetic degrees and one of two systems, chosen by an exact match of the
 * record's name. setLxCoordSys only sets m_kind, which the other methods test: geographic points
 * go to the base class, Web Mercator points through the spherical formulas here. Input is checked
 * before anything is written, so a refused point keeps its values.
 */
#include "krCoordSysAutoConfig.h"
#include "lxCoordSys.h"

#include <cmath>
#include <cstring>

namespace {

// Sphere radius of Web Mercator, metres.
const double kEarthRadius = 6378137.0;
const double kPi = 3.14159265358979323846;
const double kDegreesPerRadian = 180.0 / kPi;

}  // namespace

krCoordSysAutoConfig::krCoordSysAutoConfig() : m_kind(kGeographic) {}

krCoordSysAutoConfig::~krCoordSysAutoConfig() = default;

int krCoordSysAutoConfig::setLxCoordSys(const lxCoordSys* record)
{
    const char* name = record ? record->getName() : nullptr;
    if (!name)
        return -32767;
    if (std::strcmp(name, "EPSG:4326") == 0) {
        m_kind = kGeographic;
        return 1;
    }
    if (std::strcmp(name, "EPSG:3857") == 0) {
        m_kind = kWebMercator;
        return 1;
    }
    return -32767;
}

bool krCoordSysAutoConfig::isProjected() const
{
    return m_kind == kWebMercator;
}

bool krCoordSysAutoConfig::toGeodetic(zuVec3<double>& in, zuVec3<double>* out) const
{
    if (m_kind == kGeographic)
        return krCoordSys::toGeodetic(in, out);
    if (!std::isfinite(in[0]) || !std::isfinite(in[1]))
        return false;
    const double longitude = in[0] / kEarthRadius * kDegreesPerRadian;
    // Northing 0 gives atan(1) = pi/4, hence latitude 0.
    const double latitude = (2.0 * std::atan(std::exp(in[1] / kEarthRadius)) - kPi / 2.0) * kDegreesPerRadian;
    // With a null out, this refers to in itself; the new vector is complete before the assignment,
    // so in[2] is read in time.
    zuVec3<double>& result = out ? *out : in;
    result = zuVec3<double>(longitude, latitude, in[2]);
    return true;
}

bool krCoordSysAutoConfig::fromGeodetic(zuVec3<double>& in, zuVec3<double>* out) const
{
    if (m_kind == kGeographic)
        return krCoordSys::fromGeodetic(in, out);
    // Written as a negated range so that a NaN latitude fails too.
    if (!std::isfinite(in[0]) || !(in[1] > -90.0 && in[1] < 90.0))
        return false;
    // Longitude 180 gives pi times the radius, about 20037508.34 metres.
    const double x = in[0] / kDegreesPerRadian * kEarthRadius;
    // asinh(tan(latitude)), the same as ln(tan(pi/4 + latitude/2)), is
    // exactly 0 on the equator and symmetric about it.
    const double y = std::asinh(std::tan(in[1] / kDegreesPerRadian)) * kEarthRadius;
    if (!std::isfinite(y))
        return false;
    zuVec3<double>& result = out ? *out : in;
    result = zuVec3<double>(x, y, in[2]);
    return true;
}
