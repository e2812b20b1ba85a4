#ifndef KRDBM_TILES_REPORTTARGET_H
#define KRDBM_TILES_REPORTTARGET_H

#include <string>

namespace tiles {

// The file a report replaces, looked at before any work is done, so that a
// name the program must not or cannot replace is refused at once.
//
// A symbolic link is followed to the file it names (a dangling one to the
// file it would name), which is then the target. The target must be a
// regular file, or not exist in a folder that exists and can take a new
// file. A device, FIFO, socket or folder is never replaced, whoever runs the
// program. A file with more than one hard link is refused too: replacing it
// whole would part it from its other names, and writing it in place would
// let a reader see a partial report and a failed run spoil the previous
// one.
class ReportTarget {
public:
    // Throws Error "<path>: <why>" for an empty name and every refusal
    // above; for a link, the message names the file the link leads to.
    static ReportTarget inspect(const std::string& path);

    // The file to replace, its symbolic links followed.
    const std::string& path() const { return m_path; }
    // Its folder ("" for the working folder) and its name in there.
    const std::string& folder() const { return m_folder; }
    const std::string& name() const { return m_name; }

    bool exists() const { return m_exists; }
    // The existing file's permission bits and owner, for its replacement.
    unsigned int mode() const { return m_mode; }
    long owner() const { return m_owner; }
    long group() const { return m_group; }

    // Throws Error "<why>" (without the path) when the target is no longer
    // a file a report may replace: the last look, just before the rename.
    void confirmReplaceable() const;

private:
    ReportTarget() = default;
    void look(const std::string& given);

    std::string m_path;
    std::string m_folder;
    std::string m_name;
    bool m_exists = false;
    unsigned int m_mode = 0;
    long m_owner = -1;
    long m_group = -1;
};

}  // namespace tiles

#endif
