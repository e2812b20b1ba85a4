/*
 * Turns a tile's level, column and row into the path of its file, and a file name back into that
 * address, for a grid described by an attached metadata record. configure reads the record, parses
 * its filename pattern into parallel lists and compiles these into m_steps, which point into the
 * lists. A name request goes through prepareName, which parses on demand, moves the cached
 * transform to the requested level and builds the name; candidateDirectory and joinPath then
 * supply the directories to try. The record has to be attached and configured first, and name
 * requests change the cached level and transform.
 */
#include "krdbmgriddataset.h"

#include "GxGeoAngle.h"
#include "GxScaleOffsetTrans2D.h"
#include "krCoordConverter.h"
#include "krCoordSys.h"
#include "krCoordSysAutoConfig.h"
#include "krdbmdefs.h"
#include "krdbmfilenametokens.h"
#include "krdbmlimits.h"
#include "krdbmnamereader.h"
#include "krdbmpathroot.h"
#include "krdbmtokenexpression.h"
#include "lxCoordSys.h"
#include "lxCoverage.h"
#include "lxGridDataset.h"
#include "lxLayout.h"
#include "lxLevel.h"
#include "lxLevelList.h"
#include "zuNotify.h"
#include "zuString.h"

#include <sys/stat.h>

#include <climits>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <new>

namespace {

const char* const kAllocTag = "krdbm/src/lib/libkrdbm/krdbmgriddataset";

const unsigned int kPathCapacity = krDBMLimits::kPathCapacity;
const unsigned int kTokenCapacity = krDBMLimits::kTokenCapacity;
static_assert(krDBMLimits::kMaxCandidates == lxGridDataset::kNumSearchDirectories + 1,
              "a tile's candidates are its directory and the search directories");

// Token numbers of tokens with arithmetic start here.
const int kArithmetic = krDBMTokenExpression::kArithmeticTokens;

// The index of LEVEL, COL and ROW in the values a name is built from.
int valueIndexOf(int token)
{
    // Gives the position in the intValues array of buildNameFromSteps, which lists level, column
    // and row in that order. Whatever is neither LEVEL nor COL yields 2, so makeStep calls this
    // only after it has matched one of the three tokens.
    return token == krDBMFilenameTokens::kLevel ? 0 : token == krDBMFilenameTokens::kCol ? 1 : 2;
}

// Levels for which 1 << level is an int.
const int kMaxTexelShift = 30;

char* copyText(const char* text, std::size_t length, int line)
{
    // The text need not be terminated at length; the copy is. Null means out of memory, and
    // otherwise the caller owns the copy and releases it with zuAllocRef::free. length + 1 must
    // fit an unsigned int, which ParseNameFormat ensures by refusing longer patterns.
    char* copy = static_cast<char*>(zuAllocRef::malloc(static_cast<unsigned int>(length + 1), kAllocTag, line));
    if (copy) {
        std::memcpy(copy, text, length);
        copy[length] = '\0';
    }
    return copy;
}

// push_back that reports a list that cannot grow as false.
template <class List, class Value>
bool append(List& list, const Value& value)
{
    return zuTryPushBack(list, static_cast<typename List::value_type>(value));
}

// Appends a tracked copy of the text; nothing is left allocated on failure.
template <class List>
bool appendCopy(List& list, const char* text, std::size_t length, int line)
{
    char* copy = copyText(text, length, line);
    if (!copy)
        return false;
    // The list takes ownership only once the push succeeds, so a copy it could not take is freed
    // here.
    if (!append(list, copy)) {
        zuAllocRef::free(copy, kAllocTag, __LINE__);
        return false;
    }
    return true;
}

// "**" as a token's text: its length, or -1 when it does not fit.
int writeStars(char* out, unsigned int outSize)
{
    // Two stars and the terminator need three characters. A smaller buffer gets an empty text, if
    // it has room for one, and the -1 makes the caller give up the name.
    if (outSize < 3) {
        if (outSize > 0)
            out[0] = '\0';
        return -1;
    }
    std::memcpy(out, "**", 3);
    return 2;
}

bool isLongitudeToken(int token)
{
    return (token >= krDBMFilenameTokens::kLonDeg && token <= krDBMFilenameTokens::kLonSec10) ||
           token == krDBMFilenameTokens::kSwLonDeg;
}

// True when the value truncated toward zero is an int.
bool truncatesToInt(double value)
{
    // Both bounds are exclusive and one beyond the int range, because truncation drops the
    // fraction: 2147483647.5 is accepted and becomes 2147483647, while 2147483648.0 is refused.
    // Infinities and NaN are refused as well; converting them, or a value out of range, to an
    // integer is undefined in C++.
    return std::isfinite(value) && value > static_cast<double>(INT_MIN) - 1.0 &&
           value < static_cast<double>(INT_MAX) + 1.0;
}

// The platform's file status query; `isDirectory`, when not null, says
// whether it found a directory. Windows' stat refuses a path that ends with
// a separator, so there the trailing separators go first (not the one of a
// root such as "C:/").
bool pathExists(const char* path, bool* isDirectory = nullptr)
{
    struct stat status;
    const char* queried = path;
#if defined(_WIN32)
    char trimmed[kPathCapacity];
    std::size_t length = std::strlen(path);
    if (length < kPathCapacity) {
        length = krDBMPathRoot::withoutTrailingSeparators(path, length);
        std::memcpy(trimmed, path, length);
        trimmed[length] = '\0';
        queried = trimmed;
    }
#endif
    const bool exists = stat(queried, &status) == 0;
    if (isDirectory) {
#if defined(_WIN32)
        *isDirectory = exists && (status.st_mode & _S_IFMT) == _S_IFDIR;
#else
        *isDirectory = exists && S_ISDIR(status.st_mode);
#endif
    }
    return exists;
}

// The length `directory` (of `length` characters, its root `rootLength`)
// keeps after the overlap step, when the probe of tile (0, 0, 0) left
// `probe`: without its last component and the "/" before it when the
// probe's path below the directory begins with that component (letter case
// aside), else all of it.
std::size_t lengthAfterOverlap(const char* directory, std::size_t length, std::size_t rootLength, const char* probe)
{
    // The prefix match comes first because it proves that probe has at least length characters, so
    // that probe[length] can be read.
    if (std::strncmp(probe, directory, length) != 0 || probe[length] != '/')
        return length;
    const char* tail = probe + length + 1;
    const char* lastSlash = std::strrchr(directory, '/');
    if (!lastSlash)
        return length;
    zuString lowerTail(tail);
    lowerTail.toLower();
    zuString component(lastSlash + 1);
    component.toLower();
    const std::size_t componentLength = component.length();
    if (std::strncmp(lowerTail.c_str(), component.c_str(), componentLength) != 0)
        return length;
    // With directory "/data/tiles" (11 characters) and probe "/data/tiles/tiles/0/0.png", the
    // component is "tiles" and the cut is 11 - 1 - 5 = 5, which leaves "/data". For "/tiles" the
    // cut would be 0, so the root length 1 is kept and the directory becomes "/".
    const std::size_t cut = length - 1 - componentLength;
    return cut < rootLength ? rootLength : cut;
}

long long absolute(long long value)
{
    return value < 0 ? -value : value;
}

// A transform of its own, set as `source`; null when none can be made.
GxScaleOffsetTrans2D* cloneTransform(const GxScaleOffsetTrans2D* source)
{
    if (!source)
        return nullptr;
    GxTransform2D* clone = nullptr;
#if ZU_CRT_ONLY
    // Built without exceptions (the C runtime only): there is nothing to catch.
    clone = source->Clone();
#else
    try {
        clone = source->Clone();
    } catch (...) {
        return nullptr;
    }
#endif
    GxScaleOffsetTrans2D* transform = dynamic_cast<GxScaleOffsetTrans2D*>(clone);
    // The caller needs the concrete type, so a clone of another type is deleted rather than
    // leaked; when clone is null, the delete has no effect.
    if (!transform)
        delete clone;
    return transform;
}

}  // namespace

