/*
 * Stores a grid's area and a counted reference to its coordinate system; the setter swaps that
 * reference, and the destructor releases it through the same setter.
 */
#include "lxCoverage.h"
#include "lxCountedRef.h"
#include "lxCoordSys.h"

lxCoverage::lxCoverage()
    : m_originX(0.0), m_originY(0.0), m_extentX(1.0), m_extentY(1.0), m_coordSys(nullptr)
{
}

lxCoverage::~lxCoverage()
{
    setCoordSys(nullptr);
}

void lxCoverage::set(double originX, double originY, double extentX, double extentY)
{
    m_originX = originX;
    m_originY = originY;
    m_extentX = extentX;
    m_extentY = extentY;
}

void lxCoverage::setCoordSys(lxCoordSys* coordSys)
{
    lxRepoint(m_coordSys, coordSys);
}
