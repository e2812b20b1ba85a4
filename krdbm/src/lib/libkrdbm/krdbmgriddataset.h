#ifndef KRDBM_GRIDDATASET_H
#define KRDBM_GRIDDATASET_H

#include "krdbm_export.h"
#include "krdbmcountedref.h"
#include "krdbmdataset.h"
#include "krdbmdefs.h"
#include "krdbmtokenformat.h"
#include "zuAlloc.h"
#include "zuVec.h"
#include "zuVector.h"

#include <cstddef>

class GxScaleOffsetTrans2D;
class krCoordConverter;
class krCoordSys;
class lxCoordSys;
class lxCoverage;
class lxGridDataset;
class lxLevelList;
struct krDBMNamePattern;

// A tiled, multi-level grid described by an lxGridDataset record.
//
// The host attaches the grid record (setLxGridDataset) and calls
// preConfigure; the dataset then hands out its coordinate systems,
// converters and coverage, answers tile geometry queries by forwarding them
// to the record, and turns tile addresses into paths of existing tile files.
//
// Ownership: the records are not owned. The transform and the texts of the
// parsed filename pattern are owned (a copy owns copies of them). The
// coordinate systems and the two converters are shared through counted
// references; a copy shares them with its source.
//
// Threads: one grid dataset is used by one thread at a time. getFilename
// changes the dataset (the level it last set the transform for, the
// transform, the parsed pattern on first use), so calls on one dataset must
// not overlap. Copies are independent for resolution: a host resolves in
// parallel with one copy per thread, as `krdbm-tiles check --jobs` does.
// A copy shares its coordinate systems and converters with its source
// (their counts are the host objects' own).
//
// Records that leave things out:
//   - without a grid record the geometry queries answer as for a grid without
//     levels: getFirstLevel 0, getLastLevel -1, getNumLevels 0; levelExists,
//     cellExists and getClosestTile false; the int queries KR_FAILURE; no
//     output argument is written. getFilenamePattern gives "" and
//     ParseNameFormat false with empty lists;
//   - a grid record without a layout gives no level list and no coverage
//     (tile filename resolution then fails); a layout without a coverage
//     gives no grid coordinate system and "**" coordinate tokens;
//   - a coverage without a coordinate system counts as not projected: the
//     transform uses the coverage's values as they are;
//   - a grid record without a name appears in notices as an empty text.
// If one of the constructor's allocations fails, the converter concerned is
// null (its getter returns null) or there is no transform (the coordinate
// tokens then read "**").
class KRDBM_EXPORT krDBMGridDataset : public krDBMDataset {
public:
    krDBMGridDataset(const krDBMGridDataset& other);
    // Makes this object equal to a copy of `other`. If copying the pattern
    // texts fails (memory), the copy keeps empty pattern lists and parses the
    // pattern again on first use.
    krDBMGridDataset& operator=(const krDBMGridDataset& other);
    virtual ~krDBMGridDataset();

    const krCoordSys* getDataCoordSys() const;
    const krCoordConverter* getDataCoordConverter() const;
    const krCoordSys* getGridCoordSys() const;
    const krCoordConverter* getGridCoordConverter() const;
    const lxCoverage* getCoverage() const;
    bool isConfigured() const;

    // Takes the level list and coverage from the grid record, sets both
    // coordinate systems, normalises and checks the dataset's directory,
    // parses the filename pattern and, when the record has no volume, cuts
    // the overlap between the directory and the tile paths and writes the
    // result back to the record's root path. KR_SUCCESS or KR_FAILURE.
    //
    // The overlap is looked for only when the path of tile (0, 0, 0) begins
    // with the directory followed by "/"; otherwise nothing is cut (the
    // normalised directory is still written back). A directory of 1024
    // characters or more is refused with a level 5 notice and KR_FAILURE. A
    // dataset whose base record was cleared (setLxDataset(nullptr)) is
    // refused as one without a grid record.
    virtual int preConfigure();
    // Extension: preConfigure with fewer file status queries, for hosts
    // that pay for each (a share, a network file system). The same steps,
    // result, record written back and notices of the steps, but the
    // overlap step does not resolve tile (0, 0, 0) through every directory:
    // it builds the tile's candidate paths and queries them in the search
    // order only while the one that exists could still change the cut,
    // stopping at the first that exists. The last candidate (volume + root
    // path) is never queried, since the probe ends there either way; so
    // where no candidate but the last can give a cut (the usual case: no
    // search directory, or tile paths that do not begin with the
    // directory's last component) the directory's existence is the one
    // query. A query that finds nothing gives getFilename's "File %s not
    // found" notice; there is none for a candidate not queried.
    //
    // `isDirectory`, when not null, receives whether the existence query
    // found a directory (false when it found something else or nothing, or
    // was not made): the module accepts any existing path, and a host that
    // wants a directory need not query it again.
    int preConfigureSparingly(bool* isDirectory = nullptr);