// ---------------------------------------------------------------------------
// Object

krDBMGridDataset::krDBMGridDataset()
    : krDBMDataset(),
      m_levelList(nullptr),
      m_coverage(nullptr),
      m_lxGridDataset(nullptr),
      m_transform(nullptr),
      m_currentLevel(-1),
      m_configured(false),
      m_dataCoordConverter(new krCoordConverter),
      m_gridCoordConverter(new krCoordConverter),
      m_hasCurrentLevel(false)
{
    // Without memory the transform stays null and names can still be built: SetTransform and
    // coordinateValue both test for it, and tokens computed from the position then come out as
    // "**".
    m_transform = new (std::nothrow) GxScaleOffsetTrans2D;
}

krDBMGridDataset::krDBMGridDataset(const krDBMGridDataset& other)
    : krDBMDataset(other),
      m_levelList(other.m_levelList),
      m_coverage(other.m_coverage),
      m_lxGridDataset(other.m_lxGridDataset),
      m_transform(nullptr),
      m_currentLevel(other.m_currentLevel),
      m_configured(other.m_configured),
      m_dataCoordSys(other.m_dataCoordSys),
      m_gridCoordSys(other.m_gridCoordSys),
      m_dataCoordConverter(other.m_dataCoordConverter),
      m_gridCoordConverter(other.m_gridCoordConverter),
      m_hasCurrentLevel(other.m_hasCurrentLevel)
{
    // The destructor deletes m_transform, so the copy needs a transform of its own, while the
    // record, level list and coverage are shared. Since the level is copied too, a name for the
    // same level uses the cloned transform without another SetTransform.
    m_transform = cloneTransform(other.m_transform);
    copyPatternFrom(other);
}

krDBMGridDataset& krDBMGridDataset::operator=(const krDBMGridDataset& other)
{
    // Without this test, clearPattern below would free the very strings that copyPatternFrom is
    // about to read.
    if (this == &other)
        return *this;

    krDBMDataset::operator=(other);
    m_levelList = other.m_levelList;
    m_coverage = other.m_coverage;
    m_lxGridDataset = other.m_lxGridDataset;
    m_currentLevel = other.m_currentLevel;
    m_hasCurrentLevel = other.m_hasCurrentLevel;
    m_configured = other.m_configured;

    // The transform is replaced by a copy of the other's; if no copy can be
    // made, this object keeps its own.
    if (GxScaleOffsetTrans2D* transform = cloneTransform(other.m_transform)) {
        delete m_transform;
        m_transform = transform;
    }

    // copyPatternFrom appends, so the old pattern has to go first. If the copy fails the pattern
    // is left empty, and prepareName parses it again from the record at the next name.
    clearPattern();
    copyPatternFrom(other);

    m_dataCoordSys = other.m_dataCoordSys;
    m_gridCoordSys = other.m_gridCoordSys;
    m_dataCoordConverter = other.m_dataCoordConverter;
    m_gridCoordConverter = other.m_gridCoordConverter;
    return *this;
}

krDBMGridDataset::~krDBMGridDataset()
{
    delete m_transform;
    clearParsedStrs();
    clearFormatStrs();
}

const krCoordSys* krDBMGridDataset::getDataCoordSys() const
{
    return m_dataCoordSys.get();
}

const krCoordConverter* krDBMGridDataset::getDataCoordConverter() const
{
    return m_dataCoordConverter.get();
}

const krCoordSys* krDBMGridDataset::getGridCoordSys() const
{
    return m_gridCoordSys.get();
}

const krCoordConverter* krDBMGridDataset::getGridCoordConverter() const
{
    return m_gridCoordConverter.get();
}

const lxCoverage* krDBMGridDataset::getCoverage() const
{
    return m_coverage;
}

bool krDBMGridDataset::isConfigured() const
{
    return m_configured;
}

void krDBMGridDataset::setDataCoordSys(krCoordSys* coordSys)
{
    // The converter is pointed at the same coordinate system in the same call, so that the two
    // stay in step. configure passes null when the record has no coordinate system, and that null
    // reaches both.
    m_dataCoordSys.reset(coordSys);
    if (krCoordConverter* converter = m_dataCoordConverter.get())
        converter->setCoordSys(coordSys, nullptr);
}

void krDBMGridDataset::setGridCoordSys(krCoordSys* coordSys)
{
    m_gridCoordSys.reset(coordSys);
    if (krCoordConverter* converter = m_gridCoordConverter.get())
        converter->setCoordSys(coordSys, nullptr);
}

void krDBMGridDataset::setLxGridDataset(lxGridDataset* record)
{
    // The record is held twice, here with its grid type and in the base class for the text
    // getters, and configure and prepareName require both. Level list and coverage are not fetched
    // here but in configure, so a newly attached record needs a configure run before names are
    // asked for.
    m_lxGridDataset = record;
    krDBMDataset::setLxDataset(record);
}

lxGridDataset* krDBMGridDataset::getLxGridDataset() const
{
    return m_lxGridDataset;
}

const char* krDBMGridDataset::getRecordName() const
{
    const char* name = m_lxGridDataset ? m_lxGridDataset->getName() : nullptr;
    return name ? name : "";
}

// ---------------------------------------------------------------------------
// Configuration

int krDBMGridDataset::makeCoordSys(lxCoordSys* record, krDBMCountedRef<krCoordSys>& result) const
{
    // The result is null on failure and also on success without a record, so callers have to test
    // the returned code and not the pointer.
    result.reset(nullptr);
    if (!record)
        return KR_SUCCESS;

    const char* name = record->getName();
    if (name) {
        if (krCoordSys* found = krCoordSys::find(name)) {
            result.reset(found);
            return KR_SUCCESS;
        }
    }

    krDBMCountedRef<krCoordSysAutoConfig> created(new krCoordSysAutoConfig);
    if (!created.get() || created.get()->setLxCoordSys(record) == KR_FAILURE) {
        zuNotify::print(zuNotify::kError, nullptr,
                        "Unable to configure coordinate system %s for dataset %s",
                        name ? name : "", getRecordName());
        return KR_FAILURE;
    }
    result.reset(created.get());
    return KR_SUCCESS;
}

int krDBMGridDataset::preConfigure()
{
    return configure(false, nullptr);
}

int krDBMGridDataset::preConfigureSparingly(bool* isDirectory)
{
    // Differs from preConfigure in the overlap probe, which skips file queries that cannot change
    // the cut, and in telling the caller whether the path found is a directory.
    return configure(true, isDirectory);
}

