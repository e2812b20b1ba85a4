#include "lxLayout.h"
#include "lxCoverage.h"
#include "lxLevelList.h"

lxLayout::lxLayout() : m_levelList(nullptr), m_coverage(nullptr) {}

lxLayout::~lxLayout()
{
    if (m_levelList)
        m_levelList->unref();
    if (m_coverage)
        m_coverage->unref();
}

void lxLayout::setLevelList(lxLevelList* levelList)
{
    if (levelList)
        levelList->ref();
    if (m_levelList)
        m_levelList->unref();
    m_levelList = levelList;
}

void lxLayout::setCoverage(lxCoverage* coverage)
{
    if (coverage)
        coverage->ref();
    if (m_coverage)
        m_coverage->unref();
    m_coverage = coverage;
}
