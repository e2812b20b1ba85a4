#ifndef KRDBM_TILES_REPORTFILE_H
#define KRDBM_TILES_REPORTFILE_H

#include <functional>
#include <ostream>
#include <string>

namespace tiles {

// Where an option sends a report (`--svg OUT`), by the one rule for every
// report: "-" is standard output, where the report's format may go there;
// any other name is a file replaced whole when the report is complete
// (ReportTarget, AtomicFile); an empty name is an error. The destination is
// looked at when this is made, before the work, and the file is made only
// when the report is written.
class ReportFile {
public:
    // Throws Error "<option> <path>: <why>" (see ReportTarget), "<option>:
    // no file name given" or, for "-" where the format cannot go to
    // standard output, "<option> -: ...".
    ReportFile(std::string option, const std::string& path, bool standardOutputAllowed);

    bool toStandardOutput() const { return m_path == "-"; }

    // Writes the report through `writeReport`: on `standardOutput`, or into
    // a temporary file made now and put in place once complete. Throws
    // Error "<option> <path>: cannot ..." when the file cannot be written.
    void write(std::ostream& standardOutput, const std::function<void(std::ostream&)>& writeReport) const;

private:
    std::string m_option;
    std::string m_path;
};

}  // namespace tiles

#endif
