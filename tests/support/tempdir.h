#ifndef KRDBM_TEST_TEMPDIR_H
#define KRDBM_TEST_TEMPDIR_H

#include <string>

// A fresh folder for one test, under the folder named by KRDBM_TEST_TMPDIR
// (made if missing) or else the system's temporary folder. Removed with
// everything in it when the object goes. Paths use "/" as separator.
class TempDir {
public:
    // With a leaf, the folder's last path component is `leaf`.
    explicit TempDir(const char* leaf = nullptr);
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::string& path() const { return m_path; }
    // Makes a file (and its folders) at the relative path; returns its path.
    std::string makeFile(const std::string& relative) const;
    // Makes a folder (and its parents) at the relative path; returns its path.
    std::string makeDir(const std::string& relative) const;

private:
    std::string m_root;  // the folder removed at the end
    std::string m_path;
};

#endif
