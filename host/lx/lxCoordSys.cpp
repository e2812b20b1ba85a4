/*
 * Defines the constructor and destructor, which add nothing to zuBase's.
 */
#include "lxCoordSys.h"

lxCoordSys::lxCoordSys() = default;
lxCoordSys::~lxCoordSys() = default;
