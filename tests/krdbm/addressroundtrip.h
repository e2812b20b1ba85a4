#ifndef KRDBM_TEST_ADDRESSROUNDTRIP_H
#define KRDBM_TEST_ADDRESSROUNDTRIP_H

#include "krdbmdefs.h"
#include "testgriddataset.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <tuple>

// The name getFilename builds for a tile, without a directory (the dataset
// has neither search directories nor volume nor root path).
inline std::string builtName(TestGridDataset& dataset, int level, int col, int row)
{
    char out[1024];
    if (dataset.getCandidatePath(level, col, row, 0, out, sizeof(out)) != KR_SUCCESS)
        return std::string();
    return out;
}

// Every tile of the dataset's levels up to 8 by 8 tiles: for an invertible
// pattern its name reads back to an address whose name it is (the tile
// itself when no other tile shares the name); for any other pattern the
// name is refused as not invertible (an empty pattern: as no pattern).
inline void expectNamesReadBack(TestGridDataset& dataset)
{
    const bool invertible = dataset.isFilenamePatternInvertible();
    std::map<std::string, int> shared;
    for (int pass = 0; pass < 2; ++pass) {
        for (int level = dataset.getFirstLevel(); level <= dataset.getLastLevel(); ++level) {
            int rows = 0;
            int columns = 0;
            dataset.getLevelDimensions(level, &rows, &columns);
            for (int col = 0; col < std::min(columns, 8); ++col) {
                for (int row = 0; row < std::min(rows, 8); ++row) {
                    const std::string name = builtName(dataset, level, col, row);
                    if (pass == 0) {
                        ++shared[name];
                        continue;
                    }
                    SCOPED_TRACE(name);
                    int l = -9;
                    int c = -9;
                    int r = -9;
                    int why = -1;
                    const int result = dataset.getTileAddress(name.c_str(), &l, &c, &r, &why);
                    if (!invertible) {
                        EXPECT_EQ(KR_FAILURE, result);
                        // An empty pattern builds no name at all.
                        EXPECT_EQ(dataset.getFilenamePattern()[0] != '\0' ? krDBMGridDataset::kAddressNotInvertible
                                                                          : krDBMGridDataset::kAddressNotConfigured,
                                  why);
                        continue;
                    }
                    ASSERT_EQ(KR_SUCCESS, result);
                    EXPECT_EQ(krDBMGridDataset::kAddressFound, why);
                    EXPECT_EQ(name, builtName(dataset, l, c, r));
                    if (shared[name] == 1) {
                        EXPECT_EQ(std::make_tuple(level, col, row), std::make_tuple(l, c, r));
                    }
                }
            }
        }
    }
}

#endif
