#ifndef KRDBM_TILES_TEXTTABLE_H
#define KRDBM_TILES_TEXTTABLE_H

#include <ostream>
#include <string>
#include <vector>

namespace tiles {

// Columns of text under headings, each as wide as its widest cell; numbers
// are aligned right, texts left. Cells are shown printable (zuPrintable):
// names from a record file may hold control characters.
class TextTable {
public:
    struct Column {
        std::string heading;
        bool alignRight;
    };

    explicit TextTable(std::vector<Column> columns);

    // One cell per column; missing cells are empty.
    void addRow(std::vector<std::string> cells);
    void write(std::ostream& out, const std::string& indent) const;

private:
    void writeRow(std::ostream& out, const std::string& indent, const std::vector<std::string>& cells,
                  const std::vector<std::size_t>& widths) const;

    std::vector<Column> m_columns;
    std::vector<std::vector<std::string>> m_rows;
};

}  // namespace tiles

#endif
