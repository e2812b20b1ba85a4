#ifndef KRDBM_TILES_CHECKMETHOD_H
#define KRDBM_TILES_CHECKMETHOD_H

namespace tiles {

// How a check finds out whether a candidate path exists.
enum class CheckMethod {
    // Each directory is read once and names are looked up in its listing;
    // links, unlistable directories and names such as "." get a status
    // query. The default: one read per directory instead of a query per
    // tile.
    kList,
    // One status query per candidate path, as getFilename makes them.
    kStat
};

// "list" or "stat", as the option and the reports name them.
inline const char* methodName(CheckMethod method)
{
    return method == CheckMethod::kStat ? "stat" : "list";
}

}  // namespace tiles

#endif
