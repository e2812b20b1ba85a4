// The grid dataset object: construction, record setters, coordinate systems
// and converters, copy, assignment and destruction.
#include "gridrecords.h"
#include "krCoordConverter.h"
#include "krCoordSys.h"
#include "krTesting.h"
#include "krdbmdefs.h"
#include "lxGridDataset.h"
#include "testgriddataset.h"
#include "zuTesting.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// Checks ownership in a grid dataset: which objects it shares by reference count and which texts
// it copies. Small helpers supply a counted coordinate system, a filled record set and a path
// lookup; the tests then compare addresses, reference counts and live-object counts at chosen
// points. Leak checks on converters and systems note a count before a scope opens and compare it
// after the scope closes. The tag below selects the text allocations to count, so its spelling
// must match the one they are tracked under. An injected failure is armed right before the call
// under test and cleared right after it.
const char* const kTag = "krdbm/src/lib/libkrdbm/krdbmgriddataset";

// A host coordinate system held by the test for the duration of a scope.
class HeldCoordSys {
public:
    // The holder takes a reference of its own, so a system that nobody else uses counts 1. The
    // reference totals expected in the tests below include this one.
    explicit HeldCoordSys(const char* name = nullptr) : m_coordSys(new krCoordSys)
    {
        m_coordSys->ref();
        if (name)
            m_coordSys->setName(name);
    }
    // Gives back just the holder's reference. The system lives on if a dataset or converter still
    // counts it, which is why the object is not deleted directly.
    ~HeldCoordSys() { m_coordSys->unref(); }
    // A copied holder would drop the same reference twice, once in each destructor.
    HeldCoordSys(const HeldCoordSys&) = delete;
    HeldCoordSys& operator=(const HeldCoordSys&) = delete;
    krCoordSys* get() const { return m_coordSys; }
    int refs() const { return m_coordSys->getRef(); }

private:
    krCoordSys* m_coordSys;
};

// A pattern, three levels and the current folder as volume: preConfigure
// succeeds and does not probe, and every path tried begins with "./".
void fillRecords(GridRecords& records)
{
    // Row comes before column in the name, and the width belongs to the level: level 2, column 3,
    // row 1 gives "L02/1_3.dds".
    records.setPattern("L%02d$(LEVEL)/$(ROW)_$(COL).$(FILEFORMAT)");
    records.setFileFormat("dds");
    records.setVolume(".");
    records.addLevels(3);
}

std::string pathOf(krDBMGridDataset& dataset, int level, int col, int row)
{
    // The marker text stays in the buffer if getFilename writes nothing, so such a call shows up
    // as a wrong path and not as a read of uninitialised memory. The path and its end mark must
    // fit in 1024 bytes.
    char out[1024];
    std::strcpy(out, "<untouched>");
    dataset.getFilename(level, col, row, out);
    return out;
}

TEST(GridDatasetObject, NewDatasetIsEmpty)
{
    // The counter covers live converters beyond this test, so the checks use the difference from
    // this starting value.
    const int convertersBefore = krTesting::getLiveCoordConverters();
    {
        TestGridDataset dataset;
        EXPECT_FALSE(dataset.isConfigured());
        EXPECT_EQ(nullptr, dataset.getCoverage());
        EXPECT_EQ(nullptr, dataset.getDataCoordSys());
        EXPECT_EQ(nullptr, dataset.getGridCoordSys());
        EXPECT_EQ(nullptr, dataset.getLxGridDataset());
        EXPECT_EQ(nullptr, dataset.getLxDataset());
        EXPECT_EQ(nullptr, dataset.getDatabase());
        ASSERT_NE(nullptr, dataset.getDataCoordConverter());
        ASSERT_NE(nullptr, dataset.getGridCoordConverter());
        // Two separate converters are needed: with one for both, setting the grid system would
        // also re-target the data side.
        EXPECT_NE(dataset.getDataCoordConverter(), dataset.getGridCoordConverter());
        EXPECT_EQ(1, dataset.getDataCoordConverter()->getRef());
        EXPECT_EQ(1, dataset.getGridCoordConverter()->getRef());
        EXPECT_EQ(convertersBefore + 2, krTesting::getLiveCoordConverters());
        EXPECT_EQ(0, dataset.getNumFilenameStrings());
    }
    EXPECT_EQ(convertersBefore, krTesting::getLiveCoordConverters());
}

