#ifndef KRDBM_TILES_NOTICEPRINTER_H
#define KRDBM_TILES_NOTICEPRINTER_H

namespace tiles {

// Shows the module's notices on stderr with their level's word instead of
// its number: "krdbm-tiles: error: Path to Lattix dataset ...", or counts
// them while -q hides them (HiddenNotices). Installed as the notice
// service's handler for the lifetime of the object.
class NoticePrinter {
public:
    NoticePrinter();
    ~NoticePrinter();
    NoticePrinter(const NoticePrinter&) = delete;
    NoticePrinter& operator=(const NoticePrinter&) = delete;

    // Installs the printer as the handler again, after another handler
    // had the notices for a while.
    static void install();

    // The word shown for a level; "notice" for a number without one.
    static const char* levelWord(int level);

private:
    static void show(int level, const char* text, void* context);
};

}  // namespace tiles

#endif