    // The grid record's filename pattern; "" without a record or layout.
    const char* getFilenamePattern() const;

    // The path of the existing file of tile (level, col, row), written into
    // `out` of `outSize` characters (terminator included). KR_SUCCESS when a
    // file was found, KR_FAILURE otherwise.
    //
    // The name is built from the parsed pattern (parsed here when the lists
    // are empty) and looked for under the record's three search directories,
    // then under volume + root path. "/" is put between a directory and the
    // name unless the directory ends with "/" or "\"; an empty directory
    // gets none. Every backslash becomes "/". Each path tried in vain gives
    // the level 3 notice "File %s not found".
    //
    // `out` is left unchanged (nothing is written) when it is null,
    // `outSize` is 0, the dataset has no level list or record, or no name
    // could be built (an empty pattern, a name over 1023 characters, a
    // token text over 99 characters). Otherwise it holds the last path
    // tried; a directory whose path does not fit `outSize` is not tried (a
    // level 3 notice says so) and leaves `out` holding an empty text.
    //
    // Token values with no defined number or text:
    //   - "NUMTEXELSX" / "NUMTEXELSY" for a level outside 0..30: 0;
    //   - "LEVELNAME" for a level without an entry in the level list, or an
    //     entry without a name: an empty text;
    //   - "ROW_R" (the row counted from the north edge: the level's number
    //     of rows - 1 - row) for a level without an entry: "**";
    //   - an int value that does not fit an int ("LEVEL_R" or "ROW_R" near
    //     the ends of the int range, the absolute value of the most negative
    //     int): "**";
    //   - coordinate tokens without a coverage, or for coordinates that are
    //     not finite or whose degrees do not fit an int: "**".
    //   - arithmetic ("COL/1000%1000", "ROW_R+1", see krDBMTokenExpression)
    //     whose result does not fit an int, or on a "**" value: "**";
    //   - "QUADKEY" / "QUADKEY_R" (as many digits 0 to 3 as the level
    //     number, each the column's bit plus twice the row's, highest bit
    //     first; "QUADKEY_R" with the row counted from the north edge) for a
    //     level outside 0..30, or a column or row outside 0..2^level - 1:
    //     "**".
    // "**" is written as it is, whatever the token's format.
    //
    // getFilename is getCandidatePath (below) with a status query per path.
    int getFilename(int level, int col, int row, char* out, unsigned int outSize);
    // As above, for a buffer of 1024 characters.
    int getFilename(int level, int col, int row, char* out);

    virtual int getFirstLevel() const;
    virtual int getLastLevel() const;
    int getNumLevels() const;
    bool levelExists(int level) const;
    bool cellExists(int level, int column, int row) const;
    void getGridExtents(zuVec2<double>* min, zuVec2<double>* max) const;
    int getTileExtents(int level, int column, int row, zuVec2<double>* min, zuVec2<double>* max) const;
    int getTileCenter(int level, int column, int row, zuVec2<double>* center) const;
    int getLevelSubdivisions(int level, int* subdivisionsX, int* subdivisionsY) const;
    // Rows (tiles along y) first, then columns; 1 on success.
    int getLevelDimensions(int level, int* rows, int* columns) const;
    void getMaxDimensions(int* rows, int* columns) const;
    int getParentTile(int level, int column, int row, int* parentColumn, int* parentRow) const;
    bool getClosestTile(int level, const zuVec2<double>& point, int* column, int* row) const;

