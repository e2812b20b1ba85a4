// Filename pattern parsing: the three lists, their texts and accessors.
#include "addressroundtrip.h"
#include "gridrecords.h"
#include "testgriddataset.h"
#include "zuTesting.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Checks how a filename pattern is split into three lists: pieces, where a token leaves a null
// slot, then formats and token numbers, which hold one entry per slot. A table drives the parser
// and also the check that built names can be read back to their tiles. The remaining tests cover
// accessor ranges, the release of texts, and failures of either allocation. The lists pair up by
// position, so a parse that fails must leave all of them empty.
const char* const kTag = "krdbm/src/lib/libkrdbm/krdbmgriddataset";
// Stands for a token slot in the expected pieces. It must differ from "", which is a real but
// empty literal, as in "%03d$(ROW)" where the format starts the pattern.
const std::string N = "<null>";

// One pattern with the lists it must give. "L%02d$(LEVEL)" would be the pieces "L" and a slot, the
// format "%02d" and the token 0. The result is false for the empty pattern and true for plain text
// without tokens.
struct ParseCase {
    const char* pattern;
    std::vector<std::string> parsed;
    std::vector<std::string> formats;
    std::vector<int> tokens;
    bool result;
};

// The last percent sign before a token starts its format and ends the literal: "a%b%x$(LEVEL)"
// gives "a%b" and "%x". Without one the token's default applies. The character after '$' is not
// checked, so "$[LEVEL)" matches. After a '$' that starts no token, two characters are skipped: in
// "$$(LEVEL)" these are the second '$' and the bracket, so the token is missed and all stays text.
// In "$(FOO)$(ROW)" the skip ends inside FOO, and ROW is still found. A percent sign inside the
// brackets belongs to the arithmetic, not to a format.
const ParseCase kParseCases[] = {
    {"", {}, {}, {}, false},
    {"abc", {"abc"}, {}, {}, true},
    {"$(LEVEL)", {N}, {"%d"}, {0}, true},
    {"%03d$(ROW)", {"", N}, {"%03d"}, {5}, true},
    {"$(LEVEL)$(ROW)", {N, N}, {"%d", "%d"}, {0, 5}, true},
    {"$(LEVEL)%d", {N, "%d"}, {"%d"}, {0}, true},
    {"a%b%x$(LEVEL)", {"a%b", N}, {"%x"}, {0}, true},
    {"$(level)", {"$(level)"}, {}, {}, true},
    {"$(LEVEL without closing parenthesis", {"$(LEVEL without closing parenthesis"}, {}, {}, true},
    {"$()", {"$()"}, {}, {}, true},
    {"$[LEVEL)", {N}, {"%d"}, {0}, true},
    {"$$(LEVEL)", {"$$(LEVEL)"}, {}, {}, true},
    {"$(FOO)$(ROW)", {"$(FOO)", N}, {"%d"}, {5}, true},
    {"$(LEVEL_R)", {N}, {"%d"}, {14}, true},
    // Appended after the twenty: every earlier token keeps its number.
    {"$(ROW_R)", {N}, {"%d"}, {20}, true},
    {"R%03d$(ROW_R)_$(ROW)", {"R", N, "_", N}, {"%03d", "%d"}, {20, 5}, true},
    {"$(ROW_)$(ROW_RR)", {"$(ROW_)$(ROW_RR)"}, {}, {}, true},
    // The example pattern.
    {"L%02d$(LEVEL)/R$(ROW)_C$(COL).$(FILEFORMAT)",
     {"L", N, "/R", N, "_C", N, ".", N}, {"%02d", "%d", "%d", "%s"}, {0, 5, 4, 19}, true},
    // A format keeps the text up to the token; the literal piece stays before it.
    {"%03d-$(ROW)", {"", N}, {"%03d-"}, {5}, true},
    {"50%_$(LEVEL)", {"50", N}, {"%_"}, {0}, true},
    // A later percent sign replaces an earlier one; after the last token it is literal.
    {"x%5d%d$(COL)y%", {"x%5d", N, "y%"}, {"%d"}, {4}, true},
    // The two characters after an unmatched '$' are skipped, percent signs included.
    {"%d$%%$(LEVEL)", {"", N}, {"%d$%%"}, {0}, true},
    // Names longer than any token name never match, however long.
    {"$(ABCDEFGHIJKLMNOPQRSTUVWXYZABCDEFGHIJKLMNOPQRSTUVWXYZ)$(COL)",
     {"$(ABCDEFGHIJKLMNOPQRSTUVWXYZABCDEFGHIJKLMNOPQRSTUVWXYZ)", N}, {"%d"}, {4}, true},
    {"$", {"$"}, {}, {}, true},
    {"a$(", {"a$("}, {}, {}, true},
    // Quadkeys: text tokens after "ROW_R".
    {"$(QUADKEY)/$(QUADKEY_R)", {N, "/", N}, {"%s", "%s"}, {21, 22}, true},
    // Arithmetic: 100 + the number of the token it computes from, with that
    // token's formats.
    {"%03d$(COL/1000%1000)", {"", N}, {"%03d"}, {104}, true},
    {"$(COL/1000000)$(COL%1000)$(COL+1)$(COL-1)", {N, N, N, N}, {"%d", "%d", "%d", "%d"}, {104, 104, 104, 104},
     true},
    {"$(LEVEL+1)$(ROW/2)$(LEVEL_R-1)$(ROW_R+1)", {N, N, N, N}, {"%d", "%d", "%d", "%d"}, {100, 105, 114, 120}, true},
    // Outside the grammar: text, as before.
    {"$(COL/0)$(COL%)$(col+1)$(COL+)$(COL*2)$(COL+1%2)$(COL/1000000000)$(LONDEG+1)$(QUADKEY+1)",
     {"$(COL/0)$(COL%)$(col+1)$(COL+)$(COL*2)$(COL+1%2)$(COL/1000000000)$(LONDEG+1)$(QUADKEY+1)"}, {}, {}, true},
    {"$(LEVELNAME)$(DSNAME)$(DSTITLE)$(SWLATDEG)$(SWLONDEG)",
     {N, N, N, N, N}, {"%s", "%s", "%s", "%d", "%d"}, {3, 15, 16, 17, 18}, true},
};