int krDBMGridDataset::configure(bool sparing, bool* isDirectory)
{
    // Set before the first return, so a caller that reads the flag after a failure, or after the
    // early success without a path, finds false.
    if (isDirectory)
        *isDirectory = false;
    if (!m_lxGridDataset || !getLxDataset()) {
        zuNotify::print(zuNotify::kError, nullptr,
                        "Configure called on krGridDataset but lxDataset not assigned!");
        return KR_FAILURE;
    }

    const lxLayout* layout = m_lxGridDataset->getLayout();
    m_levelList = layout ? layout->getLevelList() : nullptr;
    m_coverage = layout ? layout->getCoverage() : nullptr;

    {
        krDBMCountedRef<krCoordSys> coordSys;
        if (makeCoordSys(m_lxGridDataset->getCoordSys(), coordSys) == KR_FAILURE)
            return KR_FAILURE;
        setDataCoordSys(coordSys.get());
    }
    {
        krDBMCountedRef<krCoordSys> coordSys;
        if (makeCoordSys(m_coverage ? m_coverage->getCoordSys() : nullptr, coordSys) == KR_FAILURE)
            return KR_FAILURE;
        setGridCoordSys(coordSys.get());
    }

    zuString joined(getVolume());
    joined += getRootPath();
    // Without a volume and a root path there is no directory to check. This counts as success, but
    // returns before the pattern is parsed and before m_configured is set; the first name request
    // parses the pattern.
    if (joined.length() == 0)
        return KR_SUCCESS;
    joined.replace("\\", "/");
    if (joined.length() >= kPathCapacity) {
        zuNotify::print(zuNotify::kError, nullptr,
                        "Path to dataset %s is too long (%u characters, at most %u)",
                        getRecordName(), joined.length(), kPathCapacity - 1);
        return KR_FAILURE;
    }

    char directory[kPathCapacity];
    std::size_t length = joined.length();
    std::memcpy(directory, joined.c_str(), length + 1);
    // Neither this step nor the overlap cut below removes the directory's
    // root ("/", "C:/", a share): the directory stays absolute, and a run
    // over the root path written back gives the same directory again.
    const std::size_t rootLength = krDBMPathRoot::length(directory, length);
    // One trailing slash goes, because lengthAfterOverlap expects the last component to end at
    // length: "/data/tiles/" becomes "/data/tiles", while "/" and "C:/" stay as they are.
    if (length > rootLength && directory[length - 1] == '/')
        directory[--length] = '\0';

    zuNotify::print(zuNotify::kInfo, nullptr, "Pre-overlap path to dataset %s is (%s)",
                    getRecordName(), directory);

    // Parsing has to precede the probe, which builds a name from the pattern. It is done even when
    // an earlier pattern is present, since prepareName parses only while the list is empty and
    // would go on using the old one. The result is not tested: a pattern that gives no name leaves
    // the probe empty and the directory uncut.
    ParseNameFormat();

    if (!pathExists(directory, isDirectory)) {
        zuNotify::print(zuNotify::kError, nullptr,
                        "Path to Lattix dataset %s (%s) does not exist on this machine -- files will not be found!",
                        getRecordName(), directory);
        return KR_FAILURE;
    }

    // The cut is made only when the root path holds the whole directory; with a volume, the
    // shortened text could not be stored as the root path without repeating the volume.
    if (getVolume()[0] == '\0') {
        char probe[kPathCapacity];
        probe[0] = '\0';
        if (sparing)
            probeSparingly(directory, length, rootLength, probe);
        else
            getFilename(0, 0, 0, probe, kPathCapacity);
        directory[lengthAfterOverlap(directory, length, rootLength, probe)] = '\0';

        zuNotify::print(zuNotify::kInfo, nullptr, "Post-overlap path to dataset %s is (%s)",
                        getRecordName(), directory);
        // The directory goes back into the record, from where candidateDirectory reads it, so the
        // component is not doubled: root "/data" and name "tiles/0/0.png" give
        // "/data/tiles/0/0.png". It is written even when nothing was cut, which stores the form
        // with forward slashes. Other datasets that use this record see the change too.
        m_lxGridDataset->rootPath() = directory;
    }

    m_configured = true;
    return KR_SUCCESS;
}

// What the overlap step needs of getFilename(0, 0, 0): the path it leaves,
// the first candidate that exists or else the last (volume + root path),
// as far as it decides the cut. A candidate is queried only while the cut
// could still come out either way, so the last is never queried.
void krDBMGridDataset::probeSparingly(const char* directory, std::size_t length, std::size_t rootLength,
                                      char* probe)
{
    char candidates[lxGridDataset::kNumSearchDirectories + 1][kPathCapacity];
    std::size_t cuts[lxGridDataset::kNumSearchDirectories + 1];
    int count = 0;
    for (; count <= lxGridDataset::kNumSearchDirectories; ++count) {
        // getCandidatePath leaves the mark past the last candidate and when
        // no name is built; a path that does not fit is "", as getFilename
        // leaves it.
        char* candidate = candidates[count];
        candidate[0] = '\x01';
        candidate[1] = '\0';
        if (getCandidatePath(0, 0, 0, count, candidate, kPathCapacity) != KR_SUCCESS && candidate[0] != '\0')
            break;
        cuts[count] = lengthAfterOverlap(directory, length, rootLength, candidate);
    }
    // No name could be built, so probe keeps the empty text set by configure, and the directory is
    // not cut.
    if (count == 0)
        return;
    // The last candidate is volume + root path, which is always one.
    int left = 0;
    // With cuts 11, 11 and 5 the first candidate differs from the third, so it is queried; if it
    // is missing, the second is queried for the same reason, and if that is missing too the third
    // is taken unqueried. With cuts 11, 11 and 11 the loop stops at once and no file is queried.
    for (; left < count - 1; ++left) {
        bool decided = true;
        for (int j = left + 1; j < count; ++j)
            decided = decided && cuts[j] == cuts[left];
        if (decided)
            break;
        if (candidates[left][0] == '\0')
            continue;
        if (pathExists(candidates[left]))
            break;
        zuNotify::print(zuNotify::kNotice, nullptr, "File %s not found", candidates[left]);
    }
    std::memcpy(probe, candidates[left], std::strlen(candidates[left]) + 1);
}

// ---------------------------------------------------------------------------
// Filename pattern

const char* krDBMGridDataset::getFilenamePattern() const
{
    const lxLayout* layout = m_lxGridDataset ? m_lxGridDataset->getLayout() : nullptr;
    return layout ? layout->filenamePattern().c_pstr() : "";
}

bool krDBMGridDataset::ParseNameFormat()
{
    // The lists are emptied first because parsePattern appends to them. Either the whole pattern
    // is taken over or, on an empty pattern, a failed allocation or a failed parse, the lists are
    // left empty; prepareName then tries again at the next name.
    clearParsedStrs();
    clearFormatStrs();
    clearGridVariables();

    const char* pattern = getFilenamePattern();
    const std::size_t length = std::strlen(pattern);
    // copyText allocates length + 1 as an unsigned int, so a length for which that would wrap is
    // refused.
    if (length == 0 || length >= UINT_MAX)
        return false;

    char* scratch = copyText(pattern, length, __LINE__);
    if (!scratch)
        return false;
    const bool parsed = parsePattern(scratch, static_cast<unsigned int>(length));
    zuAllocRef::free(scratch, kAllocTag, __LINE__);
    if (parsed)
        compileSteps();
    else
        clearPattern();
    return parsed;
}

