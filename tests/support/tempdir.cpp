/*
 * Makes a newly named folder for one test, fills it on request and deletes the whole tree in the
 * destructor. The constructor claims a folder below the base folder and remembers two paths: the
 * root to delete and the path handed to tests, which lies one step deeper when a leaf is given.
 * makeFile and makeDir work below the second.
 */
#include "tempdir.h"

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>

namespace fs = std::filesystem;

namespace {

fs::path baseFolder()
{
    const char* configured = std::getenv("KRDBM_TEST_TMPDIR");
    if (configured && *configured) {
        fs::path base(configured);
        fs::create_directories(base);
        return base;
    }
    return fs::temp_directory_path();
}

}  // namespace

TempDir::TempDir(const char* leaf)
{
    const fs::path base = baseFolder();
    const auto seed = static_cast<unsigned long long>(
        std::chrono::steady_clock::now().time_since_epoch().count());
    for (unsigned long long n = 0; n < 1000; ++n) {
        const fs::path candidate = base / ("krdbm-" + std::to_string((seed + n) % 1000000007ULL));
        // create_directory returns false for a folder that already exists, so two processes with
        // the same seed cannot share one: the later one tries the next number.
        if (fs::create_directory(candidate)) {
            m_root = candidate.generic_string();
            fs::path folder = candidate;
            if (leaf) {
                folder /= leaf;
                fs::create_directory(folder);
            }
            m_path = folder.generic_string();
            return;
        }
    }
    throw std::runtime_error("no temporary folder could be made");
}

TempDir::~TempDir()
{
    std::error_code ignored;
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    fs::remove_all(fs::path(m_root), ignored);
}

std::string TempDir::makeFile(const std::string& relative) const
{
    const fs::path file = fs::path(m_path) / relative;
    fs::create_directories(file.parent_path());
    std::ofstream(file) << "tile\n";
    return file.generic_string();
}

std::string TempDir::makeDir(const std::string& relative) const
{
    const fs::path folder = fs::path(m_path) / relative;
    fs::create_directories(folder);
    return folder.generic_string();
}
