/*
 * Checks a report's destination twice through ReportTarget: in the constructor, before the work,
 * and again in write(). Errors caught on the way to a file get the option's name in front, so the
 * user sees which option was at fault.
 */
#include "io/ReportFile.h"
#include "io/AtomicFile.h"
#include "TilesError.h"

#include <utility>

namespace tiles {

ReportFile::ReportFile(std::string option, const std::string& path, bool standardOutputAllowed)
    : m_option(std::move(option)), m_path(path)
{
    if (path == "-") {
        if (!standardOutputAllowed)
            throw Error(m_option + " -: this report cannot go to standard output; name a file");
        return;
    }
    if (path.empty())
        throw Error(m_option + ": no file name given");
    try {
        // Called only for its refusals; the result is dropped because write() inspects the path
        // afresh.
        ReportTarget::inspect(path);
    } catch (const Error& error) {
        throw Error(m_option + " " + error.what());
    }
}

void ReportFile::write(std::ostream& standardOutput, const std::function<void(std::ostream&)>& writeReport) const
{
    if (toStandardOutput()) {
        writeReport(standardOutput);
        return;
    }
    try {
        // A second look: the target, or where its link leads, may have
        // changed during the work.
        AtomicFile file(ReportTarget::inspect(m_path));
        // An Error thrown by writeReport skips commit() and also gets the option's name; other
        // exceptions pass unchanged.
        writeReport(file.stream());
        file.commit();
    } catch (const Error& error) {
        throw Error(m_option + " " + error.what());
    }
}

}  // namespace tiles
