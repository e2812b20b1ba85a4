#ifndef KRDBM_TILES_JSONWRITER_H
#define KRDBM_TILES_JSONWRITER_H

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

namespace tiles {

// The version of the documents' layout, raised when a member changes
// meaning or goes away (not when one is added).
const int kJsonSchemaVersion = 1;

// Writes one JSON document to a stream as it goes, so a report of any size
// needs no more memory than its deepest nesting. Members and elements are
// indented two spaces a level; a container begun `inlined` is written on
// one line (for the many small objects of a long list).
//
//     JsonWriter json(out);
//     json.beginObject();
//     json.member("tiles", 170);
//     json.key("levels"); json.beginArray(); ... json.endArray();
//     json.endObject();
//     json.finish();   // the closing newline
class JsonWriter {
public:
    explicit JsonWriter(std::ostream& out);

    void beginObject(bool inlined = false);
    void endObject();
    void beginArray(bool inlined = false);
    void endArray();

    // The name of the next member of the current object.
    void key(const char* name);

    void value(const std::string& text);
    void value(const char* text);  // null for a null pointer
    void value(bool flag);
    void value(int number);
    void value(long number);
    void value(long long number);
    void value(unsigned long number);
    void value(unsigned long long number);
    void value(double number);     // null when not finite
    void null();

    template <class Value>
    void member(const char* name, const Value& content)
    {
        key(name);
        value(content);
    }

    // Begins the top object of one of the program's documents with the
    // members every one carries: "schemaVersion", "version" (the
    // program's) and "command".
    void beginDocument(const char* command);
    // Ends the document with a newline.
    void finish();

private:
    struct Frame {
        bool inlined;
        bool empty;
    };

    void beforeValue();
    void begin(char bracket, bool inlined);
    void end(char bracket);

    std::ostream& m_out;
    std::vector<Frame> m_frames;
    bool m_afterKey;
};

}  // namespace tiles

#endif
