#ifndef KRDBM_TILES_TILESERROR_H
#define KRDBM_TILES_TILESERROR_H

#include <stdexcept>

namespace tiles {

// The program's exit codes.
enum ExitCode {
    kExitComplete = 0,  // every tile asked for was found
    kExitMissing = 1,   // some tile was not found
    kExitError = 2      // the work could not be done
};

// What every message of the program to the user begins with: "krdbm-tiles:
// error: ...", "krdbm-tiles: world.json: ...".
const char* const kMessagePrefix = "krdbm-tiles: ";

// A failure that ends the program with kExitError; the text is one line for
// the user.
class Error : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

}  // namespace tiles

#endif
