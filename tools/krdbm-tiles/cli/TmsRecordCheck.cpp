/*
 * Tries out a freshly made record by loading it just as a user's record would be, and words each
 * refusal in terms of the document it was made from. run writes the text to a temporary file,
 * collects the module's error notices, opens a session on the file and checks first the
 * configuration and then the tile names. Loader errors are traced from the record's field back to
 * the document's element by placeOf. The notice handler and threshold are process-wide state,
 * borrowed for the length of the check and then given back.
 */
#include "TmsRecordCheck.h"
#include "io/InterruptCleanup.h"
#include "NoticePrinter.h"
#include "session/DatasetLookup.h"
#include "session/HostGridDataset.h"
#include "session/TileSession.h"
#include "TilesError.h"
#include "zuNotify.h"

#include <fcntl.h>
#include <sys/stat.h>
#ifdef _WIN32
#include <io.h>
#include <process.h>
#else
#include <unistd.h>
#endif

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>

namespace tiles {

namespace {

// The record in a file of its own in the temporary folder, for the loader,
// which reads files; removed when the object goes or on an interrupt.
class TemporaryRecord {
public:
    explicit TemporaryRecord(const std::string& text)
    {
        std::error_code error;
        const std::filesystem::path folder = std::filesystem::temp_directory_path(error);
        if (error)
            throw Error("no temporary folder to check the record in (" + error.message() + ")");
        // O_EXCL makes the open fail if the name is already there, so another file is never
        // overwritten.
        int flags = O_WRONLY | O_CREAT | O_EXCL;
#ifdef O_BINARY
        // Keeps Windows from turning each "\n" into "\r\n" on the way to the file.
        flags |= O_BINARY;
#endif
#ifdef O_CLOEXEC
        flags |= O_CLOEXEC;
#endif
        int file = -1;
        // Only a name already taken leads to another attempt, with the next number from 0 to 99;
        // any other error would meet the next name too and ends the loop at once.
        for (int attempt = 0; file < 0 && attempt < 100; ++attempt) {
            m_path = (folder / ("krdbm-tiles-import-" + std::to_string(::getpid()) + "-" + std::to_string(attempt) +
                                ".json"))
                         .string();
            file = ::open(m_path.c_str(), flags, 0600);
            if (file < 0 && errno != EEXIST)
                break;
        }
        if (file < 0)
            throw Error(m_path + ": cannot create the file to check the record in (" + std::strerror(errno) + ")");
        // Registered only once the file has been created here, so an interrupt cannot delete a
        // file of the same name that belongs to someone else.
        m_slot = InterruptCleanup::addFile(m_path.c_str());
        std::size_t written = 0;
        while (written < text.size()) {
            // A write may take only part of the text, so the loop goes on from the bytes already
            // written; an interrupted call is simply repeated.
            const auto got = ::write(file, text.data() + written, static_cast<unsigned>(text.size() - written));
            if (got < 0 && errno == EINTR)
                continue;
            if (got <= 0) {
                // Read before close and remove, either of which may change errno.
                const std::string reason = std::strerror(errno);
                ::close(file);
                // A constructor that throws gets no destructor call, so the file has to be removed
                // here.
                remove();
                throw Error(m_path + ": cannot write the file to check the record in (" + reason + ")");
            }
            written += static_cast<std::size_t>(got);
        }
        ::close(file);
    }
    ~TemporaryRecord() { remove(); }
    TemporaryRecord(const TemporaryRecord&) = delete;
    TemporaryRecord& operator=(const TemporaryRecord&) = delete;

    const std::string& path() const { return m_path; }

private:
    void remove()
    {
        if (m_path.empty())
            return;
        // The file goes before its slot is given up, so that it stays registered for as long as it
        // exists.
        std::remove(m_path.c_str());
        if (m_slot >= 0)
            InterruptCleanup::removeFile(m_slot);
        m_path.clear();
    }

    std::string m_path;
    int m_slot = -1;
};

// Takes the module's error notices while it lives, whatever the threshold
// the user chose, and then gives the notices back to the printer.
class NoticeCollector {
public:
    // The user's threshold is saved in the initializer, before the body replaces it. The handler
    // receives `this`, so the object must stay where it is, which is why copying is ruled out.
    NoticeCollector() : m_threshold(zuNotify::getThreshold())
    {
        zuNotify::setThreshold(zuNotify::kError);
        zuNotify::setHandler(&NoticeCollector::collect, this);
    }
    ~NoticeCollector()
    {
        // The printer takes over before m_text is destroyed; a notice arriving later would
        // otherwise be written into a dead object.
        NoticePrinter::install();
        zuNotify::setThreshold(m_threshold);
    }
    NoticeCollector(const NoticeCollector&) = delete;
    NoticeCollector& operator=(const NoticeCollector&) = delete;

    const std::string& text() const { return m_text; }

private:
    static void collect(int, const char* text, void* context)
    {
        std::string& collected = static_cast<NoticeCollector*>(context)->m_text;
        // Two notices "a" and "b" become "a; b".
        collected += (collected.empty() ? "" : "; ") + std::string(text);
    }

