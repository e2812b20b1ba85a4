#ifndef ZU_STRING_H
#define ZU_STRING_H

#include "zu_export.h"

// The host's text. Every conversion gives a zero-terminated text, never null
// ("" while the string is empty).
class ZU_EXPORT zuString {
public:
    zuString();
    zuString(const char* text);  // null gives an empty string
    zuString(const zuString& other);
    ~zuString();

    zuString& operator=(const char* text);
    zuString& operator=(const zuString& other);
    zuString& operator+=(const char* text);
    zuString& operator+=(const zuString& other);

    unsigned int length() const;
    const char* c_str() const;
    const char* c_pstr() const;
    operator const char*() const;

    // Replaces every occurrence of `from` (not empty) by `to`, left to right.
    void replace(const char* from, const char* to);
    // ASCII letters to lower case, in place.
    void toLower();

private:
    void assign(const char* text, unsigned int length);

    char* m_text;
    unsigned int m_length;
};

#endif
