#ifndef KRDBM_TILES_XMLELEMENT_H
#define KRDBM_TILES_XMLELEMENT_H

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

namespace tiles {

// One element of an XmlDocument: its name, its attributes and its first
// text, as the XML reader of the platform gave them (names qualified as
// written, references replaced, line ends and attribute whitespace
// normalised). Elements belong to their document and live as long as it.
class XmlElement {
public:
    const std::string& name() const { return m_name; }
    // The value of the attribute `name`, null when the element has none (the
    // first, should a lenient reader let a name repeat).
    const std::string* attribute(const char* name) const;
    // The first child element named `name`, null when there is none.
    const XmlElement* child(const char* name) const;
    // The child elements named `name`, in document order.
    std::vector<const XmlElement*> children(const char* name) const;
    // The element's first text: its first run of character data that is not
    // white space alone, or its first CDATA section, whichever comes first;
    // "" when it has none.
    const std::string& text() const { return m_text; }
    // text() of child(name); "" when there is no such child.
    std::string childText(const char* name) const;
    // Null for the root element.
    const XmlElement* parent() const { return m_parent; }
    // The byte offset in the document's text where the element's name begins.
    std::size_t offset() const { return m_offset; }

private:
    friend class XmlDocument;
    XmlElement(std::string name, const XmlElement* parent, std::size_t offset)
        : m_name(std::move(name)), m_parent(parent), m_offset(offset)
    {
    }

    std::string m_name;
    std::vector<std::pair<std::string, std::string>> m_attributes;
    std::string m_text;
    bool m_hasText = false;
    // Whether the reader's last node in this element was character data that
    // text() holds, so that a reader handing over a text in chunks adds to it.
    bool m_inText = false;
    const XmlElement* m_parent;
    std::vector<const XmlElement*> m_children;
    std::size_t m_offset;
};

}  // namespace tiles

#endif