TEST(GridDatasetPattern, ParseTable)
{
    for (const ParseCase& c : kParseCases) {
        SCOPED_TRACE(c.pattern);
        // Fresh records and a fresh dataset for each row keep one pattern's lists from reaching
        // the next.
        GridRecords records;
        records.setPattern(c.pattern);
        TestGridDataset dataset(records.grid());
        EXPECT_EQ(c.result, dataset.ParseNameFormat());
        EXPECT_EQ(c.parsed, dataset.parsedStrings());
        EXPECT_EQ(c.formats, dataset.tokenFormats());
        EXPECT_EQ(c.tokens, dataset.tokenEnums());
        // Parsing must leave the record's pattern whole, because a later parse reads it again.
        EXPECT_STREQ(c.pattern, dataset.getFilenamePattern());

        // Resolution pairs the k-th slot with the k-th format and token.
        std::size_t slots = 0;
        for (const std::string& piece : dataset.parsedStrings())
            slots += piece == N ? 1 : 0;
        EXPECT_EQ(slots, dataset.tokenFormats().size());
        EXPECT_EQ(slots, dataset.tokenEnums().size());
    }
}

// Over a grid of four levels, every name of an invertible pattern of the
// table reads back to its tile; the others are refused as such.
TEST(GridDatasetPattern, ParsedPatternsReadBack)
{
    for (const ParseCase& c : kParseCases) {
        SCOPED_TRACE(c.pattern);
        GridRecords records;
        records.addLevels(4);
        records.setPattern(c.pattern);
        TestGridDataset dataset(records.grid());
        // Configuring succeeds for every row, even the empty pattern, so it does not depend on a
        // usable name.
        ASSERT_EQ(KR_SUCCESS, dataset.preConfigure());
        // The result is ignored on purpose: the empty pattern returns false here and still goes
        // through the check below.
        dataset.ParseNameFormat();
        expectNamesReadBack(dataset);
    }
}

