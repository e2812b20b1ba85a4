// The "did you mean" of mistyped option, command and token names.
#include "diagnostics/NearestName.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using tiles::NearestName;

TEST(NearestName, Table)
{
    const std::vector<std::string> names = {"levels", "jobs", "json", "method", "dataset", "verbose", "check"};
    const struct {
        const char* wanted;
        const char* meant;  // "" for none
    } cases[] = {
        {"levels", "levels"},   // itself
        {"LEVELS", "levels"},   // letter case
        {"level", "levels"},    // one edit
        {"lvels", "levels"},    // one deleted
        {"jsno", "json"},       // two neighbours swapped
        {"jbos", "jobs"},
        {"methd", "method"},
        {"datset", "dataset"},
        {"verbos", "verbose"},
        {"chek", "check"},
        {"data", "dataset"},    // the beginning of a name
        {"xyz", ""},            // nothing near
        {"jo", ""},             // too short to begin a name, two edits
        {"", ""},
    };
    for (const auto& c : cases) {
        const int index = NearestName::among(c.wanted, names);
        EXPECT_EQ(index < 0 ? "" : names[static_cast<std::size_t>(index)], std::string(c.meant)) << c.wanted;
    }
}

TEST(NearestName, TheNearestOfSeveralWins)
{
    // "jsn" is one edit from "json" and two from "jobs".
    EXPECT_EQ(NearestName::among("jsn", {"jobs", "json"}), 1);
    EXPECT_EQ(NearestName::among(std::string(41, 'a'), {std::string(41, 'a')}), -1);
}

}  // namespace