bool krDBMGridDataset::parsePattern(const char* pattern, unsigned int length)
{
    // Example: "tiles/%03d$(COL)/$(ROW).png" gives the pieces "tiles/", null, "/", null, ".png",
    // the formats "%03d" and "%d", and the tokens kCol and kRow. Each null marks the place of one
    // token. The '%' is at 6 and the first '$' at 10, so the format is characters 6 to 9; ROW has
    // no '%' in front and takes its default.
    const char* rest = pattern;
    std::size_t restLength = length;
    std::size_t position = 0;
    int formatStart = -1;

    while (position < restLength) {
        const char c = rest[position];
        if (c == '%') {
            formatStart = static_cast<int>(position);
            ++position;
        } else if (c == '$') {
            // The name runs from two characters after the '$' to the first
            // ')'; the character right after the '$' is not looked at.
            const std::size_t nameStart = position + 2;
            const char* close = nameStart < restLength
                ? static_cast<const char*>(std::memchr(rest + nameStart, ')', restLength - nameStart))
                : nullptr;
            // A token's name, or else arithmetic on one ("COL/1000%1000").
            const std::size_t nameLength = close ? static_cast<std::size_t>(close - (rest + nameStart)) : 0;
            krDBMTokenExpression expression;
            int token = close ? krDBMFilenameTokens::find(rest + nameStart, nameLength) : -1;
            if (close && token < 0)
                token = krDBMTokenExpression::parse(rest + nameStart, nameLength, expression);
            // An unknown or unclosed token is no error: the '$' and the two characters after it
            // are stepped over, and the text stays part of the literal.
            if (token < 0) {
                position += 3;
                continue;
            }
            if (!addToken(token, expression, rest, static_cast<unsigned int>(position), formatStart))
                return false;
            restLength -= static_cast<std::size_t>(close + 1 - rest);
            rest = close + 1;
            position = 0;
            formatStart = -1;
        } else {
            ++position;
        }
    }

    if (restLength > 0 && !appendCopy(m_parsedStrs, rest, restLength, __LINE__))
        return false;
    return true;
}

// One recognised token: `segment` is the text since the previous token, up
// to the token's '$'; `formatStart` the position of its last '%' or -1.
bool krDBMGridDataset::addToken(int token, const krDBMTokenExpression& expression, const char* segment,
                                unsigned int segmentLength, int formatStart)
{
    // Arithmetic takes the format of the token it computes from.
    const int valueToken = krDBMTokenExpression::valueTokenOf(token);
    const char* format = krDBMFilenameTokens::getDefaultFormat(valueToken);
    std::size_t formatLength = std::strlen(format);
    std::size_t literalLength = segmentLength;
    if (segmentLength > 0 && formatStart >= 0) {
        format = segment + formatStart;
        formatLength = segmentLength - static_cast<unsigned int>(formatStart);
        literalLength = static_cast<std::size_t>(formatStart);
    }

    if (segmentLength > 0 && !appendCopy(m_parsedStrs, segment, literalLength, __LINE__))
        return false;
    // The null entry and the three appends after it keep the lists parallel: the n-th null belongs
    // to the n-th format, token and compiled format. A failure in between leaves them uneven, and
    // ParseNameFormat then clears them all.
    if (!append(m_parsedStrs, static_cast<char*>(nullptr)))
        return false;
    if (!appendCopy(m_formatStrs, format, formatLength, __LINE__))
        return false;
    if (!append(m_tokenEnums, token))
        return false;
    krDBMTokenFormat compiled =
        krDBMTokenFormat::compile(m_formatStrs.back(), krDBMFilenameTokens::isText(valueToken));
    compiled.setExpression(expression);
    return append(m_compiledFormats, compiled);
}

bool krDBMGridDataset::copyPatternFrom(const krDBMGridDataset& other)
{
    for (const char* piece : other.m_parsedStrs) {
        const bool copied = piece ? appendCopy(m_parsedStrs, piece, std::strlen(piece), __LINE__)
                                  : append(m_parsedStrs, static_cast<char*>(nullptr));
        if (!copied) {
            clearPattern();
            return false;
        }
    }
    for (const char* format : other.m_formatStrs) {
        if (!appendCopy(m_formatStrs, format, std::strlen(format), __LINE__)) {
            clearPattern();
            return false;
        }
    }
    if (!zuTryAssign(m_tokenEnums, other.m_tokenEnums) ||
        !zuTryAssign(m_compiledFormats, other.m_compiledFormats)) {
        clearPattern();
        return false;
    }
    // The steps are rebuilt and not copied, because their literal and format pointers have to
    // refer to this object's strings.
    compileSteps();
    return true;
}

krDBMGridDataset::PatternStep krDBMGridDataset::makeStep(const char* literal, int token, const char* format,
                                                        const krDBMTokenFormat& compiled)
{
    // The step points at literal and format without owning them, so it is valid only while
    // m_parsedStrs and m_formatStrs keep those strings; the functions that clear these lists clear
    // m_steps too. A negative token makes the closing step, which writes nothing but its literal.
    PatternStep step = {literal ? literal : "", 0, false, {}, kEndStep, token, 0, format, compiled};
    step.literalLength = static_cast<unsigned int>(std::strlen(step.literal));
    if (token < 0)
        return step;
    step.kind = kTokenStep;
    const bool intToken = token == krDBMFilenameTokens::kLevel || token == krDBMFilenameTokens::kCol ||
                          token == krDBMFilenameTokens::kRow;
    // LEVEL, COL and ROW, arithmetic on these three, and ROW_R get kinds of their own when the
    // format suits the fast int writer, and FILEFORMAT when it suits the fast text writer.
    // Everything else stays kTokenStep, which buildNameFromSteps sends through writeToken.
    if (intToken && compiled.isFastInt()) {
        step.kind = kIntStep;
        step.valueIndex = valueIndexOf(token);
    } else if (compiled.isFastInt() && (token == kArithmetic + krDBMFilenameTokens::kLevel ||
                                        token == kArithmetic + krDBMFilenameTokens::kCol ||
                                        token == kArithmetic + krDBMFilenameTokens::kRow)) {
        step.kind = kIntArithmeticStep;
        step.valueIndex = valueIndexOf(krDBMTokenExpression::valueTokenOf(token));
    } else if (token == krDBMFilenameTokens::kRowR && compiled.isFastInt()) {
        step.kind = kNorthRowStep;
    } else if (token == krDBMFilenameTokens::kFileFormat && compiled.isFastText()) {
        step.kind = kFileFormatStep;
    }
    return step;
}

// The parser puts at most one literal piece before each token, and may end
// with one; lists that do not have that shape get no steps.
void krDBMGridDataset::compileSteps()
{
    // An empty m_steps is the signal for prepareName to use buildNameFromLists, so each way out
    // that gives up has to leave it empty.
    m_steps.clear();
    const std::size_t numTokens = m_tokenEnums.size();
    if (m_formatStrs.size() != numTokens || m_compiledFormats.size() != numTokens)
        return;
    if (!zuTryReserve(m_steps, numTokens + 1))
        return;

    // The longest name the steps can build: every token text at its longest.
    std::size_t maxLength = 0;
    std::size_t token = 0;
    const char* literal = nullptr;
    for (const char* piece : m_parsedStrs) {
        if (piece && literal) {
            m_steps.clear();
            return;
        }
        if (piece) {
            literal = piece;
            continue;
        }
        if (token == numTokens) {
            m_steps.clear();
            return;
        }
        const PatternStep step =
            makeStep(literal, m_tokenEnums[token], m_formatStrs[token], m_compiledFormats[token]);
        append(m_steps, step);
        // A token's text has fewer than kTokenCapacity characters.
        std::size_t tokenLength = kTokenCapacity - 1;
        if ((step.kind == kIntStep || step.kind == kIntArithmeticStep || step.kind == kNorthRowStep) &&
            step.compiled.maxFastIntLength() < tokenLength)
            tokenLength = step.compiled.maxFastIntLength();
        if (step.kind == kNorthRowStep && tokenLength < 2)
            tokenLength = 2;  // "**"
        // For "tiles/", COL, "/", ROW, ".png" this adds up to 6 + 1 + 4 = 11 literal characters
        // (the last four through the closing step) plus the longest texts of the two tokens.
        maxLength += step.literalLength + tokenLength;
        literal = nullptr;
        ++token;
    }
    if (literal) {
        const PatternStep step = makeStep(literal, -1, nullptr, krDBMTokenFormat());
        append(m_steps, step);
        maxLength += step.literalLength;
    }
    if (m_steps.size() != token + (literal ? 1 : 0) || maxLength >= kPathCapacity) {
        // Memory ran out, or a name might not fit: the steps check no
        // piece, so names are built from the lists, which check each one.
        m_steps.clear();
        return;
    }

    // When even the longest name leaves room for a fixed-size copy past its
    // end, short literals need no check of their own.
    if (maxLength + kShortLiteral < kPathCapacity) {
        for (PatternStep& step : m_steps) {
            if (step.literalLength <= kShortLiteral) {
                std::memcpy(step.shortText, step.literal, step.literalLength);
                step.fixedCopy = true;
            }
        }
    }
}

