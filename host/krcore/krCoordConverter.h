#ifndef KR_COORDCONVERTER_H
#define KR_COORDCONVERTER_H

#include "krcore_export.h"
#include "zuBase.h"
#include "zuVec.h"

class krCoordSys;

// Converts points of one coordinate system. Holds a counted reference to the
// system it is set to.
class KRCORE_EXPORT krCoordConverter : public zuBase {
public:
    // Geographic reference of a converter: an origin in degrees.
    struct GeoRef {
        double longitude;
        double latitude;
    };

    krCoordConverter();

    // Sets the system to convert for (null: none); 1 on success.
    int setCoordSys(const krCoordSys* coordSys, const GeoRef* geoRef);
    const krCoordSys* getCoordSys() const;

    // A point of the system to geodetic (longitude, latitude, degrees) and
    // back, by the system's conversions; false, `out` untouched, without a
    // system or for a point the system cannot convert.
    bool toGeodetic(const zuVec3<double>& in, zuVec3<double>* out) const;
    bool fromGeodetic(const zuVec3<double>& in, zuVec3<double>* out) const;

protected:
    virtual ~krCoordConverter();

private:
    const krCoordSys* m_coordSys;
    GeoRef m_geoRef;
    bool m_hasGeoRef;
};

#endif
