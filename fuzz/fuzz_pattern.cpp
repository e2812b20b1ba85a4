// Filename patterns, tile addresses and grid records from the fuzzer: the
// grid dataset is configured over a small tree of tile files, its pattern
// parsed and tiles resolved into guarded buffers.
//
// Input: newline-separated fields (see the seeds under corpus/fuzz_pattern)
//    0 pattern            5 volume          10 "level col row outSize"
//    1 grid record name   6 root path       11 "firstLevel rows cols rows cols ..."
//    2 dataset name       7..9 search       12 level names ("-": none)
//    3 dataset title        directories     13 coverage "ox oy ex ey" (none if
//    4 file format                             fewer than four numbers)
//                                           14 coordinate systems "data grid"
//                                              ("-": none)
// A directory field that starts with "~" names a place in the tile tree.
//
// Checks: the token slots, formats and token numbers agree in number; every
// path written fits its buffer (guard bytes stay), holds "/" separators only,
// and exists when KR_SUCCESS says so; a copy and an assigned copy resolve
// alike; nothing tracked is left alive once everything is released.
#include "fuzzcheck.h"
#include "fuzzfields.h"
#include "gridrecords.h"
#include "krTesting.h"
#include "krdbmdefs.h"
#include "krdbmlimits.h"
#include "tempdir.h"
#include "testgriddataset.h"
#include "zuNotify.h"
#include "zuTesting.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace {

const std::size_t kMaxLevels = 16;
const unsigned int kMaxOutSize = 4096;
const std::size_t kGuard = 32;
const char kGuardByte = '#';

struct Baseline {
    int trackedAllocations;
    int rawBlocks;
    int memBaseObjects;
    int coordSystems;
};

Baseline g_baseline;

// The tile tree every input resolves against.
const TempDir& tileTree()
{
    static const TempDir* tree = [] {
        TempDir* made = new TempDir("Terrain");
        made->makeFile("L00/0_0.dds");
        made->makeFile("L01/R1_C0.png");
        made->makeFile("terrain/L00/0_0.dds");
        made->makeFile("elevation/0/0/0.dds");
        made->makeDir("empty");
        return made;
    }();
    return *tree;
}

void removeTileTree()
{
    delete &tileTree();
}

Baseline liveCounts()
{
    return Baseline{zuTesting::getLiveTrackedAllocations(), zuTesting::getLiveRawBlocks(),
                    zuTesting::getLiveMemBaseObjects(), krTesting::getLiveCoordSystems()};
}

std::string directoryField(const std::string& field)
{
    if (!field.empty() && field[0] == '~')
        return tileTree().path() + field.substr(1);
    return field;
}

void checkParsedLists(TestGridDataset& dataset)
{
    int slots = 0;
    for (int i = 0; i < dataset.getNumFilenameStrings(); ++i) {
        if (!dataset.getFilenameParsedString(i))
            ++slots;
    }
    int formats = 0;
    while (dataset.getFilenameTokenFormat(formats))
        ++formats;
    int tokens = 0;
    for (int token; (token = dataset.getFilenameTokenEnum(tokens)) != -1; ++tokens)
        // The twenty tokens, then "ROW_R" (20), "QUADKEY" (21), "QUADKEY_R"
        // (22), and arithmetic on LEVEL, COL, ROW, LEVEL_R, ROW_R (100 + theirs).
        FUZZ_CHECK((token >= 0 && token <= 22) || token == 100 || token == 104 || token == 105 || token == 114 ||
                   token == 120);
    FUZZ_CHECK(slots == formats);
    FUZZ_CHECK(formats == tokens);
    FUZZ_CHECK(dataset.getFilenameParsedString(-1) == nullptr);
    FUZZ_CHECK(dataset.getFilenameTokenFormat(-1) == nullptr);
    FUZZ_CHECK(dataset.getFilenameTokenEnum(-1) == -1);
}

// What one getFilename call gave.
struct Resolved {
    int result;
    bool written;
    std::string path;

    bool operator==(const Resolved& other) const
    {
        return result == other.result && written == other.written && path == other.path;
    }
};

Resolved resolve(TestGridDataset& dataset, int level, int col, int row, unsigned int outSize,
                 bool defaultSize)
{
    std::vector<char> bytes(outSize + 2 * kGuard, kGuardByte);
    char* out = bytes.data() + kGuard;
    const int result = defaultSize ? dataset.getFilename(level, col, row, out)
                                   : dataset.getFilename(level, col, row, out, outSize);
    for (std::size_t i = 0; i < kGuard; ++i) {
        FUZZ_CHECK(bytes[i] == kGuardByte);
        FUZZ_CHECK(bytes[bytes.size() - 1 - i] == kGuardByte);
    }
    FUZZ_CHECK(result == KR_SUCCESS || result == KR_FAILURE);

    Resolved resolved{result, false, std::string()};
    const void* end = std::memchr(out, '\0', outSize);
    if (!end) {
        // Untouched: nothing was written.
        FUZZ_CHECK(result == KR_FAILURE);
        FUZZ_CHECK(std::count(out, out + outSize, kGuardByte) == static_cast<long>(outSize));
        return resolved;
    }
    resolved.written = true;
    resolved.path.assign(out);
    FUZZ_CHECK(resolved.path.find('\\') == std::string::npos);
    if (result == KR_SUCCESS) {
        struct stat status;
        FUZZ_CHECK(!resolved.path.empty());
        FUZZ_CHECK(stat(resolved.path.c_str(), &status) == 0);
    }
    return resolved;
}

