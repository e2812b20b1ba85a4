#ifndef KRDBM_TEST_GRIDRECORDS_H
#define KRDBM_TEST_GRIDRECORDS_H

class lxCoordSys;
class lxCoverage;
class lxGridDataset;
class lxLayout;
class lxLevel;
class lxLevelList;

// A tree of tile metadata records for one grid: the grid record, its layout,
// the layout's level list and (on request) coverage and coordinate system
// records. Holds one reference to the grid record, which holds the rest;
// everything is released with the object.
class GridRecords {
public:
    // A grid record with a layout and an empty level list.
    GridRecords();
    ~GridRecords();
    GridRecords(const GridRecords&) = delete;
    GridRecords& operator=(const GridRecords&) = delete;

    lxGridDataset* grid() const { return m_grid; }
    lxLayout* layout() const;
    lxLevelList* levelList() const;
    lxCoverage* coverage() const;

    // Texts of the records.
    void setName(const char* name);  // the grid record's host name
    void setPattern(const char* pattern);
    void setVolume(const char* volume);
    void setRootPath(const char* rootPath);
    void setSearchDirectory(int index, const char* directory);
    void setFileFormat(const char* fileFormat);
    void setDatasetName(const char* name);
    void setDatasetTitle(const char* title);
    const char* getRootPath() const;

    // Appends a level (name may be null) with its tile counts.
    lxLevel* addLevel(const char* name, int rows, int columns);
    // Appends `count` levels named "L0", "L1", ..., of 2^n by 2^n tiles.
    void addLevels(int count);
    void setFirstLevel(int firstLevel);

    // Gives the layout a coverage; with a name, the coverage gets a
    // coordinate system record of that name.
    lxCoverage* setCoverage(double originX, double originY, double extentX, double extentY,
                            const char* coordSysName = nullptr);
    // Gives the grid record a coordinate system record of that name (null:
    // none).
    void setDataCoordSys(const char* name);

    void removeLayout();
    void removeLevelList();
    void removeCoverage();

private:
    lxGridDataset* m_grid;
};

#endif