TEST(GridDatasetObject, GridRecordSetterSetsTheBaseRecordToo)
{
    GridRecords records;
    TestGridDataset dataset;
    // One call must fill both pointers, and the null call below must clear both, or the base would
    // keep a record the grid part no longer has.
    dataset.setLxGridDataset(records.grid());
    EXPECT_EQ(records.grid(), dataset.getLxGridDataset());
    EXPECT_EQ(records.grid(), dataset.getLxDataset());
    dataset.setLxGridDataset(nullptr);
    EXPECT_EQ(nullptr, dataset.getLxGridDataset());
    EXPECT_EQ(nullptr, dataset.getLxDataset());

    // The base's setter reaches the base only: no grid record, and
    // preConfigure refuses the dataset.
    dataset.setLxDataset(records.grid());
    EXPECT_EQ(records.grid(), dataset.getLxDataset());
    EXPECT_EQ(nullptr, dataset.getLxGridDataset());
    EXPECT_EQ(KR_FAILURE, dataset.preConfigure());
}

TEST(GridDatasetObject, CoordSysSettersCountReferencesAndRetargetTheConverter)
{
    HeldCoordSys first;
    HeldCoordSys second;
    TestGridDataset dataset;

    dataset.setDataCoordSys(first.get());
    EXPECT_EQ(first.get(), dataset.getDataCoordSys());
    EXPECT_EQ(first.get(), dataset.getDataCoordConverter()->getCoordSys());
    // The test's, the dataset's and the converter's reference.
    EXPECT_EQ(3, first.refs());

    // The same system again: no second reference, the converter is told anyway.
    const_cast<krCoordConverter*>(dataset.getDataCoordConverter())->setCoordSys(nullptr, nullptr);
    // The test's and the dataset's references remain; the converter has dropped its own.
    EXPECT_EQ(2, first.refs());
    dataset.setDataCoordSys(first.get());
    // The total rises by one for the converter alone. A setter that returned early on an equal
    // pointer would leave it at 2 and the converter without a system.
    EXPECT_EQ(3, first.refs());
    EXPECT_EQ(first.get(), dataset.getDataCoordConverter()->getCoordSys());

    dataset.setGridCoordSys(second.get());
    EXPECT_EQ(second.get(), dataset.getGridCoordSys());
    EXPECT_EQ(second.get(), dataset.getGridCoordConverter()->getCoordSys());
    EXPECT_EQ(first.get(), dataset.getDataCoordConverter()->getCoordSys());

    dataset.setDataCoordSys(nullptr);
    EXPECT_EQ(nullptr, dataset.getDataCoordSys());
    EXPECT_EQ(nullptr, dataset.getDataCoordConverter()->getCoordSys());
    // Null releases two references at once, the dataset's and the converter's, leaving the test's.
    EXPECT_EQ(1, first.refs());

    // Replacing a system must release the old one in both places: the second falls from 3 to 1,
    // while the first rises from 1 to 3.
    dataset.setGridCoordSys(first.get());
    EXPECT_EQ(1, second.refs());
    EXPECT_EQ(3, first.refs());
}

TEST(GridDatasetObject, DatasetKeepsItsCoordSysAliveUntilItLetsGo)
{
    const int systemsBefore = krTesting::getLiveCoordSystems();
    {
        TestGridDataset dataset;
        {
            HeldCoordSys coordSys;
            // The holder goes out of scope right after this, so from then on the system lives by
            // the dataset's and the converter's references.
            dataset.setDataCoordSys(coordSys.get());
        }
        EXPECT_EQ(systemsBefore + 1, krTesting::getLiveCoordSystems());
        ASSERT_NE(nullptr, dataset.getDataCoordSys());
        EXPECT_EQ(2, dataset.getDataCoordSys()->getRef());  // the dataset's and its converter's
    }
    EXPECT_EQ(systemsBefore, krTesting::getLiveCoordSystems());
}

