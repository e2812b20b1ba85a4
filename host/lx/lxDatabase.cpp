/*
 * Defines the constructor and destructor, which add nothing to zuBase's.
 */
#include "lxDatabase.h"

lxDatabase::lxDatabase() = default;
lxDatabase::~lxDatabase() = default;