void fillRecords(GridRecords& records, const FuzzFields& fields)
{
    records.setPattern(fields.text(0).c_str());
    records.setName(fields.text(1).c_str());
    records.setDatasetName(fields.text(2).c_str());
    records.setDatasetTitle(fields.text(3).c_str());
    records.setFileFormat(fields.text(4).c_str());
    records.setVolume(directoryField(fields.text(5)).c_str());
    records.setRootPath(directoryField(fields.text(6)).c_str());
    for (int i = 0; i < 3; ++i)
        records.setSearchDirectory(i, directoryField(fields.text(7 + static_cast<std::size_t>(i))).c_str());

    const std::vector<std::string> levels = fields.words(11);
    const std::vector<std::string> names = fields.words(12);
    if (!levels.empty())
        records.setFirstLevel(FuzzFields::toInt(levels[0]));
    for (std::size_t n = 0; n < kMaxLevels && 1 + 2 * n < levels.size(); ++n) {
        const std::size_t at = 1 + 2 * n;
        const int rows = FuzzFields::toInt(levels[at]);
        const int columns = at + 1 < levels.size() ? FuzzFields::toInt(levels[at + 1]) : 1;
        const char* name = n < names.size() && names[n] != "-" ? names[n].c_str() : nullptr;
        records.addLevel(name, rows, columns);
    }

    const std::vector<std::string> coordSys = fields.words(14);
    const char* dataCoordSys = !coordSys.empty() && coordSys[0] != "-" ? coordSys[0].c_str() : nullptr;
    const char* gridCoordSys = coordSys.size() > 1 && coordSys[1] != "-" ? coordSys[1].c_str() : nullptr;
    records.setDataCoordSys(dataCoordSys);

    const std::vector<std::string> coverage = fields.words(13);
    if (coverage.size() >= 4)
        records.setCoverage(FuzzFields::toDouble(coverage[0]), FuzzFields::toDouble(coverage[1]),
                            FuzzFields::toDouble(coverage[2]), FuzzFields::toDouble(coverage[3]),
                            gridCoordSys);
}

void runOne(const FuzzFields& fields)
{
    GridRecords records;
    fillRecords(records, fields);

    const std::vector<std::string> address = fields.words(10);
    const int level = address.size() > 0 ? FuzzFields::toInt(address[0]) : 0;
    const int col = address.size() > 1 ? FuzzFields::toInt(address[1]) : 0;
    const int row = address.size() > 2 ? FuzzFields::toInt(address[2]) : 0;
    const unsigned int outSize = address.size() > 3
        ? static_cast<unsigned int>(std::clamp(FuzzFields::toInt(address[3]), 1, static_cast<int>(kMaxOutSize)))
        : krDBMLimits::kPathCapacity;

    TestGridDataset dataset(records.grid());
    const int configured = dataset.preConfigure();
    FUZZ_CHECK(configured == KR_SUCCESS || configured == KR_FAILURE);
    checkParsedLists(dataset);

    const Resolved first = resolve(dataset, level, col, row, outSize, false);
    checkParsedLists(dataset);
    const Resolved again = resolve(dataset, level, col, row, outSize, false);
    FUZZ_CHECK(first == again);
    resolve(dataset, level, col, row, krDBMLimits::kPathCapacity, true);

    {
        TestGridDataset copy(dataset);
        checkParsedLists(copy);
        FUZZ_CHECK(resolve(copy, level, col, row, outSize, false) == first);

        TestGridDataset assigned;
        assigned = dataset;
        checkParsedLists(assigned);
        FUZZ_CHECK(resolve(assigned, level, col, row, outSize, false) == first);
    }

    FUZZ_CHECK(dataset.ParseNameFormat() == (fields.text(0).c_str()[0] != '\0'));
    checkParsedLists(dataset);

    // The geometry queries forward to the record; they must hold up too.
    zuVec2<double> min;
    zuVec2<double> max;
    int a = 0;
    int b = 0;
    dataset.getGridExtents(&min, &max);
    dataset.getTileExtents(level, col, row, &min, &max);
    dataset.getTileCenter(level, col, row, &min);
    dataset.getLevelSubdivisions(level, &a, &b);
    dataset.getLevelDimensions(level, &a, &b);
    dataset.getMaxDimensions(&a, &b);
    dataset.getParentTile(level, col, row, &a, &b);
    dataset.getClosestTile(level, zuVec2<double>(static_cast<double>(col), static_cast<double>(row)), &a, &b);
    dataset.cellExists(level, col, row);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    zuNotify::setThreshold(7);
    tileTree();
    std::atexit(removeTileTree);
    g_baseline = liveCounts();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    runOne(FuzzFields(data, size));
    const Baseline now = liveCounts();
    FUZZ_CHECK(now.trackedAllocations == g_baseline.trackedAllocations);
    FUZZ_CHECK(now.rawBlocks == g_baseline.rawBlocks);
    FUZZ_CHECK(now.memBaseObjects == g_baseline.memBaseObjects);
    FUZZ_CHECK(now.coordSystems == g_baseline.coordSystems);
    return 0;
}
