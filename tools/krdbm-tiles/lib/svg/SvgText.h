#ifndef KRDBM_TILES_SVGTEXT_H
#define KRDBM_TILES_SVGTEXT_H

#include <ostream>
#include <string>

namespace tiles {

// The picture's text and numbers as SVG writes them.
namespace svgtext {

// Text for XML: the printable form the tool shows everywhere (control
// characters and bytes that are not UTF-8 escaped, which XML could not
// hold), with markup characters as entities.
std::string escaped(const std::string& text);

// A coordinate with at most two decimals, without trailing zeros.
std::string px(double value);

// A <text> element at (x, y) with the given attributes.
void text(std::ostream& out, double x, double y, const std::string& content, const char* attributes);

}  // namespace svgtext

}  // namespace tiles

#endif