TEST(GridDatasetObject, CopySharesSystemsAndConvertersAndOwnsItsTexts)
{
    const int convertersBefore = krTesting::getLiveCoordConverters();
    HeldCoordSys data;
    HeldCoordSys grid;
    GridRecords records;
    fillRecords(records);
    records.setCoverage(10.0, 40.0, 8.0, 2.0);

    TestGridDataset source(records.grid());
    // Configured before the copy is made, so that the flag and the coverage have values worth
    // comparing.
    ASSERT_EQ(KR_SUCCESS, source.preConfigure());
    source.setDataCoordSys(data.get());
    source.setGridCoordSys(grid.get());
    const std::string sourcePath = pathOf(source, 2, 3, 1);
    EXPECT_EQ("./L02/1_3.dds", sourcePath);
    // Taken once the source has its parsed texts; it is the unit for the counts below, one set for
    // the source and a second for the copy.
    const int textsOfOne = zuTesting::getLiveTrackedAllocations(kTag);
    ASSERT_GT(textsOfOne, 0);

    {
        TestGridDataset copy(source);
        EXPECT_TRUE(copy.isConfigured());
        EXPECT_EQ(source.getCoverage(), copy.getCoverage());
        EXPECT_EQ(records.grid(), copy.getLxGridDataset());
        EXPECT_EQ(records.grid(), copy.getLxDataset());
        EXPECT_EQ(data.get(), copy.getDataCoordSys());
        EXPECT_EQ(grid.get(), copy.getGridCoordSys());
        EXPECT_EQ(source.getDataCoordConverter(), copy.getDataCoordConverter());
        EXPECT_EQ(source.getGridCoordConverter(), copy.getGridCoordConverter());
        // Test, source, copy and the shared converter.
        EXPECT_EQ(4, data.refs());
        // Two datasets add one reference each, but the converter they share adds only one, so the
        // total is 4 and not 5.
        EXPECT_EQ(4, grid.refs());
        EXPECT_EQ(2, copy.getDataCoordConverter()->getRef());
        EXPECT_EQ(2, copy.getGridCoordConverter()->getRef());
        EXPECT_EQ(convertersBefore + 2, krTesting::getLiveCoordConverters());

        // Own texts, equal to the source's.
        EXPECT_EQ(2 * textsOfOne, zuTesting::getLiveTrackedAllocations(kTag));
        EXPECT_EQ(source.parsedStrings(), copy.parsedStrings());
        EXPECT_EQ(source.tokenFormats(), copy.tokenFormats());
        EXPECT_EQ(source.tokenEnums(), copy.tokenEnums());
        // Token slots hold null in both objects and would compare equal, so just the literal
        // pieces are tested for separate addresses.
        for (int i = 0; i < copy.getNumFilenameStrings(); ++i) {
            if (copy.getFilenameParsedString(i)) {
                EXPECT_NE(source.getFilenameParsedString(i), copy.getFilenameParsedString(i));
            }
        }
        EXPECT_NE(source.getFilenameTokenFormat(0), copy.getFilenameTokenFormat(0));

        // The transform came along: same level, same coordinates.
        EXPECT_EQ(sourcePath, pathOf(copy, 2, 3, 1));

        // Shared converters: re-targeting through the copy is seen by both.
        copy.setDataCoordSys(nullptr);
        // The setter changes the shared converter but only the copy's own system pointer. The
        // source therefore still names its system while its converter has none.
        EXPECT_EQ(nullptr, source.getDataCoordConverter()->getCoordSys());
        EXPECT_EQ(data.get(), source.getDataCoordSys());
    }
    // The copy's destructor must free its own set and leave the source's. Shared pointers would
    // show here as a lower count or later as a double free.
    EXPECT_EQ(textsOfOne, zuTesting::getLiveTrackedAllocations(kTag));
    EXPECT_EQ(2, data.refs());  // the converter was re-targeted through the copy
    // The grid side was not touched through the copy, so the test, the source and the surviving
    // converter still count.
    EXPECT_EQ(3, grid.refs());
    EXPECT_EQ(1, source.getDataCoordConverter()->getRef());
    EXPECT_EQ(sourcePath, pathOf(source, 2, 3, 1));
}

