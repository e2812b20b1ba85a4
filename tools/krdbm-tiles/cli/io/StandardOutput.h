#ifndef KRDBM_TILES_STANDARDOUTPUT_H
#define KRDBM_TILES_STANDARDOUTPUT_H

#include "io/OutputBuffer.h"

#include <streambuf>
#include <string>

namespace tiles {

// While it lives, std::cout writes to descriptor 1 through an OutputBuffer,
// so a full disk or a closed pipe is noticed and can be reported.
class StandardOutput {
public:
    StandardOutput();
    ~StandardOutput();

    StandardOutput(const StandardOutput&) = delete;
    StandardOutput& operator=(const StandardOutput&) = delete;

    // Writes what is buffered; false when any write to stdout failed.
    bool finish();
    std::string errorText() const { return m_buffer.errorText(); }

private:
    OutputBuffer m_buffer;
    std::streambuf* m_previous;
};

}  // namespace tiles

#endif