    int m_threshold;
    std::string m_text;
};

const char* const kFolder = "the document's folder";

// The part of the document each field of the record comes from, the more
// particular fields first.
struct FieldSource {
    const char* field;
    const char* place;
};
// placeOf chooses by the length of the match, so the order of the rows does not affect the result.
// A field without a row falls back to a row for a parent field, or to "TileMap".
const FieldSource kFieldSources[] = {
    {"database", "the document's folder name"},
    {"datasets[0].name", "the document's folder name"},
    {"datasets[0].title", "TileMap/Title"},
    {"datasets[0].rootPath", kFolder},
    {"datasets[0].fileFormat", "TileMap/TileFormat/@extension"},
    {"datasets[0].pattern", "TileMap/TileFormat/@extension"},
    {"datasets[0].coordSys", "TileMap/SRS"},
    {"datasets[0].coverage.coordSys", "TileMap/SRS"},
    {"datasets[0].coverage", "TileMap/TileSets"},
    {"datasets[0].firstLevel", "TileMap/TileSets"},
    {"datasets[0].levels", "TileMap/TileSets"},
    {"datasets[0].dataExtent", "TileMap/BoundingBox"},
};

// The document's place behind a loader error ("<path>: <field>: <problem>"
// without the path), by the longest field that begins it.
std::string placeOf(const std::string& problem)
{
    std::string place = "TileMap";
    std::size_t matched = 0;
    for (const FieldSource& source : kFieldSources) {
        const std::size_t length = std::strlen(source.field);
        // The field must end where the problem's text ends or before ".", "[" or ":", so that
        // "datasets[0].name" does not match a longer word that merely starts the same way.
        const bool begins = problem.compare(0, length, source.field) == 0 &&
                            (problem.size() == length || std::strchr(".[:", problem[length]));
        // For "datasets[0].coverage.coordSys: ..." both the 20 characters of
        // "datasets[0].coverage" and the 29 of the full field match; the longer one wins and gives
        // "TileMap/SRS".
        if (begins && length > matched) {
            place = source.place;
            matched = length;
        }
    }
    return place;
}

[[noreturn]] void refuse(const std::string& source, const std::string& place, const std::string& problem)
{
    throw Error(source + ": " + place + ": " + problem);
}

// The files the import read as tiles are tiles of the record to the module too.
void checkTileNames(const TileSession& session, const std::vector<std::string>& tileNames, const std::string& source)
{
    HostGridDataset& dataset = session.dataset(0);
    // The list is empty when the document is trusted, and then nothing is checked here. The first
    // name that the module does not read as a tile ends the import.
    for (const std::string& name : tileNames) {
        int level = 0;
        int column = 0;
        int row = 0;
        int why = krDBMGridDataset::kAddressNoMatch;
        if (dataset.getTileAddress(name.c_str(), &level, &column, &row, &why) == KR_SUCCESS)
            continue;
        // The address is quoted only for kAddressOutsideGrid; for a name the pattern does not
        // build there is none to show.
        refuse(source, kFolder,
               "the module reads the file " + name + " as no tile of the record made from it (" +
                   (why == krDBMGridDataset::kAddressOutsideGrid
                        ? "the address (" + std::to_string(level) + ", " + std::to_string(column) + ", " +
                              std::to_string(row) + ") is outside the grid"
                        : "its pattern builds no such name") +
                   ")");
    }
}

void checkConfigured(const TileSession& session, const NoticeCollector& notices, const std::string& source)
{
    HostGridDataset& dataset = session.dataset(0);
    if (!session.preConfigureSucceeded(0)) {
        // The collected notices say more than the dataset's general reason, which is used only
        // when there are none.
        const std::string why = notices.text().empty() ? dataset.notConfiguredReason() : notices.text();
        // The place is picked by words in the message: a change to the module's "coordinate
        // system" wording would move the blame from the SRS element to the folder.
        refuse(source, why.find("coordinate system") != std::string::npos ? "TileMap/SRS" : kFolder,
               "the module cannot configure the dataset of the record made from it (" + why + ")");
    }
    // The module cuts the root path's last part when the tiles' paths begin
    // with it; in the TMS layout it is the folder the level folders are in.
    if (session.givenRootPath(0) != dataset.getRootPath())
        refuse(source, kFolder + std::string(", ") + session.givenRootPath(0),
               "the module would cut its name from the root path, as the first tile's path begins with it, and "
               "look for the tiles in " + std::string(dataset.getRootPath()));
    // Goes through every level, since one level may lack a usable name while the others have one.
    // An empty path counts against the record only when the tile was really looked for.
    for (int level = dataset.getFirstLevel(); level <= dataset.getLastLevel(); ++level) {
        const DatasetLookup::Tile tile = DatasetLookup::firstTile(dataset, level);
        if (tile.lookedFor && tile.path.empty())
            refuse(source, kFolder, "the module " + dataset.noNameText("(" + std::to_string(level) + ", 0, 0)"));
    }
}

}  // namespace

void TmsRecordCheck::run(const std::string& recordText, const std::string& source, const std::string& modulePath,
                         const std::vector<std::string>& tileNames)
{
    // The order of these objects matters: the session inside the try block goes first, then the
    // collector, and the file last, so notices are collected for the session's whole life and its
    // file outlasts it.
    const TemporaryRecord record(recordText);
    const NoticeCollector notices;
    try {
        const TileSession session(record.path(), modulePath);
        // Before the tile names, so that an unconfigured dataset is reported with its own reason
        // and not as a name that fails to match.
        checkConfigured(session, notices, source);
        checkTileNames(session, tileNames, source);
    } catch (const Error& error) {
        const std::string message = error.what();
        const std::string prefix = record.path() + ": ";
        // Only errors that start with the temporary file's path come from loading it. Those thrown
        // by the checks already start with `source` and pass through unchanged.
        if (message.compare(0, prefix.size(), prefix) != 0)
            throw;
        // Drops the temporary path, which means nothing to the user, and leaves the text starting
        // with the field, as placeOf expects.
        const std::string problem = message.substr(prefix.size());
        refuse(source, placeOf(problem), "the record made from it would not load: " + problem);
    }
}

}  // namespace tiles
