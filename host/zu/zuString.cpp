/*
 * Keeps a heap copy of a text together with its length. Operations that need another buffer fill
 * it completely before freeing the old one, so when malloc fails the string keeps its previous
 * text and the caller gets no error. A null text counts as empty. The stored pointer may be null
 * while the length is 0, which is why readers go through c_str().
 */
#include "zuString.h"

#include <climits>
#include <cstdlib>
#include <cstring>

namespace {

std::size_t lengthOf(const char* text)
{
    return text ? std::strlen(text) : 0;
}

}  // namespace

zuString::zuString() : m_text(nullptr), m_length(0) {}

zuString::zuString(const char* text) : m_text(nullptr), m_length(0)
{
    *this = text;
}

zuString::zuString(const zuString& other) : m_text(nullptr), m_length(0)
{
    assign(other.c_str(), other.m_length);
}

zuString::~zuString()
{
    std::free(m_text);
}

zuString& zuString::operator=(const char* text)
{
    // A text longer than UINT_MAX leaves the string as it was, since the length field could not
    // hold its size.
    const std::size_t length = lengthOf(text);
    if (length <= UINT_MAX)
        assign(text, static_cast<unsigned int>(length));
    return *this;
}

zuString& zuString::operator=(const zuString& other)
{
    if (this != &other)
        assign(other.c_str(), other.m_length);
    return *this;
}

zuString& zuString::operator+=(const char* text)
{
    const std::size_t added = lengthOf(text);
    // Subtracting from UINT_MAX cannot wrap, whereas adding the two lengths could where size_t is
    // 32 bits.
    if (added == 0 || added > UINT_MAX - m_length)
        return *this;
    const std::size_t length = m_length + added;
    char* joined = static_cast<char*>(std::malloc(length + 1));
    if (!joined)
        return *this;
    // `text` may lie inside this string: copy both before freeing.
    std::memcpy(joined, c_str(), m_length);
    std::memcpy(joined + m_length, text, added);
    joined[length] = '\0';
    std::free(m_text);
    m_text = joined;
    m_length = static_cast<unsigned int>(length);
    return *this;
}

zuString& zuString::operator+=(const zuString& other)
{
    if (this == &other) {
        const zuString copy(other);
        return *this += copy.c_str();
    }
    return *this += other.c_str();
}

unsigned int zuString::length() const
{
    return m_length;
}

const char* zuString::c_str() const
{
    // The pointer is good only until a change replaces or frees the buffer.
    return m_text ? m_text : "";
}

const char* zuString::c_pstr() const
{
    return c_str();
}

zuString::operator const char*() const
{
    return c_str();
}

void zuString::replace(const char* from, const char* to)
{
    const std::size_t fromLength = lengthOf(from);
    if (fromLength == 0 || m_length == 0)
        return;
    if (!to)
        to = "";
    const std::size_t toLength = std::strlen(to);

    std::size_t count = 0;
    // Matches do not overlap: "aa" is found once in "aaa". The copying loop below must step the
    // same way, because this count sizes its buffer.
    for (const char* hit = std::strstr(m_text, from); hit; hit = std::strstr(hit + fromLength, from))
        ++count;
    if (count == 0)
        return;

    // The new length, checked against overflow of unsigned int.
    const unsigned long long newLength =
        static_cast<unsigned long long>(m_length) - count * fromLength + count * toLength;
    // Dividing keeps the growth test itself from overflowing. With "a-b-c" and "-" replaced by
    // "--", the growth of 1 is checked against (UINT_MAX - 5) / 2, and the new length is 5 - 2 + 4
    // = 7.
    if (toLength > fromLength && (toLength - fromLength) > (UINT_MAX - m_length) / count)
        return;

    char* result = static_cast<char*>(std::malloc(static_cast<std::size_t>(newLength) + 1));
    if (!result)
        return;
    char* out = result;
    const char* in = m_text;
    for (const char* hit = std::strstr(in, from); hit; hit = std::strstr(in, from)) {
        std::memcpy(out, in, static_cast<std::size_t>(hit - in));
        out += hit - in;
        std::memcpy(out, to, toLength);
        out += toLength;
        in = hit + fromLength;
    }
    const std::size_t rest = std::strlen(in);
    // The extra byte brings the terminator along.
    std::memcpy(out, in, rest + 1);

    std::free(m_text);
    m_text = result;
    m_length = static_cast<unsigned int>(newLength);
}

void zuString::toLower()
{
    for (unsigned int i = 0; i < m_length; ++i) {
        const char c = m_text[i];
        if (c >= 'A' && c <= 'Z')
            m_text[i] = static_cast<char>(c - 'A' + 'a');
    }
}

void zuString::assign(const char* text, unsigned int length)
{
    char* copy = nullptr;
    if (length > 0) {
        copy = static_cast<char*>(std::malloc(static_cast<std::size_t>(length) + 1));
        if (!copy)
            return;
        std::memcpy(copy, text, length);
        copy[length] = '\0';
    }
    // Freeing comes after the copy, so `text` may point into this string's own buffer.
    std::free(m_text);
    m_text = copy;
    m_length = length;
}
