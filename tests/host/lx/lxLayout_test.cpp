/*
 * Checks that a layout's setters count the objects they are given: taking one adds a reference,
 * and replacing it or destroying the layout gives the reference back.
 */
#include "lxCoverage.h"
#include "lxLayout.h"
#include "lxLevelList.h"

#include <gtest/gtest.h>

namespace {

TEST(lxLayout, SettersSwapCountedReferences)
{
    lxLayout* layout = new lxLayout;
    lxLevelList* levels = new lxLevelList;
    lxCoverage* coverage = new lxCoverage;
    lxCoverage* other = new lxCoverage;
    // A new object starts at a count of zero, so this hold makes 1 and the layout's makes 2. It
    // also keeps the list alive after the layout is gone.
    levels->ref();
    coverage->ref();
    EXPECT_EQ(nullptr, layout->getLevelList());
    EXPECT_EQ(nullptr, layout->getCoverage());

    layout->setLevelList(levels);
    // Setting the same list again must leave its count at 2, neither adding a second hold nor
    // dropping the one the layout has.
    layout->setLevelList(levels);
    layout->setCoverage(coverage);
    EXPECT_EQ(levels, layout->getLevelList());
    EXPECT_EQ(coverage, layout->getCoverage());
    EXPECT_EQ(2, levels->getRef());
    EXPECT_EQ(2, coverage->getRef());

    layout->setCoverage(other);
    EXPECT_EQ(1, coverage->getRef());
    EXPECT_EQ(other, layout->getCoverage());
    layout->setCoverage(nullptr);  // `other` had no other holder
    EXPECT_EQ(nullptr, layout->getCoverage());

    layout->filenamePattern() = "$(LEVEL)/$(ROW)_$(COL).$(FILEFORMAT)";
    EXPECT_STREQ("$(LEVEL)/$(ROW)_$(COL).$(FILEFORMAT)", static_cast<const lxLayout*>(layout)->filenamePattern().c_str());

    // The layout was never given a reference, and unref() from zero still destroys it, which takes
    // the list from 2 back to 1.
    layout->unref();
    EXPECT_EQ(1, levels->getRef());
    levels->unref();
    coverage->unref();
}

}  // namespace
