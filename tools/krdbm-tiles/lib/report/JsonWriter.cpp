#include "report/JsonWriter.h"

#include <nlohmann/json.hpp>

#include <cmath>

namespace tiles {

namespace {

// A string as a JSON literal; bytes that are not UTF-8 become U+FFFD
// rather than ending the report.
std::string quoted(const std::string& text)
{
    // Most texts (keys, names, paths) are printable ASCII without a quote or
    // a backslash, which JSON writes as they are; the others go through the
    // JSON library's escapes (and its handling of bytes that are no UTF-8).
    bool plain = true;
    for (const char c : text)
        plain = plain && c >= 0x20 && c < 0x7f && c != '"' && c != '\\';
    if (plain)
        return "\"" + text + "\"";
    return nlohmann::json(text).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace

JsonWriter::JsonWriter(std::ostream& out) : m_out(out), m_afterKey(false)
{
}

void JsonWriter::beforeValue()
{
    if (m_afterKey) {
        m_afterKey = false;
        return;
    }
    if (m_frames.empty())
        return;
    Frame& frame = m_frames.back();
    if (!frame.empty)
        m_out << ',';
    if (frame.inlined) {
        if (!frame.empty)
            m_out << ' ';
    } else {
        m_out << '\n' << std::string(2 * m_frames.size(), ' ');
    }
    frame.empty = false;
}

void JsonWriter::begin(char bracket, bool inlined)
{
    beforeValue();
    m_out << bracket;
    // Inside a one-line container everything stays on the line.
    const bool outerInlined = !m_frames.empty() && m_frames.back().inlined;
    m_frames.push_back({inlined || outerInlined, true});
}

void JsonWriter::end(char bracket)
{
    const Frame frame = m_frames.back();
    m_frames.pop_back();
    if (!frame.inlined && !frame.empty)
        m_out << '\n' << std::string(2 * m_frames.size(), ' ');
    m_out << bracket;
}

void JsonWriter::beginObject(bool inlined)
{
    begin('{', inlined);
}

void JsonWriter::endObject()
{
    end('}');
}

void JsonWriter::beginArray(bool inlined)
{
    begin('[', inlined);
}

void JsonWriter::endArray()
{
    end(']');
}

void JsonWriter::key(const char* name)
{
    beforeValue();
    m_out << quoted(name) << ": ";
    m_afterKey = true;
}

void JsonWriter::value(const std::string& text)
{
    beforeValue();
    m_out << quoted(text);
}

void JsonWriter::value(const char* text)
{
    if (!text) {
        null();
        return;
    }
    value(std::string(text));
}

void JsonWriter::value(bool flag)
{
    beforeValue();
    m_out << (flag ? "true" : "false");
}

void JsonWriter::value(int number)
{
    beforeValue();
    m_out << number;
}

void JsonWriter::value(long number)
{
    beforeValue();
    m_out << number;
}

void JsonWriter::value(long long number)
{
    beforeValue();
    m_out << number;
}

void JsonWriter::value(unsigned long number)
{
    beforeValue();
    m_out << number;
}

void JsonWriter::value(unsigned long long number)
{
    beforeValue();
    m_out << number;
}

void JsonWriter::value(double number)
{
    if (!std::isfinite(number)) {
        null();
        return;
    }
    beforeValue();
    // The shortest text that reads back as the same number.
    m_out << nlohmann::json(number).dump();
}

void JsonWriter::null()
{
    beforeValue();
    m_out << "null";
}

void JsonWriter::beginDocument(const char* command)
{
    beginObject();
    member("schemaVersion", kJsonSchemaVersion);
    member("version", KRDBM_TILES_VERSION);
    member("command", command);
}

void JsonWriter::finish()
{
    m_out << '\n';
}

}  // namespace tiles
