/*
 * Collects rows of text and lays them out once all are known, because a column's width depends on
 * its widest cell. Rows are made printable and cut to the column count as they are added, so
 * measuring and writing work on the same final text.
 */
#include "report/TextTable.h"
#include "zuPrintable.h"

#include <algorithm>

namespace tiles {

namespace {

// The characters of a UTF-8 text: its bytes but the continuation bytes.
std::size_t displayWidth(const std::string& text)
{
    // A continuation byte has the form 10xxxxxx and adds nothing, so "é", two bytes in UTF-8,
    // counts as 1.
    std::size_t width = 0;
    for (const char c : text)
        width += (static_cast<unsigned char>(c) & 0xc0) != 0x80;
    return width;
}

}  // namespace

TextTable::TextTable(std::vector<Column> columns) : m_columns(std::move(columns)) {}

void TextTable::addRow(std::vector<std::string> cells)
{
    // Short rows are filled up and surplus cells dropped, as the cell index is later used on the
    // widths and columns unchecked.
    cells.resize(m_columns.size());
    for (std::string& cell : cells)
        cell = zuPrintable::text(cell);
    m_rows.push_back(std::move(cells));
}

void TextTable::write(std::ostream& out, const std::string& indent) const
{
    std::vector<std::size_t> widths;
    std::vector<std::string> headings;
    for (const Column& column : m_columns) {
        widths.push_back(column.heading.size());
        headings.push_back(column.heading);
    }
    for (const auto& row : m_rows) {
        for (std::size_t i = 0; i < row.size(); ++i)
            widths[i] = std::max(widths[i], displayWidth(row[i]));
    }
    writeRow(out, indent, headings, widths);
    for (const auto& row : m_rows)
        writeRow(out, indent, row, widths);
}

void TextTable::writeRow(std::ostream& out, const std::string& indent, const std::vector<std::string>& cells,
                         const std::vector<std::size_t>& widths) const
{
    std::string line = indent;
    for (std::size_t i = 0; i < cells.size(); ++i) {
        // Each width is at least the cell's own; otherwise this unsigned subtraction would wrap. A
        // right-aligned "12" in a column of 5 gets three spaces in front.
        const std::string padding(widths[i] - displayWidth(cells[i]), ' ');
        if (i > 0)
            line += "  ";
        line += m_columns[i].alignRight ? padding + cells[i] : cells[i] + padding;
    }
    while (!line.empty() && line.back() == ' ')
        line.pop_back();
    out << line << '\n';
}

}  // namespace tiles
