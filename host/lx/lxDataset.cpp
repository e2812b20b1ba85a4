/*
 * Defines the constructor and destructor; the four texts start default-constructed.
 */
#include "lxDataset.h"

lxDataset::lxDataset() = default;
lxDataset::~lxDataset() = default;