    // Extension: resolution without I/O. The members above are the class's
    // interface as hosts know it; this one is krdbm's addition.
    //
    // Candidate path `index` of tile (level, col, row): the paths
    // getFilename tries, in the order it tries them (0: the first non-empty
    // search directory, or volume + root path when there is none; the last
    // is always volume + root path), joined and with backslashes turned into
    // "/" exactly as there, written into `out` of `outSize` characters. The
    // file system is not touched and no notice is given, so a host can
    // prefetch tiles or resolve them on its own threads and queues.
    //
    // KR_SUCCESS when the path was written. KR_FAILURE, with `out` unchanged,
    // when `out` is null, `outSize` is 0, `index` is negative or beyond the
    // last candidate, or no name can be built (as for getFilename; since
    // volume + root path is always a candidate, a failure for index 0 with
    // `out` unchanged means that no name can be built). KR_FAILURE with `out`
    // holding an empty text when the path does not fit `outSize` (getFilename
    // skips that directory). Parses the pattern and sets the level's
    // transform as getFilename does.
    int getCandidatePath(int level, int col, int row, int index, char* out, unsigned int outSize);
    // Candidate directory `index`: what getCandidatePath joins a tile's name
    // to, in the same order, joined the same way (a "/" at its end unless it
    // is empty or ends with a separator already, backslashes turned into
    // "/"), so that candidate path `index` of any tile is this text followed
    // by the tile's name. Reads only the record: it needs no configuration
    // and no pattern, touches no file and gives no notice. KR_SUCCESS when
    // the text was written ("" for an empty volume + root path). KR_FAILURE,
    // with `out` unchanged, when `out` is null, `outSize` is 0, `index` is
    // negative or beyond the last candidate, or the dataset has no record;
    // with `out` holding an empty text when the directory does not fit.
    int getCandidateDirectory(int index, char* out, unsigned int outSize) const;

    // Extension: the inverse of tile filename resolution.
    //
    // Why getTileAddress gave no tile (or kAddressFound when it did).
    enum TileAddressResult {
        kAddressFound = 0,
        kAddressNotConfigured,  // no level list or record yet, or no pattern
        kAddressNotInvertible,  // isFilenamePatternInvertible() is false
        kAddressNoMatch,        // the pattern builds no such name (or a
                                // null argument)
        kAddressOutsideGrid     // the name is that of an address outside
                                // the grid (the address is written)
    };
    //
    // The tile (level, col, row) whose name (the pattern expanded, before
    // any directory) is `name`. KR_SUCCESS with the address written when
    // the name is that of a tile of the grid: a level of the record and a
    // column and row inside it. KR_FAILURE otherwise; for a name that is
    // that of an address outside the grid the address is written all the
    // same. `result`, when not null, receives the TileAddressResult.
    //
    // The name is compared as getCandidatePath writes it: "\" and "/" are
    // one character. A token written "**" (no value: a quadkey of a level
    // that is not 2^level by 2^level tiles, arithmetic beyond the int range)
    // is not read back. A name is accepted only when the name built for its
    // address is that name, character for character: "007" is refused where
    // the format is %d, as is "7" where it is %03d, so name -> address ->
    // name is the identity for every name accepted. When two addresses
    // build one name (tokens that run together), the first one found is
    // given.
    //
    // No allocation (apart from the one-time parse, as getFilename), no
    // file-system access, no notice; the work is bounded (at most 20000
    // token values tried, names of fewer than 1024 characters, patterns of
    // at most 64 tokens). Sets the level's transform as getCandidatePath
    // does, since it builds the names it compares.
    int getTileAddress(const char* name, int* level, int* col, int* row, int* result = nullptr);

