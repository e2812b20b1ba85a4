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

// A failure that ends the program with kExitError; the text is one line for
// the user.
class Error : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

}  // namespace tiles

#endif
