#include "io/StandardOutput.h"

#include <iostream>

namespace tiles {

StandardOutput::StandardOutput() : m_buffer(1), m_previous(nullptr)
{
    std::cout.flush();
    m_previous = std::cout.rdbuf(&m_buffer);
}

StandardOutput::~StandardOutput()
{
    finish();
    std::cout.rdbuf(m_previous);
}

bool StandardOutput::finish()
{
    // A stream whose buffer failed also stops writing (badbit); the buffer
    // knows why.
    return m_buffer.flush() && !std::cout.bad();
}

}  // namespace tiles
