/*
 * Checks how a folder of tiles is surveyed: a TempDir is filled with named files,
 * TmsFileSurvey::read goes through it for one extension, and the levels, bounds and counts are
 * compared. The parsing of numbers is tested apart, without files. A missing folder must end in
 * tiles::Error, not in an empty survey.
 */
#include "tempdir.h"
#include "TilesError.h"
#include "tms/TmsFileSurvey.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using tiles::TmsFileSurvey;

TEST(TmsFileSurvey, ReadsTheTilesOfEachLevelFolderAndCountsTheOtherNames)
{
    const TempDir dir("survey");
    for (const char* name : {"0/0/0.png", "1/0/1.png", "1/3/0.png", "1/2/1.png", "12/4095/7.png",
                             // no tile names, with the extension
                             "1/x/0.png", "1/01/0.png", "1/2/01.png", "2/3.png", "L03/0/0.png", "00/0/0.png",
                             // other extensions and files beside the levels: not counted
                             "1/2/1.kml", "2/0/0.jpg", "tilemapresource.xml", "3/0/0.png.tmp"})
        dir.makeFile(name);
    // Level 4 has only an empty column folder, and 2 and 3 hold no tile either, so none of them
    // becomes a level: 0, 1 and 12 remain.
    dir.makeDir("4/0");
    const TmsFileSurvey survey = TmsFileSurvey::read(dir.path(), "png");

    ASSERT_EQ(survey.levels().size(), 3u);
    const TmsFileSurvey::Level& one = survey.levels()[1];
    EXPECT_EQ(survey.levels()[0].number, 0);
    EXPECT_EQ(one.number, 1);
    EXPECT_EQ(one.tiles, 3);
    EXPECT_EQ(one.minColumn, 0);
    EXPECT_EQ(one.maxColumn, 3);
    EXPECT_EQ(one.minRow, 0);
    EXPECT_EQ(one.maxRow, 1);
    // The first tile read, then those at the bounds, each once.
    EXPECT_EQ(one.sampleNames.front(), "1/0/1.png");
    for (const char* name : {"1/0/1.png", "1/3/0.png"})
        EXPECT_NE(std::find(one.sampleNames.begin(), one.sampleNames.end(), name), one.sampleNames.end()) << name;
    EXPECT_EQ(survey.levels()[2].number, 12);
    EXPECT_EQ(survey.levels()[2].maxColumn, 4095);
    EXPECT_EQ(survey.tiles(), 5);

    // The files below 00 and L03 are not in this count, because those folders are reported as a
    // whole by otherFolders().
    EXPECT_EQ(survey.otherFiles(), 4);  // 1/x/0, 1/01/0, 1/2/01, 2/3
    // 1/x/0.png was made earlier, so the name reported does not follow the order of creation;
    // 1/01/0.png sorts first.
    EXPECT_EQ(survey.firstOtherFile(), "1/01/0.png");
    EXPECT_EQ(survey.otherFolders(), (std::vector<std::string>{"00", "L03"}));
}

TEST(TmsFileSurvey, NumbersAreWrittenAsPercentD)
{
    const struct {
        const char* text;
        // Nine digits pass and ten are refused, even 1234567890, which a 32-bit int could hold.
        // Leading zeros are refused, so 7 and 07 cannot both name one level.
        int number;
    } cases[] = {{"0", 0}, {"7", 7}, {"123456789", 123456789}, {"", -1}, {"00", -1}, {"07", -1},
                 {"1234567890", -1}, {"-1", -1}, {"+1", -1}, {"1a", -1}, {" 1", -1}};
    for (const auto& c : cases)
        EXPECT_EQ(TmsFileSurvey::numberOf(c.text), c.number) << '"' << c.text << '"';
}

TEST(TmsFileSurvey, AFolderThatCannotBeReadIsAnError)
{
    const TempDir dir("survey-missing");
    try {
        TmsFileSurvey::read(dir.path() + "/none", "png");
        FAIL() << "no error";
    } catch (const tiles::Error& error) {
        EXPECT_NE(std::string(error.what()).find("none: cannot read the folder of the tiles"), std::string::npos)
            << error.what();
    }
}

}  // namespace