TEST(GridDatasetObject, CopyTransformIsItsOwn)
{
    GridRecords records;
    fillRecords(records);
    records.setPattern("$(SWLONDEG)_$(SWLATDEG)");
    records.setCoverage(10.0, 40.0, 8.0, 2.0);
    TestGridDataset source(records.grid());
    ASSERT_EQ(KR_SUCCESS, source.preConfigure());
    // The coverage starts at 10, 40 and measures 8 by 2. At level 1 a tile is 4 by 1, so column 1,
    // row 1 starts at 10 + 4 = 14 and 40 + 1 = 41.
    EXPECT_EQ("./14_41", pathOf(source, 1, 1, 1));  // 2 x 2 tiles of 4 by 1

    TestGridDataset copy(source);
    // At level 0 the one tile is 8 by 2, so the same indices give 10 + 8 = 18 and 40 + 2 = 42.
    EXPECT_EQ("./18_42", pathOf(copy, 0, 1, 1));    // 1 tile: a new transform for the copy
    EXPECT_EQ("./14_41", pathOf(source, 1, 1, 1));  // the source's is unchanged
}

TEST(GridDatasetObject, CopyWhosePatternTextsCannotBeCopiedParsesAgainOnFirstUse)
{
    GridRecords records;
    fillRecords(records);
    TestGridDataset source(records.grid());
    ASSERT_EQ(KR_SUCCESS, source.preConfigure());
    const int textsOfOne = zuTesting::getLiveTrackedAllocations(kTag);

    // Armed after the source is parsed, so the failure hits the copy's first text and not the
    // source's.
    zuTesting::failNextTrackedMalloc();
    TestGridDataset copy(source);
    zuTesting::clearInjectedFailures();
    // A failed text copy leaves all three lists empty and not partly filled, since slots, formats
    // and token numbers are matched by position.
    EXPECT_EQ(0, copy.getNumFilenameStrings());
    EXPECT_TRUE(copy.tokenFormats().empty());
    EXPECT_TRUE(copy.tokenEnums().empty());
    // The copy holds no text, and the source's set is intact.
    EXPECT_EQ(textsOfOne, zuTesting::getLiveTrackedAllocations(kTag));

    // With empty lists, the first path request parses the record's pattern again, so the earlier
    // failure does not last.
    EXPECT_EQ("./L01/0_1.dds", pathOf(copy, 1, 1, 0));
    EXPECT_EQ(source.parsedStrings(), copy.parsedStrings());
}

TEST(GridDatasetObject, AssignmentReplacesEverythingAndReleasesTheOld)
{
    const int convertersBefore = krTesting::getLiveCoordConverters();
    HeldCoordSys sourceSys;
    HeldCoordSys targetSys;
    GridRecords sourceRecords;
    fillRecords(sourceRecords);
    GridRecords targetRecords;
    // Pattern and level count differ from the source's, so anything left over from the old state
    // would show in the comparisons after the assignment.
    targetRecords.setPattern("x$(LEVEL)y$(ROW)z");
    targetRecords.setVolume(".");
    targetRecords.addLevels(1);

    TestGridDataset source(sourceRecords.grid());
    ASSERT_EQ(KR_SUCCESS, source.preConfigure());
    source.setDataCoordSys(sourceSys.get());
    TestGridDataset target(targetRecords.grid());
    target.setDataCoordSys(targetSys.get());
    target.setGridCoordSys(targetSys.get());
    // Gives the target parsed texts of its own, so that the assignment has something to release.
    ASSERT_TRUE(target.ParseNameFormat());
    EXPECT_EQ(convertersBefore + 4, krTesting::getLiveCoordConverters());

    target = source;
    // The target's two converters are gone and it now shares the source's two, hence 4 - 2.
    EXPECT_EQ(convertersBefore + 2, krTesting::getLiveCoordConverters());
    EXPECT_TRUE(target.isConfigured());
    EXPECT_EQ(sourceRecords.grid(), target.getLxGridDataset());
    EXPECT_EQ(sourceRecords.grid(), target.getLxDataset());
    EXPECT_EQ(source.getCoverage(), target.getCoverage());
    EXPECT_EQ(sourceSys.get(), target.getDataCoordSys());
    // The source has no grid system, so the target's must be dropped and not kept.
    EXPECT_EQ(nullptr, target.getGridCoordSys());
    // Before the assignment both of the target's slots and both of its converters counted this
    // system; all four references must go.
    EXPECT_EQ(1, targetSys.refs());
    // The test, the source, the target and the one converter they share.
    EXPECT_EQ(4, sourceSys.refs());
    EXPECT_EQ(source.getDataCoordConverter(), target.getDataCoordConverter());
    EXPECT_EQ(source.parsedStrings(), target.parsedStrings());
    EXPECT_EQ(source.tokenFormats(), target.tokenFormats());
    EXPECT_EQ(source.tokenEnums(), target.tokenEnums());
    EXPECT_NE(source.getFilenameTokenFormat(0), target.getFilenameTokenFormat(0));
    EXPECT_EQ(pathOf(source, 2, 1, 1), pathOf(target, 2, 1, 1));
}

