/*
 * Checks that a level starts at 0 by 0 and that setDimensions() takes rows before columns.
 */
#include "lxLevel.h"

#include <gtest/gtest.h>

namespace {

TEST(lxLevel, StoresItsDimensions)
{
    lxLevel* level = new lxLevel;
    EXPECT_EQ(0, level->getRows());
    EXPECT_EQ(0, level->getColumns());
    level->setDimensions(2, 4);
    EXPECT_EQ(2, level->getRows());
    EXPECT_EQ(4, level->getColumns());
    level->unref();
}

}  // namespace
