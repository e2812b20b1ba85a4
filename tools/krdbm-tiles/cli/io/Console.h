#ifndef KRDBM_TILES_CONSOLE_H
#define KRDBM_TILES_CONSOLE_H

#include <string>

namespace tiles {

// Everything the program writes to stderr: its messages, the module's
// notices and the progress line. Writing through here keeps them apart:
// a message clears the progress line first and draws it again after, and
// lines from several threads do not mix.
class Console {
public:
    // "krdbm-tiles: <text>" on a line of its own.
    static void message(const std::string& text);
    // `text` as it is, on a line of its own (e.g. a module notice).
    static void line(const std::string& text);

    // Shows `text` as the progress line (no newline), replacing the one
    // shown before.
    static void showProgress(const std::string& text);
    // Clears the progress line, if one is shown.
    static void clearProgress();
};

}  // namespace tiles

#endif