void krDBMGridDataset::clearPattern()
{
    clearParsedStrs();
    clearFormatStrs();
    clearGridVariables();
}

void krDBMGridDataset::clearParsedStrs()
{
    for (char* piece : m_parsedStrs) {
        if (piece)
            zuAllocRef::free(piece, kAllocTag, __LINE__);
    }
    m_parsedStrs.clear();
    // m_steps points into the strings just freed, so it goes with them; the next name is built
    // from the lists or parsed anew.
    m_steps.clear();
}

void krDBMGridDataset::clearFormatStrs()
{
    for (char* format : m_formatStrs) {
        if (format)
            zuAllocRef::free(format, kAllocTag, __LINE__);
    }
    m_formatStrs.clear();
    m_compiledFormats.clear();
    m_steps.clear();
}

void krDBMGridDataset::clearGridVariables()
{
    m_tokenEnums.clear();
    m_steps.clear();
}

int krDBMGridDataset::getNumFilenameStrings()
{
    return static_cast<int>(m_parsedStrs.size());
}

const char* krDBMGridDataset::getFilenameParsedString(int index)
{
    // Null has two meanings here: the index is out of range, or the piece is the place of a token.
    if (index < 0 || static_cast<std::size_t>(index) >= m_parsedStrs.size())
        return nullptr;
    return m_parsedStrs[static_cast<std::size_t>(index)];
}

const char* krDBMGridDataset::getFilenameTokenFormat(int index)
{
    // The index counts tokens, not pieces: in the example of parsePattern, 0 is COL's "%03d" and 1
    // is ROW's "%d". getFilenameTokenEnum counts the same way.
    if (index < 0 || static_cast<std::size_t>(index) >= m_formatStrs.size())
        return nullptr;
    return m_formatStrs[static_cast<std::size_t>(index)];
}

int krDBMGridDataset::getFilenameTokenEnum(int index)
{
    if (index < 0 || static_cast<std::size_t>(index) >= m_tokenEnums.size())
        return -1;
    return m_tokenEnums[static_cast<std::size_t>(index)];
}

// ---------------------------------------------------------------------------
// Per-level transform

bool krDBMGridDataset::SetTransform(int level)
{
    // Prepares m_transform to map column and row of this level to coordinates. Returns false, with
    // the transform unchanged, when the level's dimensions cannot be had or there is no transform.
    // Without a coverage, the unit square at (0, 0) is divided among the tiles.
    int rows = 1;
    int columns = 1;
    if (getLevelDimensions(level, &rows, &columns) != 1 || !m_transform)
        return false;

    double originX = 0.0;
    double originY = 0.0;
    double extentX = 1.0;
    double extentY = 1.0;
    if (m_coverage) {
        originX = m_coverage->getOriginX();
        originY = m_coverage->getOriginY();
        extentX = m_coverage->getExtentX();
        extentY = m_coverage->getExtentY();

        const krCoordSys* coordSys = m_gridCoordSys.get();
        if (coordSys && coordSys->isProjected()) {
            // The far corner is taken from the projected origin and extent before originX and
            // originY are overwritten. Both corners are converted and the extent is measured again
            // between them, because coordinateValue treats what the transform yields as longitude
            // and latitude.
            zuVec3<double> farCorner(originX + extentX, originY + extentY, 0.0);
            zuVec3<double> origin(originX, originY, 0.0);
            coordSys->toGeodetic(origin, nullptr);
            originX = origin[0];
            originY = origin[1];
            coordSys->toGeodetic(farCorner, nullptr);
            extentX = farCorner[0] - originX;
            extentY = farCorner[1] - originY;
        }
    }

    // A coverage with origin (-180, -90) and extent 360 by 180, cut into 4 columns and 2 rows,
    // gives steps of 90 by 90.
    double stepX = extentX / static_cast<double>(columns);
    double stepY = extentY / static_cast<double>(rows);
    if (stepX < 0.0)
        stepX = 1.0;
    if (stepY < 0.0)
        stepY = 1.0;
    m_transform->Set(originX, originY, stepX, stepY, 0.0);
    return true;
}

// ---------------------------------------------------------------------------
// Tile filename resolution

int krDBMGridDataset::getFilename(int level, int col, int row, char* out)
{
    // This overload has no size to check against, so out must hold at least kPathCapacity
    // characters.
    return getFilename(level, col, row, out, kPathCapacity);
}

int krDBMGridDataset::getFilename(int level, int col, int row, char* out, unsigned int outSize)
{
    // Returns KR_SUCCESS at the first candidate that exists. When none does, out holds the path
    // tried last, the one in volume and root path, or an empty text when that path does not fit;
    // the probe in configure relies on this. When no name can be built, out is not touched.
    if (!out || outSize == 0)
        return KR_FAILURE;
    char name[kPathCapacity];
    const std::size_t nameLength = prepareName(level, col, row, name);
    if (nameLength == 0)
        return KR_FAILURE;

    // One call site for checkFilename, so that it can be inlined.
    for (int i = 0; i <= lxGridDataset::kNumSearchDirectories; ++i) {
        const char* head;
        std::size_t headLength;
        const char* tail;
        std::size_t tailLength;
        if (!candidateDirectory(i, head, headLength, tail, tailLength))
            continue;
        if (checkFilename(out, outSize, head, headLength, tail, tailLength, name, nameLength) == KR_SUCCESS)
            return KR_SUCCESS;
    }
    return KR_FAILURE;
}

int krDBMGridDataset::getCandidatePath(int level, int col, int row, int index, char* out, unsigned int outSize)
{
    // Builds a path without asking whether the file exists. out is untouched when no name can be
    // built or index is past the last candidate, and empty when the path does not fit;
    // probeSparingly tells the cases apart by this.
    if (!out || outSize == 0 || index < 0)
        return KR_FAILURE;
    char name[kPathCapacity];
    const std::size_t nameLength = prepareName(level, col, row, name);
    if (nameLength == 0)
        return KR_FAILURE;

    const char* head;
    std::size_t headLength;
    const char* tail;
    std::size_t tailLength;
    if (!candidateAt(index, head, headLength, tail, tailLength))
        return KR_FAILURE;
    return joinPath(out, outSize, head, headLength, tail, tailLength, name, nameLength) != 0 ? KR_SUCCESS
                                                                                             : KR_FAILURE;
}

int krDBMGridDataset::getCandidateDirectory(int index, char* out, unsigned int outSize) const
{
    if (!out || outSize == 0 || index < 0 || !m_lxGridDataset)
        return KR_FAILURE;
    const char* head;
    std::size_t headLength;
    const char* tail;
    std::size_t tailLength;
    if (!candidateAt(index, head, headLength, tail, tailLength))
        return KR_FAILURE;
    // joinPath returns 0 both for an empty path and for one that does not fit, so the empty
    // directory is answered here. Any other directory comes back with a separator at its end:
    // "/data" gives "/data/".
    if (headLength + tailLength == 0) {
        out[0] = '\0';
        return KR_SUCCESS;
    }
    return joinPath(out, outSize, head, headLength, tail, tailLength, "", 0) != 0 ? KR_SUCCESS : KR_FAILURE;
}

