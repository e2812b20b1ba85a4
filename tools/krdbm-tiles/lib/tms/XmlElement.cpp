/*
 * Looks up an element's attributes and direct children by linear search, comparing names exactly,
 * with case and any prefix.
 */
#include "tms/XmlElement.h"

namespace tiles {

const std::string* XmlElement::attribute(const char* name) const
{
    for (const std::pair<std::string, std::string>& attribute : m_attributes) {
        // The pointer returned refers into m_attributes, so adding an attribute may invalidate it.
        if (attribute.first == name)
            return &attribute.second;
    }
    return nullptr;
}

const XmlElement* XmlElement::child(const char* name) const
{
    for (const XmlElement* element : m_children) {
        if (element->m_name == name)
            return element;
    }
    return nullptr;
}

std::vector<const XmlElement*> XmlElement::children(const char* name) const
{
    std::vector<const XmlElement*> named;
    for (const XmlElement* element : m_children) {
        if (element->m_name == name)
            named.push_back(element);
    }
    return named;
}

std::string XmlElement::childText(const char* name) const
{
    const XmlElement* element = child(name);
    // A missing child and one without text both give ""; call child() to tell them apart.
    return element ? element->m_text : std::string();
}

}  // namespace tiles