    // True when names can be read back by getTileAddress: the dataset is
    // configured, and the pattern has at most 64 tokens, no coordinate token
    // ("LONDEG" ... "LATSEC10", "SWLATDEG", "SWLONDEG", which need the tile's
    // position), and tokens that fix the level ("LEVEL", "LEVEL_R",
    // "LEVELNAME", "NUMTEXELSX", "NUMTEXELSY", a quadkey; none needed for a
    // grid of one level), the column ("COL", a quadkey; none when no level
    // has more than one column) and the row ("ROW", "ROW_R", a quadkey;
    // likewise). Arithmetic with an offset only fixes its value; division
    // and remainder fix it when their groups of digits join up, as
    // "COL/1000000", "COL/1000%1000" and "COL%1000" do. Literal text,
    // "DSNAME", "DSTITLE" and "FILEFORMAT" are read as the texts they are.
    // Parses the pattern when it has not been parsed yet; otherwise cheap.
    bool isFilenamePatternInvertible();

protected:
    krDBMGridDataset();

    void setDataCoordSys(krCoordSys* coordSys);
    void setGridCoordSys(krCoordSys* coordSys);
    virtual void setLxGridDataset(lxGridDataset* record);
    lxGridDataset* getLxGridDataset() const;

    // Splits the pattern into literal pieces (null marks a token's place),
    // token formats and token numbers. The token numbers are those of the
    // token table (krDBMFilenameTokens: 0 to 19, then "ROW_R" 20, "QUADKEY"
    // 21, "QUADKEY_R" 22); a token with arithmetic ("$(COL/1000%1000)") has
    // 100 + the number of the token it computes from (104 for "COL"; 100
    // LEVEL, 105 ROW, 114 LEVEL_R, 120 ROW_R) and that token's default
    // format; its arithmetic is in the pattern's text between the
    // parentheses. False for an empty pattern, without a
    // record, or when memory runs out; the lists are then empty.
    //
    // Each format is checked here (see krDBMTokenFormat): one that does not
    // fit its token is kept as text but written as the token's default
    // format, "%d" or "%s".
    bool ParseNameFormat();
    void clearParsedStrs();
    void clearFormatStrs();
    void clearGridVariables();

    int getNumFilenameStrings();
    // Null / -1 for an index out of range.
    const char* getFilenameParsedString(int index);
    const char* getFilenameTokenFormat(int index);
    int getFilenameTokenEnum(int index);

private:
    // One token of the compiled pattern with the literal piece before it
    // ("" when there is none), or, as the last step, the literal piece
    // after the last token. The texts are those of the parsed lists, so the
    // steps go whenever they go.
    enum StepKind {
        kIntStep,         // LEVEL, COL or ROW with a form written without snprintf
        kIntArithmeticStep,  // as kIntStep, with arithmetic on the value
        kNorthRowStep,    // ROW_R with a form written without snprintf
        kFileFormatStep,  // FILEFORMAT with a form written without snprintf
        kTokenStep,       // any other token, through writeToken
        kEndStep          // no token: the literal piece only
    };
    static const unsigned int kShortLiteral = 16;
    struct PatternStep {
        const char* literal;
        unsigned int literalLength;
        // The literal is also held in shortText and copied with one
        // fixed-size copy: only when every name the steps build has room
        // for that copy past its end.
        bool fixedCopy;
        char shortText[kShortLiteral];
        StepKind kind;
        int token;
        int valueIndex;  // kIntStep, kIntArithmeticStep: 0 level, 1 column, 2 row
        const char* format;
        krDBMTokenFormat compiled;
    };

    using TextList = zuVector<char*, zuAllocSTL<char*>>;
    using StepList = zuVector<PatternStep, zuAllocSTL<PatternStep>>;
    using IntList = zuVector<int, zuAllocSTL<int>>;
    using FormatList = zuVector<krDBMTokenFormat, zuAllocSTL<krDBMTokenFormat>>;