bool krDBMGridDataset::candidateAt(int candidate, const char*& head, std::size_t& headLength, const char*& tail,
                                   std::size_t& tailLength) const
{
    // Empty search directories are not counted: with search directories "", "/b" and "", candidate
    // 0 is "/b", candidate 1 is volume and root path, and 2 is past the end.
    int tried = 0;
    for (int i = 0; i <= lxGridDataset::kNumSearchDirectories; ++i) {
        if (candidateDirectory(i, head, headLength, tail, tailLength) && tried++ == candidate)
            return true;
    }
    return false;
}

bool krDBMGridDataset::namePattern(krDBMNamePattern& pattern)
{
    // The pattern borrows pointers to the elements of this object's lists, so it holds only until
    // they are parsed, cleared or assigned again. A pattern without tokens gets null token arrays,
    // since there is no first element to point at.
    if (m_parsedStrs.empty())
        ParseNameFormat();
    const std::size_t numTokens = m_tokenEnums.size();
    if (m_parsedStrs.empty() || m_formatStrs.size() != numTokens || m_compiledFormats.size() != numTokens)
        return false;
    pattern.pieces = &m_parsedStrs[0];
    pattern.numPieces = m_parsedStrs.size();
    pattern.formats = numTokens > 0 ? &m_formatStrs[0] : nullptr;
    pattern.tokens = numTokens > 0 ? &m_tokenEnums[0] : nullptr;
    pattern.compiled = numTokens > 0 ? &m_compiledFormats[0] : nullptr;
    pattern.numTokens = numTokens;
    return true;
}

bool krDBMGridDataset::isFilenamePatternInvertible()
{
    krDBMNamePattern pattern;
    if (!m_levelList || !m_lxGridDataset || !getLxDataset() || !namePattern(pattern))
        return false;
    int maxRows = 0;
    int maxColumns = 0;
    getMaxDimensions(&maxRows, &maxColumns);
    return krDBMNameReader::isInvertible(pattern, getFirstLevel(), getNumLevels(), maxRows, maxColumns);
}

int krDBMGridDataset::getTileAddress(const char* name, int* level, int* col, int* row, int* result)
{
    // The grid as the reader asks about it; names are built as getFilename
    // builds them.
    struct ReaderGrid {
        static krDBMGridDataset& of(void* context) { return *static_cast<krDBMGridDataset*>(context); }
        static bool levelDimensions(void* context, int level, int& rows, int& columns)
        {
            return of(context).getLevelDimensions(level, &rows, &columns) == 1;
        }
        static const char* levelName(void* context, int entry)
        {
            const lxLevelList* levels = of(context).m_levelList;
            const lxLevel* record = entry < levels->getNumLevels() ? levels->getLevel(entry) : nullptr;
            return record ? record->getName() : nullptr;
        }
        static const char* tokenText(void* context, int token)
        {
            krDBMGridDataset& dataset = of(context);
            if (token == krDBMFilenameTokens::kDsName)
                return dataset.getDatasetName();
            if (token == krDBMFilenameTokens::kDsTitle)
                return dataset.getDatasetTitle();
            return dataset.m_lxGridDataset->fileFormat().c_pstr();
        }
        static std::size_t buildName(void* context, int level, int col, int row, char* name)
        {
            // name must have room for kPathCapacity characters. prepareName may move the cached
            // level and transform to the level asked for, so reading an address can change that
            // state.
            return of(context).prepareName(level, col, row, name);
        }
    };

    int ignored = 0;
    // why refers either to the caller's result or to a local that is dropped, so the code below
    // sets it without testing for null. It is set ahead of each check to the reason that check
    // would give, so an early return leaves the right one.
    int& why = result ? *result : ignored;
    why = kAddressNoMatch;
    if (!name || !level || !col || !row)
        return KR_FAILURE;
    why = kAddressNotConfigured;
    krDBMNamePattern pattern;
    // A pattern that cannot be parsed is reported as not configured too. The pointers in pattern
    // stay valid across isFilenamePatternInvertible below: its own namePattern call finds the
    // pieces present and does not parse again.
    if (!m_levelList || !m_lxGridDataset || !getLxDataset() || !namePattern(pattern))
        return KR_FAILURE;
    why = kAddressNotInvertible;
    if (!isFilenamePatternInvertible())
        return KR_FAILURE;

    const krDBMNameReader::Grid grid = {this,
                                         getFirstLevel(),
                                         getNumLevels(),
                                         &ReaderGrid::levelDimensions,
                                         &ReaderGrid::levelName,
                                         &ReaderGrid::tokenText,
                                         &ReaderGrid::buildName};
    switch (krDBMNameReader::read(pattern, grid, name, std::strlen(name), *level, *col, *row)) {
    case krDBMNameReader::kFound:
        why = kAddressFound;
        return KR_SUCCESS;
    case krDBMNameReader::kOutsideGrid:
        why = kAddressOutsideGrid;
        return KR_FAILURE;
    case krDBMNameReader::kNotInvertible:
        why = kAddressNotInvertible;
        return KR_FAILURE;
    default:
        why = kAddressNoMatch;
        return KR_FAILURE;
    }
}

// What getFilename and getCandidatePath do before the directories: the
// parse on first use, the checks, the transform on a change of level, and
// the name.
inline std::size_t krDBMGridDataset::prepareName(int level, int col, int row, char* name)
{
    if (m_parsedStrs.empty())
        ParseNameFormat();
    // Returning 0 here stops the callers before candidateDirectory, which reads the record without
    // a test; the name builders likewise rely on m_levelList and m_lxGridDataset being set.
    if (!m_levelList || !m_lxGridDataset || !getLxDataset())
        return 0;

    // m_hasCurrentLevel is needed besides the number because -1, the initial value of
    // m_currentLevel, could also be asked for. While the level stays the same the transform is
    // reused, so a run of tiles in one level sets it once.
    if (!m_hasCurrentLevel || level != m_currentLevel) {
        m_currentLevel = level;
        m_hasCurrentLevel = true;
        SetTransform(level);
    }
    return m_steps.empty() ? buildNameFromLists(level, col, row, name) : buildNameFromSteps(level, col, row, name);
}

// The three search directories, then volume + root path, all read again on
// every call: the record may change them.
inline bool krDBMGridDataset::candidateDirectory(int index, const char*& head, std::size_t& headLength,
                                                 const char*& tail, std::size_t& tailLength) const
{
    if (index < lxGridDataset::kNumSearchDirectories) {
        const zuString& directory = m_lxGridDataset->searchDirectory(index);
        head = directory.c_str();
        headLength = directory.length();
        tail = "";
        tailLength = 0;
        // The pointers lead into the record's own strings, so they are to be used before the
        // record changes.
        return headLength != 0;
    }
    head = getVolume();
    headLength = std::strlen(head);
    tail = getRootPath();
    tailLength = std::strlen(tail);
    return true;
}