TEST(GridDatasetPattern, EveryTokenNameHasItsNumberAndDefault)
{
    // The position in this array is the expected token number, so the order matters. A new name
    // belongs at the end, as "ROW_R" does with 20.
    const char* const names[] = {"LEVEL",  "NUMTEXELSX", "NUMTEXELSY", "LEVELNAME", "COL",
                                 "ROW",    "LONDEG",     "LONMIN",     "LONSEC",    "LONSEC10",
                                 "LATDEG", "LATMIN",     "LATSEC",     "LATSEC10",  "LEVEL_R",
                                 "DSNAME", "DSTITLE",    "SWLATDEG",   "SWLONDEG",  "FILEFORMAT",
                                 "ROW_R"};
    std::string pattern;
    for (const char* name : names)
        pattern += std::string("$(") + name + ")";
    GridRecords records;
    records.setPattern(pattern.c_str());
    TestGridDataset dataset(records.grid());
    ASSERT_TRUE(dataset.ParseNameFormat());
    ASSERT_EQ(21u, dataset.tokenEnums().size());
    for (int k = 0; k < 21; ++k) {
        SCOPED_TRACE(names[k]);
        // Each name appears once and in order, so the k-th token found must carry the number k.
        EXPECT_EQ(k, dataset.getFilenameTokenEnum(k));
        // The text tokens are LEVELNAME, DSNAME, DSTITLE and FILEFORMAT; a "%d" default for them
        // would format a string pointer as an integer.
        const bool text = k == 3 || k == 15 || k == 16 || k == 19;
        EXPECT_STREQ(text ? "%s" : "%d", dataset.getFilenameTokenFormat(k));
    }
}

TEST(GridDatasetPattern, AccessorsAnswerOutOfRangeWithNullAndMinusOne)
{
    GridRecords records;
    records.setPattern("a$(LEVEL)");
    TestGridDataset dataset(records.grid());
    ASSERT_TRUE(dataset.ParseNameFormat());
    // Counts literal pieces and token slots together. The formats and token numbers have one entry
    // here, so index 1 is valid for the pieces but out of range for the other two lists.
    EXPECT_EQ(2, dataset.getNumFilenameStrings());
    EXPECT_STREQ("a", dataset.getFilenameParsedString(0));
    EXPECT_EQ(nullptr, dataset.getFilenameParsedString(1));  // the token slot
    for (int index : {-1, 2, 1000}) {
        SCOPED_TRACE(index);
        // A caller cannot tell a token slot from a bad index by the null alone and has to compare
        // with getNumFilenameStrings.
        EXPECT_EQ(nullptr, dataset.getFilenameParsedString(index));
    }
    for (int index : {-1, 1, 1000}) {
        SCOPED_TRACE(index);
        EXPECT_EQ(nullptr, dataset.getFilenameTokenFormat(index));
        EXPECT_EQ(-1, dataset.getFilenameTokenEnum(index));
    }
}

TEST(GridDatasetPattern, TextsAreTrackedAndReleasedByReparseClearAndDestruction)
{
    GridRecords records;
    records.setPattern("L%02d$(LEVEL)/R$(ROW)_C$(COL).$(FILEFORMAT)");
    {
        TestGridDataset dataset(records.grid());
        ASSERT_TRUE(dataset.ParseNameFormat());
        // Four literal pieces and four formats; the scratch copy is gone.
        EXPECT_EQ(8, zuTesting::getLiveTrackedAllocations(kTag));
        const std::vector<std::string> first = dataset.parsedStrings();
        ASSERT_TRUE(dataset.ParseNameFormat());
        // Still 8 and not 16: a new parse releases the texts of the one before.
        EXPECT_EQ(8, zuTesting::getLiveTrackedAllocations(kTag));
        EXPECT_EQ(first, dataset.parsedStrings());

        dataset.clearParsedStrs();
        // The four literal pieces are freed and the four formats remain, so the lists are out of
        // step until the other clears have run.
        EXPECT_EQ(4, zuTesting::getLiveTrackedAllocations(kTag));
        EXPECT_EQ(0, dataset.getNumFilenameStrings());
        dataset.clearFormatStrs();
        EXPECT_EQ(0, zuTesting::getLiveTrackedAllocations(kTag));
        // Token numbers are plain integers without tracked text, so neither of the two clears
        // above touches them.
        EXPECT_EQ(4u, dataset.tokenEnums().size());
        dataset.clearGridVariables();
        EXPECT_TRUE(dataset.tokenEnums().empty());

        // Parsed once more so that the destructor has texts to free; otherwise the final zero
        // would prove nothing.
        ASSERT_TRUE(dataset.ParseNameFormat());
    }
    EXPECT_EQ(0, zuTesting::getLiveTrackedAllocations(kTag));
}

