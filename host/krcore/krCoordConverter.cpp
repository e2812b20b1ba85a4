/*
 * Passes points to a coordinate system that it keeps alive with a counted reference. setCoordSys
 * swaps that reference and the destructor drops it. The constructor and destructor also keep the
 * count of live converters balanced.
 */
#include "krCoordConverter.h"
#include "krCoordSys.h"
#include "krTestingState.h"

krCoordConverter::krCoordConverter() : m_coordSys(nullptr), m_geoRef{0.0, 0.0}, m_hasGeoRef(false)
{
    krTestingState::addLiveCoordConverters(1);
}

krCoordConverter::~krCoordConverter()
{
    if (m_coordSys)
        m_coordSys->unref();
    krTestingState::addLiveCoordConverters(-1);
}

int krCoordConverter::setCoordSys(const krCoordSys* coordSys, const GeoRef* geoRef)
{
    // Take the new reference before letting go of the old: they may be one.
    if (coordSys)
        coordSys->ref();
    if (m_coordSys)
        m_coordSys->unref();
    m_coordSys = coordSys;
    m_hasGeoRef = geoRef != nullptr;
    // Copied, so the caller's GeoRef need not outlive the call.
    m_geoRef = geoRef ? *geoRef : GeoRef{0.0, 0.0};
    return 1;
}

const krCoordSys* krCoordConverter::getCoordSys() const
{
    return m_coordSys;
}

bool krCoordConverter::toGeodetic(const zuVec3<double>& in, zuVec3<double>* out) const
{
    // The system converts in place, so it works on a copy: in stays const, and out is written only
    // after success.
    zuVec3<double> point = in;
    if (!m_coordSys || !out || !m_coordSys->toGeodetic(point, nullptr))
        return false;
    *out = point;
    return true;
}

bool krCoordConverter::fromGeodetic(const zuVec3<double>& in, zuVec3<double>* out) const
{
    zuVec3<double> point = in;
    if (!m_coordSys || !out || !m_coordSys->fromGeodetic(point, nullptr))
        return false;
    *out = point;
    return true;
}