// Each piece is written straight into the name. The steps exist only when
// the longest name they can build fits the buffer, so no piece is checked
// against the room left; a token's text still ends the build when it does
// not fit in fewer than kTokenCapacity characters. The first level and the
// number of levels are read only for the tokens that use them. Inline: its
// one caller is prepareName, and the call's own cost counts on getFilename's
// path.
inline std::size_t krDBMGridDataset::buildNameFromSteps(int level, int col, int row, char* name) const
{
    const int intValues[] = {level, col, row};
    char* p = name;
    bool levelsRead = false;
    int firstLevel = 0;
    int numLevels = 0;
    bool northRowRead = false;
    bool northRowKnown = false;
    long long northRowValue = 0;
    for (const PatternStep& step : m_steps) {
        if (step.fixedCopy) {
            // What lies past the piece is written over by the next piece or
            // the terminator.
            std::memcpy(p, step.shortText, kShortLiteral);
        } else {
            std::memcpy(p, step.literal, step.literalLength);
        }
        p += step.literalLength;

        int written = 0;
        if (step.kind == kIntStep) {
            written = step.compiled.writeFastInt(step.format, intValues[step.valueIndex], p, kTokenCapacity);
        } else if (step.kind == kIntArithmeticStep) {
            const long long value = step.compiled.getExpression().apply(intValues[step.valueIndex]);
            // The result is held in a long long, so one too large for an int is seen here and
            // written as "**" instead of being cut down.
            written = value >= INT_MIN && value <= INT_MAX
                ? step.compiled.writeFastInt(step.format, static_cast<int>(value), p, kTokenCapacity)
                : writeStars(p, kTokenCapacity);
        } else if (step.kind == kNorthRowStep) {
            // Read once per name, whatever the number of "ROW_R" steps.
            if (!northRowRead) {
                northRowKnown = northRow(level, row, northRowValue) && northRowValue >= INT_MIN &&
                                northRowValue <= INT_MAX;
                northRowRead = true;
            }
            written = northRowKnown
                ? step.compiled.writeFastInt(step.format, static_cast<int>(northRowValue), p, kTokenCapacity)
                : writeStars(p, kTokenCapacity);
        } else if (step.kind == kFileFormatStep) {
            // The record's text is read on every call: it may change.
            const zuString& fileFormat = m_lxGridDataset->fileFormat();
            written = step.compiled.writeFastText(step.format, fileFormat.c_str(), fileFormat.length(), p,
                                                  kTokenCapacity);
        } else if (step.kind == kTokenStep) {
            if (!levelsRead) {
                firstLevel = getFirstLevel();
                numLevels = getNumLevels();
                levelsRead = true;
            }
            written = writeToken(step.token, step.format, step.compiled, level, col, row, firstLevel, numLevels,
                                 p, kTokenCapacity);
        }
        if (written < 0)
            return 0;
        p += written;
    }
    *p = '\0';
    return static_cast<std::size_t>(p - name);
}

// As above, for lists whose steps could not be built; the token lists are
// indexed with bounds checks, since they may have been cleared apart.
std::size_t krDBMGridDataset::buildNameFromLists(int level, int col, int row, char* name) const
{
    const int firstLevel = getFirstLevel();
    const int numLevels = getNumLevels();
    char* p = name;
    char* const last = name + (kPathCapacity - 1);
    std::size_t token = 0;
    for (const char* piece : m_parsedStrs) {
        if (piece) {
            for (; *piece != '\0'; ++piece) {
                if (p == last)
                    return 0;
                *p++ = *piece;
            }
            continue;
        }
        if (token >= m_tokenEnums.size() || token >= m_formatStrs.size() || token >= m_compiledFormats.size())
            return 0;
        // The capacity given to writeToken includes its terminator, hence the + 1: with 5
        // characters left it is 6, or kTokenCapacity if that is smaller. With none left it is 1,
        // which only an empty text fits.
        const std::size_t room = static_cast<std::size_t>(last - p);
        const unsigned int capacity = room + 1 < kTokenCapacity ? static_cast<unsigned int>(room + 1)
                                                                : kTokenCapacity;
        const int written = writeToken(m_tokenEnums[token], m_formatStrs[token], m_compiledFormats[token], level,
                                       col, row, firstLevel, numLevels, p, capacity);
        ++token;
        if (written < 0)
            return 0;
        p += written;
    }
    *p = '\0';
    return static_cast<std::size_t>(p - name);
}

inline std::size_t krDBMGridDataset::joinPath(char* out, unsigned int outSize, const char* dirHead,
                                              std::size_t headLength, const char* dirTail, std::size_t tailLength,
                                              const char* name, std::size_t nameLength)
{
    const std::size_t directoryLength = headLength + tailLength;
    char last = '\0';
    // The separator depends on the last character of head and tail taken together: "/data" and
    // "/tiles" with name "0/1.png" give 11 + 1 + 7 = 19 characters, "/data/tiles/0/1.png", and
    // need an outSize of 20. An empty directory gets none, since a slash would turn the name into
    // a path from the root.
    if (tailLength > 0)
        last = dirTail[tailLength - 1];
    else if (headLength > 0)
        last = dirHead[headLength - 1];
    const bool separator = directoryLength > 0 && last != '/' && last != '\\';
    const std::size_t pathLength = directoryLength + (separator ? 1 : 0) + nameLength;

    if (pathLength >= outSize) {
        out[0] = '\0';
        return 0;
    }

    char* p = out;
    std::memcpy(p, dirHead, headLength);
    p += headLength;
    if (tailLength > 0) {
        std::memcpy(p, dirTail, tailLength);
        p += tailLength;
    }
    if (separator)
        *p++ = '/';
    std::memcpy(p, name, nameLength + 1);
    char* const end = out + pathLength;
    // Backslashes are replaced in the joined path, so those from the volume, the search
    // directories and the pattern are all covered, and the record's texts stay unchanged.
    for (char* b = static_cast<char*>(std::memchr(out, '\\', pathLength)); b;
         b = static_cast<char*>(std::memchr(b + 1, '\\', static_cast<std::size_t>(end - (b + 1)))))
        *b = '/';
    return pathLength;
}

inline int krDBMGridDataset::checkFilename(char* out, unsigned int outSize, const char* dirHead,
                                           std::size_t headLength, const char* dirTail, std::size_t tailLength,
                                           const char* name, std::size_t nameLength)
{
    if (joinPath(out, outSize, dirHead, headLength, dirTail, tailLength, name, nameLength) == 0) {
        zuNotify::print(zuNotify::kNotice, nullptr,
                        "Path of file %s in directory %s%s does not fit in %u characters", name,
                        dirHead, dirTail, outSize);
        return KR_FAILURE;
    }
    if (pathExists(out))
        return KR_SUCCESS;
    zuNotify::print(zuNotify::kNotice, nullptr, "File %s not found", out);
    return KR_FAILURE;
}

