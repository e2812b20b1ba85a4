#ifndef KRDBM_TILES_INTERRUPTCLEANUP_H
#define KRDBM_TILES_INTERRUPTCLEANUP_H

namespace tiles {

// What an interrupt (Ctrl-C, SIGTERM, SIGHUP, a closed pipe) must undo
// before the program ends: the progress line is cleared and the temporary
// files of unfinished reports are removed, so the previous reports stay.
// The program then ends as the signal would have ended it (on a terminal,
// exit status 130 for Ctrl-C).
//
// Everything here is safe to call from a signal handler's point of view:
// fixed-size storage, no allocation.
class InterruptCleanup {
public:
    static const int kMaxFiles = 8;
    static const int kMaxPathLength = 4096;

    // Installs the handlers; call once, early in main.
    static void install();

    // Registers a file to remove on an interrupt: `path` from the working
    // folder, or, with `folder` an open folder's descriptor (POSIX), its
    // name in that folder. Returns its slot, or -1 when the path is too long
    // or every slot is taken (the file is then only removed on a normal
    // exit).
    static int addFile(const char* path, int folder = -1);
    static void removeFile(int slot);

    // The width of the progress line on stderr, 0 when none is shown.
    static void setProgressWidth(int width);

private:
    static void handle(int signal);
};

}  // namespace tiles

#endif
