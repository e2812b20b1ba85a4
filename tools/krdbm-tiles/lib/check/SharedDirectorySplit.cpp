#include "check/SharedDirectorySplit.h"
#include "check/DirectoryListing.h"

#include <cstring>

namespace tiles {

bool SharedDirectorySplit::of(const char* path, int depth, SharedDirectorySplit& split)
{
    if (depth < 2)
        return false;
    // The slash that ends the component after the shared directory, and
    // the one before it.
    const char* componentEnd = nullptr;
    const char* component = nullptr;
    int slashes = 0;
    for (const char* at = path + std::strlen(path); at != path && slashes < depth;) {
        --at;
        if (*at != '/')
            continue;
        ++slashes;
        if (slashes == depth - 1)
            componentEnd = at;
        else if (slashes == depth)
            component = at + 1;
    }
    if (!componentEnd)
        return false;
    if (!component) {
        if (path[0] == '/')
            return false;
        component = path;
    }
    // Each component up to the tile's name: "." and ".." would let a
    // lexical path (Windows') reach the tile without the component.
    for (const char* part = component; *part;) {
        const char* partEnd = std::strchr(part, '/');
        const std::size_t partLength = partEnd ? static_cast<std::size_t>(partEnd - part) : std::strlen(part);
        if (!DirectoryListing::answersFor(part, partLength))
            return false;
        part += partLength + (partEnd ? 1 : 0);
    }
    split.directoryLength = static_cast<std::size_t>(component - path);
    split.component = component;
    split.componentLength = static_cast<std::size_t>(componentEnd - component);
    return true;
}

}  // namespace tiles
