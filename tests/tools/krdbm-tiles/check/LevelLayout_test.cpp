// How a level's tiles lie in directories, judged from the names of the
// tiles around its first one: a table of layouts.
#include "check/LevelLayout.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

using tiles::LevelLayout;
using tiles::TileRange;

std::string number(int value)
{
    return std::to_string(value);
}

TEST(LevelLayout, FromTheNamesAroundTheFirstTile)
{
    using Name = std::function<std::string(int column, int row)>;
    // Each row gives a range of tiles, a function naming them and the layout expected from those
    // names. The ranges vary as well as the names, since a level one column wide or a single tile
    // leaves fewer neighbours to compare.
    const struct {
        const char* layout;
        TileRange tiles;
        Name name;
        bool byColumns;
        bool oneDirectoryPerTile;
        // Counted upwards from the file, 1 being the directory that holds it. For
        // /t/ROW/COLUMN/t.t the next tile in the row has another directory but the same /t/ROW,
        // which gives 2; with the column above the row only /t is shared, which gives 3.
        int sharedDepth;
    } cases[] = {
        {"one directory per level", TileRange::all(64, 32),
         [](int c, int r) { return "/t/L3/R" + number(r) + "_C" + number(c) + ".dds"; }, false, false, 1},
        {"one directory per row", TileRange::all(64, 32),
         [](int c, int r) { return "/t/L3/" + number(r) + "/" + number(c) + ".dds"; }, false, false, 1},
        {"one directory per column", TileRange::all(64, 32),
         [](int c, int r) { return "/t/L3/" + number(c) + "/" + number(r) + ".dds"; }, true, false, 1},
        {"one per tile, rows above columns", TileRange::all(4096, 1024),
         [](int c, int r) { return "/t/" + number(r) + "/" + number(c) + "/t.t"; }, false, true, 2},
        {"one per tile, columns above rows", TileRange::all(4096, 1024),
         [](int c, int r) { return "/t/" + number(c) + "/" + number(r) + "/t.t"; }, false, true, 3},
        {"one per tile, relative, nothing shared", TileRange::all(8, 8),
         [](int c, int r) { return number(c) + "/" + number(r) + "/t.t"; }, false, true, 3},
        {"one per tile, deeper below", TileRange::all(8, 8),
         [](int c, int r) { return "/t/" + number(r) + "/" + number(c) + "/a/b/t.t"; }, false, true, 4},
        {"two columns per directory", TileRange::all(64, 32),
         [](int c, int r) { return "/t/" + number(c / 2) + "/" + number(r) + "_" + number(c) + ".dds"; }, false,
         false, 2},
        {"a column of one tile per row, one directory each", TileRange::all(1, 8),
         [](int c, int r) { return "/t/" + number(r) + "/" + number(c) + "/t.t"; }, false, true, 3},
        {"the part of a level that is checked", TileRange{100, 200, 50, 60},
         [](int c, int r) { return "/t/" + number(r) + "/" + number(c) + "/t.t"; }, false, true, 2},
        {"one tile", TileRange::all(1, 1), [](int, int) { return std::string("/t/0/0/t.t"); }, false, false, 1},
        {"two tiles, two directories", TileRange::all(2, 1),
         [](int c, int) { return "/t/" + number(c) + "/t.t"; }, false, true, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.layout);
        // The callback stands in for the dataset's naming and also checks each question asked: for
        // the range of columns 100 to 200 and rows 50 to 60, a look at tile 0, 0 would fail here.
        const LevelLayout layout = LevelLayout::of(c.tiles, [&](int column, int row, std::string& path) {
            EXPECT_TRUE(c.tiles.contains(column, row)) << column << ", " << row;
            path = c.name(column, row);
            return true;
        });
        EXPECT_EQ(c.byColumns, layout.byColumns);
        EXPECT_EQ(c.oneDirectoryPerTile, layout.oneDirectoryPerTile);
        EXPECT_EQ(c.sharedDepth, layout.sharedDepth);
    }
}

// A tile without a name leaves the layout at the plain listing.
TEST(LevelLayout, WithoutNamesListsAsBefore)
{
    const LevelLayout layout =
        LevelLayout::of(TileRange::all(8, 8), [](int column, int, std::string& path) {
            path = "/t/" + number(column) + "/t.t";
            // From column 3 on there is no name, although path has been filled in. The return
            // value decides, not the text left in path.
            return column < 3;
        });
    EXPECT_FALSE(layout.oneDirectoryPerTile);
    // The same depth as for one directory per level: the directory that holds the file.
    EXPECT_EQ(1, layout.sharedDepth);
}

}  // namespace
