#ifndef LX_DATABASE_H
#define LX_DATABASE_H

#include "lx_export.h"
#include "zuBase.h"

// The tile metadata record of a database: a named host object.
class LX_EXPORT lxDatabase : public zuBase {
public:
    lxDatabase();

protected:
    virtual ~lxDatabase();
};

#endif
