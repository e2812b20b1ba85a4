#ifndef LX_COORDSYS_H
#define LX_COORDSYS_H

#include "lx_export.h"
#include "zuBase.h"

// The tile metadata record of a coordinate system: its zuBase name
// identifies the system ("EPSG:4326").
class LX_EXPORT lxCoordSys : public zuBase {
public:
    lxCoordSys();

protected:
    virtual ~lxCoordSys();
};

#endif
