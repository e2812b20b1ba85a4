#ifndef KRDBM_TEST_TESTGRIDDATASET_H
#define KRDBM_TEST_TESTGRIDDATASET_H

#include "krdbmgriddataset.h"

#include <cstring>
#include <string>
#include <vector>

// A grid dataset for tests: constructible, with the protected operations
// made public and the parsed lists read out whole. Header only, since only
// the module's tests link the module.
class TestGridDataset : public krDBMGridDataset {
public:
    TestGridDataset() = default;
    explicit TestGridDataset(lxGridDataset* record) { setLxGridDataset(record); }

    using krDBMGridDataset::clearFormatStrs;
    using krDBMGridDataset::clearGridVariables;
    using krDBMGridDataset::clearParsedStrs;
    using krDBMGridDataset::getFilenameParsedString;
    using krDBMGridDataset::getFilenameTokenEnum;
    using krDBMGridDataset::getFilenameTokenFormat;
    using krDBMGridDataset::getLxDataset;
    using krDBMGridDataset::getLxGridDataset;
    using krDBMGridDataset::getNumFilenameStrings;
    using krDBMGridDataset::ParseNameFormat;
    using krDBMGridDataset::setDataCoordSys;
    using krDBMGridDataset::setGridCoordSys;
    using krDBMGridDataset::setLxDataset;
    using krDBMGridDataset::setLxGridDataset;

    // What getFilename leaves in a 1024-character buffer: the last path
    // tried, or "<unchanged>".
    std::string pathFor(int level, int col, int row)
    {
        char out[1024];
        std::strcpy(out, "<unchanged>");
        getFilename(level, col, row, out);
        return out;
    }

    // m_parsedStrs, with "<null>" for a token slot.
    std::vector<std::string> parsedStrings()
    {
        std::vector<std::string> result;
        for (int i = 0; i < getNumFilenameStrings(); ++i) {
            const char* piece = getFilenameParsedString(i);
            result.push_back(piece ? piece : "<null>");
        }
        return result;
    }
    std::vector<std::string> tokenFormats()
    {
        std::vector<std::string> result;
        for (int i = 0; getFilenameTokenFormat(i); ++i)
            result.push_back(getFilenameTokenFormat(i));
        return result;
    }
    std::vector<int> tokenEnums()
    {
        std::vector<int> result;
        for (int i = 0; getFilenameTokenEnum(i) != -1; ++i)
            result.push_back(getFilenameTokenEnum(i));
        return result;
    }
};

#endif
