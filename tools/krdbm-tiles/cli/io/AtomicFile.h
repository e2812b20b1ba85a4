#ifndef KRDBM_TILES_ATOMICFILE_H
#define KRDBM_TILES_ATOMICFILE_H

#include "io/OutputBuffer.h"
#include "io/ReportTarget.h"

#include <ostream>
#include <string>

namespace tiles {

// A report file replaced in one step: the text goes to a temporary file
// beside the target (TemporaryName), which commit() flushes to disk and
// renames over the target. Until then the target keeps its previous
// contents; a reader never sees a partial file, and a failed or interrupted
// run leaves the previous report and no temporary file. The new file keeps
// the permission bits (and, where the program may set it, the owner) of the
// one it replaces.
//
//     const ReportTarget target = ReportTarget::inspect(path);  // before the work
//     ...
//     AtomicFile file(target);          // when the report is written
//     SomeReport::write(file.stream(), report);
//     file.commit();                    // the report is in place, or Error
class AtomicFile {
public:
    // Creates the temporary file; throws Error "<target>: cannot create the
    // file (<reason>)" when the target's folder cannot take it.
    explicit AtomicFile(const ReportTarget& target);
    // Removes the temporary file unless committed.
    ~AtomicFile();

    AtomicFile(const AtomicFile&) = delete;
    AtomicFile& operator=(const AtomicFile&) = delete;

    std::ostream& stream() { return m_stream; }
    const std::string& target() const { return m_target.path(); }

    // Throws Error "<target>: cannot write the file (<reason>)" when any
    // write, the flush to disk or the rename failed, or the target has
    // meanwhile become a file a report does not replace; the target is then
    // unchanged.
    void commit();

private:
    int openTemporary();
    void discard();
    [[noreturn]] void fail(const std::string& reason);

    ReportTarget m_target;
    int m_folder;  // the target's folder, open (POSIX); -1 on Windows
    std::string m_temporary;  // its name in the folder (POSIX), its path (Windows)
    int m_descriptor;
    int m_cleanupSlot;
    OutputBuffer m_buffer;
    std::ostream m_stream;
    bool m_committed;
};

}  // namespace tiles

#endif
