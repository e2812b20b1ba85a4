#include "krCoordSys.h"
#include "krTestingState.h"

#include <cstring>
#include <mutex>
#include <vector>

namespace {

// Every live coordinate system, in construction order. Never destroyed.
struct CoordSysList {
    std::mutex mutex;
    std::vector<krCoordSys*> systems;
};

CoordSysList& coordSysList()
{
    static CoordSysList* instance = new CoordSysList;
    return *instance;
}

}  // namespace

krCoordSys::krCoordSys()
{
    krTestingState::addLiveCoordSystems(1);
    CoordSysList& list = coordSysList();
    std::lock_guard<std::mutex> lock(list.mutex);
    try {
        list.systems.push_back(this);
    } catch (...) {
        // Out of memory: the system cannot be found by name.
    }
}

krCoordSys::~krCoordSys()
{
    {
        CoordSysList& list = coordSysList();
        std::lock_guard<std::mutex> lock(list.mutex);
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
    std::lock_guard<std::mutex> lock(list.mutex);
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
    return krCoordSys::toGeodetic(in, out);
}
