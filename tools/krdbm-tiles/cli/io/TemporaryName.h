#ifndef KRDBM_TILES_TEMPORARYNAME_H
#define KRDBM_TILES_TEMPORARYNAME_H

#include <cstddef>
#include <string>

namespace tiles {

// The name of a report's temporary file, beside its target in the same
// folder: ".NAME.<pid>-<attempt>.tmp", hidden, unique to the process and
// the attempt. A name that would pass the folder's longest name has NAME
// cut (after a whole UTF-8 character), so any name the file system takes
// for the target can be written.
class TemporaryName {
public:
    // The longest name when the file system does not say.
    static const std::size_t kDefaultNameLimit = 255;

    // `name` is the target's name without its folder; `limit` the longest
    // name in bytes the folder takes.
    static std::string make(const std::string& name, long processId, int attempt, std::size_t limit);
};

}  // namespace tiles

#endif
