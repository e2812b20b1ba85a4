#include "tms/XmlDocument.h"

#include <pugixml.hpp>

#include <vector>

// The pugixml reader of XmlDocument (its default options: references
// replaced, line ends normalised, CDATA sections kept, text of white space
// alone dropped), its tree copied element by element.

namespace tiles {

void XmlDocument::read(const std::string& text)
{
    pugi::xml_document document;
    const pugi::xml_parse_result parsed = document.load_buffer(text.data(), text.size());
    if (!parsed) {
        fail(parsed.description(), static_cast<std::size_t>(parsed.offset > 0 ? parsed.offset : 0));
        return;
    }
    // The walk is a loop, not a recursion: an element nested a million deep
    // costs no stack.
    struct Copier : pugi::xml_tree_walker {
        XmlDocument* document = nullptr;
        std::vector<XmlElement*> open;  // the copy of the element at each depth
        bool for_each(pugi::xml_node& node) override
        {
            const std::size_t level = static_cast<std::size_t>(depth());
            if (node.type() != pugi::node_element)
                return true;
            open.resize(level);
            XmlElement& element = document->open(level == 0 ? nullptr : open[level - 1], node.name(),
                                                 static_cast<std::size_t>(node.offset_debug()));
            for (const pugi::xml_attribute attribute : node.attributes())
                addAttribute(element, attribute.name(), attribute.value());
            // pugixml's first text or CDATA child, as it keeps them.
            for (const pugi::xml_node child : node.children()) {
                if (child.type() == pugi::node_pcdata || child.type() == pugi::node_cdata) {
                    addText(element, child.value(), child.type() == pugi::node_cdata);
                    break;
                }
            }
            open.push_back(&element);
            return true;
        }
    } copier;
    copier.document = this;
    document.traverse(copier);
}

}  // namespace tiles
