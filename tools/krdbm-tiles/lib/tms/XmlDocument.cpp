/*
 * Builds the element tree that read() fills and looks elements up by byte offset, with the
 * constructor running the read and recording any failure.
 */
#include "tms/XmlDocument.h"

#include <algorithm>

namespace tiles {

XmlDocument::XmlDocument(const std::string& text)
{
    read(text);
    // Checking ok() first keeps the reader's own error from being overwritten.
    if (ok() && m_elements.empty())
        fail("no document element", text.size());
}

const XmlElement* XmlDocument::elementAt(std::size_t offset) const
{
    // Document order is the order of the offsets.
    const auto after = std::upper_bound(m_elements.begin(), m_elements.end(), offset,
                                        [](std::size_t at, const XmlElement& element) { return at < element.offset(); });
    // With elements at 1, 10 and 20, offset 15 finds 20 as the first later one, so 10 is returned.
    return after == m_elements.begin() ? nullptr : &*(after - 1);
}

XmlElement& XmlDocument::open(XmlElement* parent, std::string name, std::size_t offset)
{
    m_elements.push_back(XmlElement(std::move(name), parent, offset));
    XmlElement& element = m_elements.back();
    if (parent) {
        // A child ends its parent's run: in <a>x<b/>y</a> the text stays "x".
        endText(*parent);
        parent->m_children.push_back(&element);
    }
    return element;
}

void XmlDocument::addAttribute(XmlElement& element, std::string name, std::string value)
{
    element.m_attributes.emplace_back(std::move(name), std::move(value));
}

void XmlDocument::addText(XmlElement& element, const std::string& text, bool cdata)
{
    // A flag, since an empty CDATA section also counts as the first text.
    if (!element.m_hasText) {
        element.m_text = text;
        element.m_hasText = true;
    } else if (element.m_inText && !cdata) {
        element.m_text += text;
    }
    element.m_inText = !cdata;
}

void XmlDocument::fail(const std::string& error, std::size_t offset)
{
    // ok() tests for an empty message, so a failure must never store one.
    m_error = error.empty() ? "not well-formed" : error;
    m_errorOffset = offset;
}

}  // namespace tiles
