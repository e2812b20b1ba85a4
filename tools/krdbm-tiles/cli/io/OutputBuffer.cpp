/*
 * Collects stream output in a 64 KiB buffer and writes it to a descriptor when the buffer is full
 * or flushed. The first write error is kept in m_error; from then on nothing more is written, and
 * flush(), overflow() and sync() report failure.
 */
#include "io/OutputBuffer.h"

#include <cerrno>
#include <system_error>

#ifdef _WIN32
#include <io.h>
#else
#include <unistd.h>
#endif

namespace tiles {

namespace {

const std::size_t kBufferSize = 64 * 1024;

// One write(2) call of at most `size` bytes; the count written or -1.
long writeSome(int descriptor, const char* data, std::size_t size)
{
#ifdef _WIN32
    // _write takes an unsigned int count and returns an int, so one call is capped at 1 GiB;
    // writeAll() loops for the rest.
    const unsigned int count = size > 0x40000000u ? 0x40000000u : static_cast<unsigned int>(size);
    return _write(descriptor, data, count);
#else
    return static_cast<long>(::write(descriptor, data, size));
#endif
}

}  // namespace

OutputBuffer::OutputBuffer(int descriptor) : m_descriptor(descriptor), m_error(0), m_buffer(kBufferSize)
{
    setp(m_buffer.data(), m_buffer.data() + m_buffer.size());
}

OutputBuffer::~OutputBuffer()
{
    flush();
}

bool OutputBuffer::writeAll(const char* data, std::size_t size)
{
    while (size > 0 && m_error == 0) {
        const long written = writeSome(m_descriptor, data, size);
        if (written < 0) {
            if (errno != EINTR)
                m_error = errno != 0 ? errno : EIO;
            continue;
        }
        if (written == 0) {
            // Counted as an error, since retrying a write that makes no progress could loop
            // forever.
            m_error = EIO;
            continue;
        }
        data += written;
        size -= static_cast<std::size_t>(written);
    }
    return m_error == 0;
}

bool OutputBuffer::flush()
{
    const std::size_t size = static_cast<std::size_t>(pptr() - pbase());
    // The size must be read before this, as setp() moves pptr() back to the start. The bytes
    // themselves stay in place for writeAll().
    setp(m_buffer.data(), m_buffer.data() + m_buffer.size());
    if (m_error != 0)
        return false;
    return writeAll(m_buffer.data(), size);
}

std::string OutputBuffer::errorText() const
{
    return std::generic_category().message(m_error);
}

OutputBuffer::int_type OutputBuffer::overflow(int_type c)
{
    if (!flush())
        return traits_type::eof();
    if (!traits_type::eq_int_type(c, traits_type::eof())) {
        *pptr() = traits_type::to_char_type(c);
        pbump(1);
    }
    return traits_type::not_eof(c);
}

int OutputBuffer::sync()
{
    return flush() ? 0 : -1;
}

}  // namespace tiles
