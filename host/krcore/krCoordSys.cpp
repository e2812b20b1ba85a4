/*
 * Keeps a process-wide list of live coordinate systems and supplies the geographic default
 * conversions. The constructor appends the system and the destructor removes it, both under the
 * list's mutex, which find holds while comparing names.
 */
#include "krCoordSys.h"
#include "krTestingState.h"
#include "zuMutex.h"
#include "zuVector.h"

#include <cstring>

namespace {

// Every live coordinate system, in construction order. Never destroyed.
struct CoordSysList {
    zuMutex mutex;
    zuVector<krCoordSys*> systems;
};

CoordSysList& coordSysList()
{
    // Left allocated so that systems destroyed late in program exit still have a list and mutex to
    // use.
    static CoordSysList* instance = new CoordSysList;
    return *instance;
}

}  // namespace

krCoordSys::krCoordSys()
{
    krTestingState::addLiveCoordSystems(1);
    CoordSysList& list = coordSysList();
    zuLockGuard<zuMutex> lock(list.mutex);
    // Out of memory: the system cannot be found by name.
    zuTryPushBack(list.systems, static_cast<krCoordSys*>(this));
}

krCoordSys::~krCoordSys()
{
    {
        CoordSysList& list = coordSysList();
        zuLockGuard<zuMutex> lock(list.mutex);
        // A system whose push failed is not in the list; the loop then removes nothing.
        for (auto it = list.systems.begin(); it != list.systems.end(); ++it) {
            if (*it == this) {
                list.systems.erase(it);
                break;
            }
        }
    }
    krTestingState::addLiveCoordSystems(-1);
}

krCoordSys* krCoordSys::find(const char* name)
{
    if (!name)
        return nullptr;
    CoordSysList& list = coordSysList();
    zuLockGuard<zuMutex> lock(list.mutex);
    // The earliest constructed system wins among equal names. The result carries no added
    // reference.
    for (krCoordSys* system : list.systems) {
        const char* systemName = system->getName();
        if (systemName && std::strcmp(systemName, name) == 0)
            return system;
    }
    return nullptr;
}

bool krCoordSys::isProjected() const
{
    return false;
}

bool krCoordSys::toGeodetic(zuVec3<double>& in, zuVec3<double>* out) const
{
    // Already geodetic: the point itself is the answer.
    if (out)
        *out = in;
    return true;
}

bool krCoordSys::fromGeodetic(zuVec3<double>& in, zuVec3<double>* out) const
{
    // The qualified call bypasses virtual dispatch; otherwise a derived class's toGeodetic would
    // run here and convert the wrong way.
    return krCoordSys::toGeodetic(in, out);
}
