#ifndef KR_COORDSYS_H
#define KR_COORDSYS_H

#include "krcore_export.h"
#include "zuBase.h"
#include "zuVec.h"

// A coordinate system of the runtime. The base class is geographic
// (longitude, latitude in degrees): not projected, and toGeodetic and
// fromGeodetic leave a point as it is. Every live coordinate system with a name can be found by
// that name.
class KRCORE_EXPORT krCoordSys : public zuBase {
public:
    krCoordSys();

    // The first live coordinate system named so (case-sensitive), or null.
    static krCoordSys* find(const char* name);

    virtual bool isProjected() const;
    // Converts `in` to geodetic (x longitude, y latitude, degrees). With a
    // null `out` the conversion happens in place in `in`. False when the
    // point cannot be converted (it is then left unchanged).
    virtual bool toGeodetic(zuVec3<double>& in, zuVec3<double>* out) const;
    // The other way: a geodetic point (x longitude, y latitude, degrees) in
    // this system's units, in place with a null `out`. False when the point
    // has no place in the system (it is then left unchanged).
    virtual bool fromGeodetic(zuVec3<double>& in, zuVec3<double>* out) const;

protected:
    virtual ~krCoordSys();
};

#endif
