/*
 * Turns strings and numbers into SVG markup: text() passes its coordinates through px() and its
 * content through escaped(), while the attributes go out exactly as given.
 */
#include "svg/SvgText.h"
#include "zuPrintable.h"

#include <cstdio>

namespace tiles {
namespace svgtext {

std::string escaped(const std::string& text)
{
    std::string result;
    for (char c : zuPrintable::text(text)) {
        switch (c) {
        case '&': result += "&amp;"; break;
        case '<': result += "&lt;"; break;
        case '>': result += "&gt;"; break;
        case '"': result += "&quot;"; break;
        case '\'': result += "&apos;"; break;
        default: result += c;
        }
    }
    return result;
}

std::string px(double value)
{
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.2f", value);
    std::string text = buffer;
    // Two decimals are printed in every case, so the point shields the integer's own zeros: 100.00
    // becomes "100." and then "100".
    text.erase(text.find_last_not_of('0') + 1);
    if (text.back() == '.')
        text.pop_back();
    // A tiny negative such as -0.001 prints as -0.00, which the trimming leaves as -0.
    return text == "-0" ? "0" : text;
}

void text(std::ostream& out, double x, double y, const std::string& content, const char* attributes)
{
    out << "  <text x=\"" << px(x) << "\" y=\"" << px(y) << "\" " << attributes << ">" << escaped(content)
        << "</text>\n";
}

}  // namespace svgtext
}  // namespace tiles
