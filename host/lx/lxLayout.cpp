/*
 * Holds counted references to a level list and a coverage; the destructor releases both by setting
 * them to null.
 */
#include "lxLayout.h"
#include "lxCountedRef.h"
#include "lxCoverage.h"
#include "lxLevelList.h"

lxLayout::lxLayout() : m_levelList(nullptr), m_coverage(nullptr) {}

lxLayout::~lxLayout()
{
    setLevelList(nullptr);
    setCoverage(nullptr);
}

void lxLayout::setLevelList(lxLevelList* levelList)
{
    lxRepoint(m_levelList, levelList);
}

void lxLayout::setCoverage(lxCoverage* coverage)
{
    lxRepoint(m_coverage, coverage);
}
