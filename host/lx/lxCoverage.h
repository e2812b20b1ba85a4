#ifndef LX_COVERAGE_H
#define LX_COVERAGE_H

#include "lx_export.h"
#include "zuBase.h"

class lxCoordSys;

// The area a grid covers: origin and extent in units of the grid's
// coordinate system, and that system's record (may be absent). Holds a
// counted reference to the record.
class LX_EXPORT lxCoverage : public zuBase {
public:
    lxCoverage();

    void set(double originX, double originY, double extentX, double extentY);
    double getOriginX() const { return m_originX; }
    double getOriginY() const { return m_originY; }
    double getExtentX() const { return m_extentX; }
    double getExtentY() const { return m_extentY; }

    lxCoordSys* getCoordSys() const { return m_coordSys; }
    void setCoordSys(lxCoordSys* coordSys);

protected:
    virtual ~lxCoverage();

private:
    double m_originX;
    double m_originY;
    double m_extentX;
    double m_extentY;
    lxCoordSys* m_coordSys;
};

#endif