TEST(GridDatasetPattern, PatternIsReadAtEachParse)
{
    GridRecords records;
    records.setPattern("$(LEVEL)");
    TestGridDataset dataset(records.grid());
    ASSERT_TRUE(dataset.ParseNameFormat());
    records.setPattern("abc");
    EXPECT_EQ(std::vector<int>{0}, dataset.tokenEnums());  // not before the next parse
    ASSERT_TRUE(dataset.ParseNameFormat());
    EXPECT_EQ(std::vector<std::string>{"abc"}, dataset.parsedStrings());
    // "abc" has no token, so the number kept from the earlier pattern must be gone.
    EXPECT_TRUE(dataset.tokenEnums().empty());

    records.setPattern("");
    // The failing parse also drops the "abc" piece, so no old name can be built from an emptied
    // pattern.
    EXPECT_FALSE(dataset.ParseNameFormat());
    EXPECT_EQ(0, dataset.getNumFilenameStrings());
}

TEST(GridDatasetPattern, WithoutRecordOrLayoutThePatternIsEmpty)
{
    TestGridDataset unattached;
    EXPECT_STREQ("", unattached.getFilenamePattern());
    EXPECT_FALSE(unattached.ParseNameFormat());
    EXPECT_EQ(0, unattached.getNumFilenameStrings());

    GridRecords records;
    records.setPattern("$(LEVEL)");
    // Called after setPattern, so a pattern was set and goes away with the layout.
    records.removeLayout();
    TestGridDataset withoutLayout(records.grid());
    EXPECT_STREQ("", withoutLayout.getFilenamePattern());
    EXPECT_FALSE(withoutLayout.ParseNameFormat());
    EXPECT_TRUE(withoutLayout.tokenEnums().empty());
}

TEST(GridDatasetPattern, FailedTextAllocationLeavesEmptyLists)
{
    GridRecords records;
    records.setPattern("L%02d$(LEVEL)/R$(ROW)_C$(COL).$(FILEFORMAT)");
    TestGridDataset dataset(records.grid());
    // A successful parse first, so that the failing one has old lists and eight texts to clear
    // away.
    ASSERT_TRUE(dataset.ParseNameFormat());

    zuTesting::failNextTrackedMalloc();
    EXPECT_FALSE(dataset.ParseNameFormat());
    zuTesting::clearInjectedFailures();
    EXPECT_EQ(0, dataset.getNumFilenameStrings());
    EXPECT_TRUE(dataset.tokenFormats().empty());
    EXPECT_TRUE(dataset.tokenEnums().empty());
    // Neither the old texts nor part of the new ones may stay allocated after the failure.
    EXPECT_EQ(0, zuTesting::getLiveTrackedAllocations(kTag));
}

TEST(GridDatasetPattern, ListThatCannotGrowLeavesEmptyListsAndNoText)
{
    GridRecords records;
    records.setPattern("L%02d$(LEVEL)/R$(ROW)_C$(COL).$(FILEFORMAT)");
    // Not parsed beforehand: a list that already had capacity could take its first piece without
    // asking for memory, and the injected failure would not strike there.
    TestGridDataset dataset(records.grid());

    // A fresh list takes its first block at the first piece: the allocator
    // throws there, inside the parser.
    zuTesting::failNextRawBlock();
    // The exception must be caught inside the parser and turned into false; if it escaped, the
    // test would fail at this call.
    EXPECT_FALSE(dataset.ParseNameFormat());
    zuTesting::clearInjectedFailures();
    EXPECT_EQ(0, dataset.getNumFilenameStrings());
    EXPECT_TRUE(dataset.tokenFormats().empty());
    EXPECT_TRUE(dataset.tokenEnums().empty());
    EXPECT_EQ(0, zuTesting::getLiveTrackedAllocations(kTag));

    EXPECT_TRUE(dataset.ParseNameFormat());
    // Four literal pieces and four token slots: the same dataset is usable again once memory is
    // available.
    EXPECT_EQ(8, dataset.getNumFilenameStrings());
}

}  // namespace
