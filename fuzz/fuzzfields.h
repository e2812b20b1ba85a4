#ifndef KRDBM_FUZZ_FUZZFIELDS_H
#define KRDBM_FUZZ_FUZZFIELDS_H

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// A fuzz input read as newline-separated fields, so that seeds stay readable
// text. Missing fields read as empty; numbers are read leniently (what does
// not parse is 0, ints are clamped to the int range).
class FuzzFields {
public:
    FuzzFields(const std::uint8_t* data, std::size_t size);

    std::size_t size() const { return m_fields.size(); }
    // Field `index` as text (embedded zero bytes end it where it is used).
    const std::string& text(std::size_t index) const;
    // The whitespace-separated words of field `index`.
    std::vector<std::string> words(std::size_t index) const;

    static int toInt(const std::string& word);
    static double toDouble(const std::string& word);

private:
    std::vector<std::string> m_fields;
    std::string m_empty;
};

#endif