TEST(GridDatasetObject, SelfAssignmentChangesNothing)
{
    HeldCoordSys coordSys;
    GridRecords records;
    fillRecords(records);
    TestGridDataset dataset(records.grid());
    ASSERT_EQ(KR_SUCCESS, dataset.preConfigure());
    dataset.setDataCoordSys(coordSys.get());
    const std::vector<std::string> parsed = dataset.parsedStrings();
    // Kept as an address, because the check below compares pointers and not characters.
    const char* firstFormat = dataset.getFilenameTokenFormat(0);
    const int texts = zuTesting::getLiveTrackedAllocations(kTag);

    TestGridDataset& alias = dataset;
    // Assignment releases the old state, so without a guard the object would free the texts and
    // converters it is about to copy from.
    dataset = alias;
    EXPECT_EQ(parsed, dataset.parsedStrings());
    EXPECT_EQ(firstFormat, dataset.getFilenameTokenFormat(0));
    EXPECT_EQ(texts, zuTesting::getLiveTrackedAllocations(kTag));
    EXPECT_EQ(3, coordSys.refs());
    EXPECT_EQ(1, dataset.getDataCoordConverter()->getRef());
    EXPECT_TRUE(dataset.isConfigured());
}

TEST(GridDatasetObject, DestructionLeavesRecordsAndHeldSystemsAlone)
{
    HeldCoordSys coordSys;
    GridRecords records;
    fillRecords(records);
    const int convertersBefore = krTesting::getLiveCoordConverters();
    {
        TestGridDataset dataset(records.grid());
        ASSERT_EQ(KR_SUCCESS, dataset.preConfigure());
        dataset.setGridCoordSys(coordSys.get());
        // Counts the test, the dataset and its grid converter; the last two must be gone after the
        // scope.
        EXPECT_EQ(3, coordSys.refs());
    }
    EXPECT_EQ(1, coordSys.refs());
    EXPECT_EQ(convertersBefore, krTesting::getLiveCoordConverters());
    // Compared with zero and not with an earlier count, so a text leaked under this tag by a
    // previous test in the same process would also fail here.
    EXPECT_EQ(0, zuTesting::getLiveTrackedAllocations(kTag));
    EXPECT_EQ(1, records.grid()->getRef());
    // A new temporary dataset reads the pattern through the same record, which shows that the
    // record's content outlived the first dataset.
    EXPECT_STREQ("L%02d$(LEVEL)/$(ROW)_$(COL).$(FILEFORMAT)",
                 TestGridDataset(records.grid()).getFilenamePattern());
}

TEST(GridDatasetObject, ConverterThatCannotBeMadeIsNull)
{
    // The failure hits the first such allocation in the constructor. The checks below expect that
    // to be the data converter, so they depend on it being made before the grid one.
    zuTesting::failNextMemBaseNew();
    TestGridDataset dataset;
    zuTesting::clearInjectedFailures();
    EXPECT_EQ(nullptr, dataset.getDataCoordConverter());
    ASSERT_NE(nullptr, dataset.getGridCoordConverter());
    HeldCoordSys coordSys;
    dataset.setDataCoordSys(coordSys.get());  // no converter to tell
    EXPECT_EQ(coordSys.get(), dataset.getDataCoordSys());
}

}  // namespace
