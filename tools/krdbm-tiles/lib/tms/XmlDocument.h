#ifndef KRDBM_TILES_XMLDOCUMENT_H
#define KRDBM_TILES_XMLDOCUMENT_H

#include "tms/XmlElement.h"

#include <cstddef>
#include <deque>
#include <string>

namespace tiles {

// An XML document read whole into a tree of its elements (names,
// attributes, first texts; no comments, processing instructions or
// document type). One reader per platform, each in its own file: pugixml
// elsewhere (XmlDocumentPugixml.cpp), the system's XmlLite on Windows
// (XmlDocumentXmlLite.cpp), which refuses a document type declaration and
// the encodings it does not know.
class XmlDocument {
public:
    // Reads `text`, the bytes of a whole document. A text that is not XML
    // throws nothing: ok() is false and error() says why.
    explicit XmlDocument(const std::string& text);
    XmlDocument(const XmlDocument&) = delete;
    XmlDocument& operator=(const XmlDocument&) = delete;

    bool ok() const { return m_error.empty(); }
    // What is wrong, in the reader's words, and the byte offset in the text
    // where the reader found it.
    const std::string& error() const { return m_error; }
    std::size_t errorOffset() const { return m_errorOffset; }
    // The document element; null when the text is not XML.
    const XmlElement* root() const { return m_elements.empty() || !ok() ? nullptr : &m_elements.front(); }
    // The last element, in document order, whose name begins at or before
    // `offset`; null when there is none.
    const XmlElement* elementAt(std::size_t offset) const;

private:
    // The platform's reader: builds the tree with the functions below, or
    // calls fail.
    void read(const std::string& text);
    // A new element, the root when `parent` is null.
    XmlElement& open(XmlElement* parent, std::string name, std::size_t offset);
    static void addAttribute(XmlElement& element, std::string name, std::string value);
    // Character data in `element`: it is the element's text when it is the
    // first, or (for a run given in chunks) when it continues it; a CDATA
    // section is a text of its own. Any other content ends a run (endText).
    static void addText(XmlElement& element, const std::string& text, bool cdata);
    static void endText(XmlElement& element) { element.m_inText = false; }
    void fail(const std::string& error, std::size_t offset);

    // In document order; a deque keeps every element in place as it grows.
    std::deque<XmlElement> m_elements;
    std::string m_error;
    std::size_t m_errorOffset = 0;
};

}  // namespace tiles

#endif
