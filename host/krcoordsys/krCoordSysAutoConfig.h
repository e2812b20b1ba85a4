#ifndef KR_COORDSYSAUTOCONFIG_H
#define KR_COORDSYSAUTOCONFIG_H

#include "krCoordSys.h"
#include "krcoordsys_export.h"

class lxCoordSys;

// A coordinate system configured from a tile metadata record, by the
// record's name. Known names:
//   "EPSG:4326"  geographic longitude/latitude in degrees (not projected);
//   "EPSG:3857"  spherical Web Mercator in metres (projected; toGeodetic
//                gives degrees).
// Until configured it is geographic.
class KRCOORDSYS_EXPORT krCoordSysAutoConfig : public krCoordSys {
public:
    krCoordSysAutoConfig();

    // 1 when the record names a known system, -32767 otherwise (a null
    // record included); the object is unchanged on failure.
    int setLxCoordSys(const lxCoordSys* record);

    virtual bool isProjected() const;
    virtual bool toGeodetic(zuVec3<double>& in, zuVec3<double>* out) const;
    // Web Mercator takes latitudes strictly between -90 and 90 degrees.
    virtual bool fromGeodetic(zuVec3<double>& in, zuVec3<double>* out) const;

protected:
    virtual ~krCoordSysAutoConfig();

private:
    enum Kind { kGeographic, kWebMercator };
    Kind m_kind;
};

#endif
