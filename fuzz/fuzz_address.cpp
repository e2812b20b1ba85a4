// Tile file names read back into tile addresses: every name the module
// accepts is the name of the address it gives (name -> address -> name is
// the identity), and, for patterns of few tokens, the name of a tile of the
// grid is accepted (unless a token of it is written "**").
//
// Input: newline-separated fields (see the seeds under corpus/fuzz_address)
//    0 pattern            3 file format
//    1 dataset name       4 "firstLevel rows cols rows cols ..."
//    2 dataset title      5 level names ("-": none)
//    6 a name to read
//    7 "level col row": a tile whose name is built and read back
#include "fuzzcheck.h"
#include "fuzzfields.h"
#include "gridrecords.h"
#include "krdbmdefs.h"
#include "krdbmlimits.h"
#include "testgriddataset.h"
#include "zuNotify.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace {

const std::size_t kMaxLevels = 12;
// Patterns of at most this many tokens are read back within the reader's
// bound of tries for every name they build.
const int kCompleteTokens = 3;

std::string slashed(std::string text)
{
    std::replace(text.begin(), text.end(), '\\', '/');
    return text;
}

// The name of the tile (the path without directories), or "" when none.
std::string nameOf(TestGridDataset& dataset, int level, int col, int row)
{
    char out[krDBMLimits::kPathCapacity];
    if (dataset.getCandidatePath(level, col, row, 0, out, sizeof(out)) != KR_SUCCESS)
        return std::string();
    return out;
}

// Reads `name`; an address given back is one whose name `name` is.
int readBack(TestGridDataset& dataset, const std::string& name, int& level, int& col, int& row)
{
    int why = -1;
    const int result = dataset.getTileAddress(name.c_str(), &level, &col, &row, &why);
    FUZZ_CHECK(result == KR_SUCCESS || result == KR_FAILURE);
    FUZZ_CHECK((result == KR_SUCCESS) == (why == krDBMGridDataset::kAddressFound));
    if (why == krDBMGridDataset::kAddressFound || why == krDBMGridDataset::kAddressOutsideGrid) {
        FUZZ_CHECK(dataset.isFilenamePatternInvertible());
        FUZZ_CHECK(nameOf(dataset, level, col, row) == slashed(name));
        FUZZ_CHECK((why == krDBMGridDataset::kAddressFound) == dataset.cellExists(level, col, row));
    }
    return why;
}

void runOne(const FuzzFields& fields)
{
    GridRecords records;
    records.setPattern(fields.text(0).c_str());
    records.setDatasetName(fields.text(1).c_str());
    records.setDatasetTitle(fields.text(2).c_str());
    records.setFileFormat(fields.text(3).c_str());
    const std::vector<std::string> levels = fields.words(4);
    const std::vector<std::string> names = fields.words(5);
    if (!levels.empty())
        records.setFirstLevel(std::clamp(FuzzFields::toInt(levels[0]), -1000, 1000));
    for (std::size_t n = 0; n < kMaxLevels && 1 + 2 * n < levels.size(); ++n) {
        const std::size_t at = 1 + 2 * n;
        const int rows = std::clamp(FuzzFields::toInt(levels[at]), 0, 1 << 20);
        const int columns = at + 1 < levels.size() ? std::clamp(FuzzFields::toInt(levels[at + 1]), 0, 1 << 20) : 1;
        const char* name = n < names.size() && names[n] != "-" ? names[n].c_str() : nullptr;
        records.addLevel(name, rows, columns);
    }

    TestGridDataset dataset(records.grid());
    if (dataset.preConfigure() != KR_SUCCESS)
        return;
    dataset.ParseNameFormat();

    int level = 0;
    int col = 0;
    int row = 0;
    // Up to an embedded zero byte, as the module reads it.
    readBack(dataset, fields.text(6).c_str(), level, col, row);

    const std::vector<std::string> address = fields.words(7);
    const int tileLevel = address.size() > 0 ? FuzzFields::toInt(address[0]) : 0;
    const int tileCol = address.size() > 1 ? FuzzFields::toInt(address[1]) : 0;
    const int tileRow = address.size() > 2 ? FuzzFields::toInt(address[2]) : 0;
    const std::string built = nameOf(dataset, tileLevel, tileCol, tileRow);
    if (built.empty())
        return;
    const int why = readBack(dataset, built, level, col, row);
    // "**" stands for a value the module could not write (a quadkey of a
    // level that is not 2^level by 2^level tiles): such a name is not read.
    const bool fewTokens = static_cast<int>(dataset.tokenEnums().size()) <= kCompleteTokens;
    const bool allWritten = built.find("**") == std::string::npos;
    if (dataset.isFilenamePatternInvertible() && fewTokens && allWritten &&
        dataset.cellExists(tileLevel, tileCol, tileRow))
        FUZZ_CHECK(why == krDBMGridDataset::kAddressFound);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    zuNotify::setThreshold(7);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    runOne(FuzzFields(data, size));
    return 0;
}
