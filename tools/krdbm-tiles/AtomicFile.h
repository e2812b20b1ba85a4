#ifndef KRDBM_TILES_ATOMICFILE_H
#define KRDBM_TILES_ATOMICFILE_H

#include "OutputBuffer.h"

#include <ostream>
#include <string>

namespace tiles {

// A report file replaced in one step: the text goes to a temporary file
// beside the target, which commit() flushes to disk and renames over the
// target. Until then the target keeps its previous contents; a reader
// never sees a partial file, and a failed or interrupted run leaves the
// previous report and no temporary file.
//
//     AtomicFile file(path);           // at once: fails early if path cannot be made
//     SomeReport::write(file.stream(), report);
//     file.commit();                   // the report is in place, or Error
class AtomicFile {
public:
    // Creates the temporary file; throws Error "<target>: cannot create the
    // file (<reason>)" when the target's folder cannot take it or the target
    // is a folder.
    explicit AtomicFile(std::string target);
    // Removes the temporary file unless committed.
    ~AtomicFile();

    AtomicFile(const AtomicFile&) = delete;
    AtomicFile& operator=(const AtomicFile&) = delete;

    std::ostream& stream() { return m_stream; }
    const std::string& target() const { return m_target; }

    // Throws Error "<target>: cannot write the file (<reason>)" when any
    // write, the flush to disk or the rename failed; the target is then
    // unchanged.
    void commit();

private:
    static int openTemporary(const std::string& target, std::string& temporary);
    void discard();
    [[noreturn]] void fail(const std::string& reason);

    std::string m_target;
    std::string m_temporary;
    int m_descriptor;
    int m_cleanupSlot;
    OutputBuffer m_buffer;
    std::ostream m_stream;
    bool m_committed;
};

}  // namespace tiles

#endif