int krDBMGridDataset::writeToken(int token, const char* format, const krDBMTokenFormat& compiled, int level,
                                 int col, int row, int firstLevel, int numLevels, char* out,
                                 unsigned int outSize) const
{
    // The form was compiled for the token's kind.
    if (compiled.isText()) {
        const char* value = "";
        char quadkey[krDBMTokenExpression::kMaxQuadkeyDigits + 1];
        if (token == krDBMFilenameTokens::kLevelName) {
            // The level list is indexed from 0, the level numbers from firstLevel: with a first
            // level of 3, level 5 is entry 2. The difference is formed in long long, so extreme
            // level numbers do not overflow, and a level outside the list gives an empty text.
            const long long entry = static_cast<long long>(level) - firstLevel;
            const lxLevel* levelRecord = entry >= 0 && entry < m_levelList->getNumLevels()
                ? m_levelList->getLevel(static_cast<int>(entry))
                : nullptr;
            const char* levelName = levelRecord ? levelRecord->getName() : nullptr;
            value = levelName ? levelName : "";
        } else if (token == krDBMFilenameTokens::kDsName) {
            value = getDatasetName();
        } else if (token == krDBMFilenameTokens::kDsTitle) {
            value = getDatasetTitle();
        } else if (token == krDBMFilenameTokens::kFileFormat) {
            value = m_lxGridDataset->fileFormat().c_pstr();
        } else if (token == krDBMFilenameTokens::kQuadkey || token == krDBMFilenameTokens::kQuadkeyR) {
            long long quadRow = row;
            if (token == krDBMFilenameTokens::kQuadkeyR && !northRow(level, row, quadRow))
                return writeStars(out, outSize);
            if (!krDBMTokenExpression::writeQuadkey(level, col, quadRow, quadkey))
                return writeStars(out, outSize);
            value = quadkey;
        }
        return compiled.writeText(format, value, out, outSize);
    }

    long long value = 0;
    bool known = true;
    switch (krDBMTokenExpression::valueTokenOf(token)) {
    case krDBMFilenameTokens::kLevel:
        value = level;
        break;
    case krDBMFilenameTokens::kNumTexelsX:
    case krDBMFilenameTokens::kNumTexelsY:
        // Two to the power of the level: level 9 gives 512. Levels outside 0 to 30 give 0, because
        // the result would leave the int range or, for a negative level, the shift would be
        // undefined.
        value = level >= 0 && level <= kMaxTexelShift ? 1LL << level : 0;
        break;
    case krDBMFilenameTokens::kCol:
        value = col;
        break;
    case krDBMFilenameTokens::kRow:
        value = row;
        break;
    case krDBMFilenameTokens::kLevelR:
        // The level counted back from the last one: with first level 0 and 5 levels, level 1 gives
        // 0 + 5 - 1 - 1 = 3 and level 4 gives 0.
        value = static_cast<long long>(firstLevel) + numLevels - level - 1;
        break;
    case krDBMFilenameTokens::kRowR:
        known = northRow(level, row, value);
        break;
    default:
        known = krDBMFilenameTokens::isCoordinate(token) && coordinateValue(token, col, row, value);
        break;
    }
    // The arithmetic comes before the range test, because it can carry an int out of range or
    // bring a larger value back into it.
    if (known && token >= kArithmetic)
        value = compiled.getExpression().apply(value);
    if (!known || value < INT_MIN || value > INT_MAX)
        return writeStars(out, outSize);
    return compiled.writeInt(format, static_cast<int>(value), out, outSize);
}

// "ROW_R", the row counted from the north edge: the level's number of rows
// - 1 - row; false when the level has no entry.
bool krDBMGridDataset::northRow(int level, int row, long long& value) const
{
    int rows = 1;
    int columns = 1;
    if (getLevelDimensions(level, &rows, &columns) != 1)
        return false;
    // With 4 rows, row 0 gives 3 and row 3 gives 0. A row outside the level is not refused: row 5
    // gives -2. The long long keeps the subtraction from overflowing.
    value = static_cast<long long>(rows) - 1 - row;
    return true;
}

// The value of a coordinate token for the tile; false when it has none.
bool krDBMGridDataset::coordinateValue(int token, int col, int row, long long& value) const
{
    // The transform must already be set for the tile's level, which prepareName sees to before a
    // name is built; that is why no level is passed here.
    if (!m_coverage || !m_transform)
        return false;
    double longitude = 0.0;
    double latitude = 0.0;
    m_transform->TransformTo(static_cast<double>(col), static_cast<double>(row), longitude, latitude);
    const double angle = isLongitudeToken(token) ? longitude : latitude;

    if (token == krDBMFilenameTokens::kSwLatDeg || token == krDBMFilenameTokens::kSwLonDeg) {
        // Rounds down and then drops the sign: -122.5 becomes -123 and is written as 123, while
        // 122.5 becomes 122. The token alone thus does not tell west from east or south from
        // north.
        const double floored = std::floor(angle);
        if (!truncatesToInt(floored))
            return false;
        value = absolute(static_cast<long long>(floored));
        return true;
    }

    if (!truncatesToInt(angle))
        return false;
    int degrees = 0;
    int minutes = 0;
    double seconds = 0.0;
    if (!GxGeoAngle(angle).GetDMS(degrees, minutes, seconds) || !truncatesToInt(seconds))
        return false;
    const long long wholeSeconds = static_cast<long long>(seconds);

    switch (token) {
    case krDBMFilenameTokens::kLonDeg:
    case krDBMFilenameTokens::kLatDeg:
        value = absolute(degrees);
        return true;
    case krDBMFilenameTokens::kLonMin:
    case krDBMFilenameTokens::kLatMin:
        value = minutes;
        return true;
    case krDBMFilenameTokens::kLonSec:
    case krDBMFilenameTokens::kLatSec:
        value = wholeSeconds;
        return true;
    default:
        // LONSEC10 and LATSEC10 end here, as tenths of a second that are cut and not rounded:
        // 12.75 seconds leave 0.75 after the whole 12, times 10 is 7.5, so the value is 7.
        value = static_cast<long long>((seconds - static_cast<double>(wholeSeconds)) * 10.0);
        return true;
    }
}

// ---------------------------------------------------------------------------
// Tile geometry queries

int krDBMGridDataset::getFirstLevel() const
{
    return m_lxGridDataset ? m_lxGridDataset->getFirstLevel() : 0;
}

int krDBMGridDataset::getLastLevel() const
{
    // -1, together with the first level 0 above, makes a loop from first to last level run zero
    // times while no record is attached.
    return m_lxGridDataset ? m_lxGridDataset->getLastLevel() : -1;
}

int krDBMGridDataset::getNumLevels() const
{
    return m_lxGridDataset ? m_lxGridDataset->getNumLevels() : 0;
}

bool krDBMGridDataset::levelExists(int level) const
{
    return m_lxGridDataset && m_lxGridDataset->levelExists(level);
}

bool krDBMGridDataset::cellExists(int level, int column, int row) const
{
    return m_lxGridDataset && m_lxGridDataset->cellExists(level, column, row);
}

void krDBMGridDataset::getGridExtents(zuVec2<double>* min, zuVec2<double>* max) const
{
    if (m_lxGridDataset)
        m_lxGridDataset->getGridExtents(min, max);
}

int krDBMGridDataset::getTileExtents(int level, int column, int row, zuVec2<double>* min,
                                     zuVec2<double>* max) const
{
    // Without a record the result is KR_FAILURE and neither min nor max is written.
    return m_lxGridDataset ? m_lxGridDataset->getTileExtents(level, column, row, min, max) : KR_FAILURE;
}

int krDBMGridDataset::getTileCenter(int level, int column, int row, zuVec2<double>* center) const
{
    return m_lxGridDataset ? m_lxGridDataset->getTileCenter(level, column, row, center) : KR_FAILURE;
}

int krDBMGridDataset::getLevelSubdivisions(int level, int* subdivisionsX, int* subdivisionsY) const
{
    return m_lxGridDataset ? m_lxGridDataset->getLevelSubdivisions(level, subdivisionsX, subdivisionsY)
                           : KR_FAILURE;
}

int krDBMGridDataset::getLevelDimensions(int level, int* rows, int* columns) const
{
    // Rows come before columns here and in getMaxDimensions, while the queries that take a tile's
    // address put the column first.
    return m_lxGridDataset ? m_lxGridDataset->getLevelDimensions(level, rows, columns) : KR_FAILURE;
}

void krDBMGridDataset::getMaxDimensions(int* rows, int* columns) const
{
    if (m_lxGridDataset)
        m_lxGridDataset->getMaxDimensions(rows, columns);
}

int krDBMGridDataset::getParentTile(int level, int column, int row, int* parentColumn,
                                    int* parentRow) const
{
    return m_lxGridDataset ? m_lxGridDataset->getParentTile(level, column, row, parentColumn, parentRow)
                           : KR_FAILURE;
}

bool krDBMGridDataset::getClosestTile(int level, const zuVec2<double>& point, int* column, int* row) const
{
    // False, with column and row unwritten, when there is no record.
    return m_lxGridDataset && m_lxGridDataset->getClosestTile(level, point, column, row);
}