    bool SetTransform(int level);
    // preConfigure, with the sparing probe (and `isDirectory`) when `sparing`.
    int configure(bool sparing, bool* isDirectory);
    // The path the overlap step's probe leaves in `probe`, as far as it
    // decides the cut of `directory` (see preConfigureSparingly).
    void probeSparingly(const char* directory, std::size_t length, std::size_t rootLength, char* probe);
    // Lengths are those of the texts, terminators excluded. Hidden, as
    // buildNameFromSteps: getFilename's helpers are called only inside the
    // library, so the calls go direct rather than through the dynamic
    // linker's table (when they are not inlined).
    KRDBM_NO_EXPORT std::size_t prepareName(int level, int col, int row, char* name);
    // Directory `index` of the search (0 to 2 the search directories, 3
    // volume + root path) as two parts; false for one that is skipped.
    KRDBM_NO_EXPORT bool candidateDirectory(int index, const char*& head, std::size_t& headLength,
                                            const char*& tail, std::size_t& tailLength) const;
    // The directory of candidate `candidate` (counting only the directories
    // that are tried) as two parts; false past the last one.
    KRDBM_NO_EXPORT bool candidateAt(int candidate, const char*& head, std::size_t& headLength, const char*& tail,
                                     std::size_t& tailLength) const;
    // The joined path in `out`: its length, or 0 (and "" in `out`) when it
    // does not fit `outSize`.
    KRDBM_NO_EXPORT static std::size_t joinPath(char* out, unsigned int outSize, const char* dirHead,
                                                std::size_t headLength, const char* dirTail,
                                                std::size_t tailLength, const char* name, std::size_t nameLength);
    KRDBM_NO_EXPORT int checkFilename(char* out, unsigned int outSize, const char* dirHead,
                                      std::size_t headLength, const char* dirTail, std::size_t tailLength,
                                      const char* name, std::size_t nameLength);

    // The parsed lists as the name reader reads them, parsed first when they
    // are empty; false when there are none or they do not agree.
    KRDBM_NO_EXPORT bool namePattern(krDBMNamePattern& pattern);
    bool parsePattern(const char* pattern, unsigned int length);
    bool addToken(int token, const krDBMTokenExpression& expression, const char* segment,
                  unsigned int segmentLength, int formatStart);
    bool copyPatternFrom(const krDBMGridDataset& other);
    // Builds m_steps from the parsed lists; leaves it empty when they do not
    // agree, memory runs out or the longest name the pattern can give might
    // not fit the name buffer (names are then built from the lists).
    void compileSteps();
    // The step of `token` (-1: the end step) after `literal` (null: none).
    static PatternStep makeStep(const char* literal, int token, const char* format,
                                const krDBMTokenFormat& compiled);
    // The tile's name in `name` (kPathCapacity characters): its length, 0
    // when no name could be built. From m_steps, or else from the lists.
    KRDBM_NO_EXPORT std::size_t buildNameFromSteps(int level, int col, int row, char* name) const;
    std::size_t buildNameFromLists(int level, int col, int row, char* name) const;
    void clearPattern();
    // The text of token `token` with `format` (compiled as `compiled`) in
    // `out`: its length, or -1 when it does not fit.
    int writeToken(int token, const char* format, const krDBMTokenFormat& compiled, int level, int col,
                   int row, int firstLevel, int numLevels, char* out, unsigned int outSize) const;
    bool coordinateValue(int token, int col, int row, long long& value) const;
    bool northRow(int level, int row, long long& value) const;
    int makeCoordSys(lxCoordSys* record, krDBMCountedRef<krCoordSys>& result) const;
    const char* getRecordName() const;

    lxLevelList* m_levelList;
    lxCoverage* m_coverage;
    lxGridDataset* m_lxGridDataset;
    GxScaleOffsetTrans2D* m_transform;
    TextList m_parsedStrs;
    TextList m_formatStrs;
    IntList m_tokenEnums;
    int m_currentLevel;
    bool m_configured;
    krDBMCountedRef<krCoordSys> m_dataCoordSys;
    krDBMCountedRef<krCoordSys> m_gridCoordSys;
    krDBMCountedRef<krCoordConverter> m_dataCoordConverter;
    krDBMCountedRef<krCoordConverter> m_gridCoordConverter;
    // The checked form of each entry of m_formatStrs, in the same order.
    FormatList m_compiledFormats;
    // The parsed pattern as one walk for getFilename.
    StepList m_steps;
    // False until getFilename first sets the transform: m_currentLevel's
    // "none yet" value -1 is also a level a grid may have.
    bool m_hasCurrentLevel;
};

#endif
