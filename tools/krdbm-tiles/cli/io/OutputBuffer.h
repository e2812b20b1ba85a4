#ifndef KRDBM_TILES_OUTPUTBUFFER_H
#define KRDBM_TILES_OUTPUTBUFFER_H

#include <streambuf>
#include <string>
#include <vector>

namespace tiles {

// A stream buffer that writes to a file descriptor and remembers why a
// write failed, so the program can say "No space left on device" instead of
// ending as if all was written. After the first failure nothing more is
// written.
class OutputBuffer : public std::streambuf {
public:
    // `descriptor` stays owned by the caller.
    explicit OutputBuffer(int descriptor);
    ~OutputBuffer() override;

    OutputBuffer(const OutputBuffer&) = delete;
    OutputBuffer& operator=(const OutputBuffer&) = delete;

    // Writes what is buffered; false when this or an earlier write failed.
    bool flush();
    bool failed() const { return m_error != 0; }
    // The reason of the first failure, e.g. "No space left on device".
    std::string errorText() const;

protected:
    int_type overflow(int_type c) override;
    int sync() override;

private:
    bool writeAll(const char* data, std::size_t size);

    int m_descriptor;
    int m_error;
    std::vector<char> m_buffer;
};

}  // namespace tiles

#endif
