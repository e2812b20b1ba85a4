// Arbitrary bytes as a record file: lxRecordFile::load gives either a clear
// error (one line, naming the file, cut to the caller's buffer, nothing left
// alive) or complete records (a named database, at least one grid, each with
// its name, layout, pattern, levels and coverage), never a crash. Records
// hold all of the file's texts: a file that loads has no NUL byte, no text
// holding U+0000, and its names, titles, patterns and file formats reach
// the records whole.
#include "fuzzcheck.h"
#include "lxDatabase.h"
#include "lxGridDataset.h"
#include "lxLayout.h"
#include "lxLevelList.h"
#include "lxRecordFile.h"
#include "zuTesting.h"

#include <nlohmann/json.hpp>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

const std::size_t kGuard = 16;

std::string g_path;

void removeRecordFile()
{
    std::remove(g_path.c_str());
}

void writeRecordFile(const std::uint8_t* data, std::size_t size)
{
    std::FILE* file = std::fopen(g_path.c_str(), "wb");
    FUZZ_CHECK(file != nullptr);
    FUZZ_CHECK(size == 0 || std::fwrite(data, 1, size, file) == size);
    FUZZ_CHECK(std::fclose(file) == 0);
}

int liveObjects()
{
    return zuTesting::getLiveMemBaseObjects() + zuTesting::getLiveTrackedAllocations() +
           zuTesting::getLiveRawBlocks();
}

void checkComplete(const lxRecordFile& file)
{
    const lxDatabase* database = file.getDatabase();
    FUZZ_CHECK(database != nullptr);
    FUZZ_CHECK(database->getName() != nullptr && database->getName()[0] != '\0');
    const int count = file.getNumGridDatasets();
    FUZZ_CHECK(count >= 1);
    FUZZ_CHECK(file.getGridDataset(-1) == nullptr);
    FUZZ_CHECK(file.getGridDataset(count) == nullptr);
    for (int i = 0; i < count; ++i) {
        lxGridDataset* grid = file.getGridDataset(i);
        FUZZ_CHECK(grid != nullptr);
        const char* name = grid->datasetName().c_str();
        FUZZ_CHECK(name[0] != '\0');
        FUZZ_CHECK(file.findGridDataset(name) == grid);
        const lxLayout* layout = grid->getLayout();
        FUZZ_CHECK(layout != nullptr);
        FUZZ_CHECK(layout->filenamePattern().length() > 0);
        FUZZ_CHECK(layout->getLevelList() != nullptr);
        FUZZ_CHECK(layout->getLevelList()->getNumLevels() >= 1);
        FUZZ_CHECK(layout->getCoverage() != nullptr);
        FUZZ_CHECK(grid->getNumLevels() == layout->getLevelList()->getNumLevels());
    }
}

using Json = nlohmann::json;

bool holdsNul(const std::string& text)
{
    return text.find('\0') != std::string::npos;
}

// No key or string anywhere in the document holds U+0000.
void checkNoNul(const Json& value)
{
    if (value.is_string())
        FUZZ_CHECK(!holdsNul(value.get_ref<const std::string&>()));
    if (value.is_object()) {
        for (auto member = value.begin(); member != value.end(); ++member) {
            FUZZ_CHECK(!holdsNul(member.key()));
            checkNoNul(member.value());
        }
    }
    if (value.is_array()) {
        for (const Json& element : value)
            checkNoNul(element);
    }
}

// The record's text is the file's string, whole; "" when the file has none.
void checkText(const Json& dataset, const char* key, const zuString& text)
{
    const auto member = dataset.find(key);
    const std::string expected = member == dataset.end() ? std::string() : member->get<std::string>();
    FUZZ_CHECK(expected.size() == text.length());
    FUZZ_CHECK(expected == text.c_str());
}

// The file that loaded, read again as plain JSON.
void checkTextsWhole(const std::uint8_t* data, std::size_t size, const lxRecordFile& file)
{
    FUZZ_CHECK(std::memchr(data, 0, size) == nullptr);
    const Json document = Json::parse(data, data + size, nullptr, false, true);
    FUZZ_CHECK(!document.is_discarded());
    checkNoNul(document);
    const Json& datasets = document.at("datasets");
    FUZZ_CHECK(datasets.size() == static_cast<std::size_t>(file.getNumGridDatasets()));
    for (int i = 0; i < file.getNumGridDatasets(); ++i) {
        const Json& dataset = datasets[static_cast<std::size_t>(i)];
        lxGridDataset* grid = file.getGridDataset(i);
        checkText(dataset, "name", grid->datasetName());
        checkText(dataset, "title", grid->datasetTitle());
        checkText(dataset, "fileFormat", grid->fileFormat());
        checkText(dataset, "pattern", grid->getLayout()->filenamePattern());
    }
}

// Loads with the error going to a guarded buffer of `size` characters; on
// failure checks the error text and that nothing was left alive.
lxRecordFile* load(unsigned int size)
{
    const int before = liveObjects();
    std::vector<char> bytes(size + 2 * kGuard, '#');
    char* text = bytes.data() + kGuard;
    lxRecordFile* file = lxRecordFile::load(g_path.c_str(), text, size);
    for (std::size_t i = 0; i < kGuard; ++i) {
        FUZZ_CHECK(bytes[i] == '#');
        FUZZ_CHECK(bytes[bytes.size() - 1 - i] == '#');
    }
    if (file || size == 0)
        return file;
    FUZZ_CHECK(liveObjects() == before);
    FUZZ_CHECK(std::memchr(text, '\0', size) != nullptr);
    const std::string error(text);
    const std::string prefix = g_path + ": ";
    FUZZ_CHECK(error.find('\n') == std::string::npos);
    if (size > prefix.size() + 1) {
        FUZZ_CHECK(error.compare(0, prefix.size(), prefix) == 0);
        FUZZ_CHECK(error.size() > prefix.size());
    } else {
        FUZZ_CHECK(prefix.compare(0, error.size(), error) == 0);
    }
    return nullptr;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    // The file is rewritten for every input: a memory file system, where
    // there is one, keeps that from waiting on a disk.
    const char* folder = std::getenv("TMPDIR");
    if (access("/dev/shm", W_OK) == 0)
        folder = "/dev/shm";
    g_path = std::string(folder && *folder ? folder : "/tmp") + "/krdbm-fuzz-records-" +
             std::to_string(static_cast<long>(getpid())) + ".json";
    std::atexit(removeRecordFile);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    writeRecordFile(data, size);
    const int before = liveObjects();

    lxRecordFile* file = load(256);
    if (file) {
        checkComplete(*file);
        checkTextsWhole(data, size, *file);
        file->unref();
    } else {
        // The same error, cut to a buffer shorter than the file's name.
        FUZZ_CHECK(load(static_cast<unsigned int>(g_path.size()) / 2) == nullptr);
    }
    FUZZ_CHECK(liveObjects() == before);
    return 0;
}
