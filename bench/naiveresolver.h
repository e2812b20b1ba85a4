#ifndef KRDBM_BENCH_NAIVERESOLVER_H
#define KRDBM_BENCH_NAIVERESOLVER_H

#include <regex>
#include <string>
#include <vector>

// What one would write without the module: every call replaces the
// $(LEVEL), $(ROW), $(COL) and $(FILEFORMAT) tokens (with an optional
// printf-style format in front) through std::regex_replace, formats each
// value with snprintf into a std::string, and asks std::filesystem::exists
// for the name under each directory in turn. The expressions are built
// once, which is generous to it.
class NaiveResolver {
public:
    NaiveResolver(std::string pattern, std::vector<std::string> directories, std::string fileFormat);

    // The first existing path, or "" when there is none.
    std::string resolve(int level, int col, int row) const;

private:
    struct Token {
        std::regex expression;
        bool isText;
        int valueIndex;  // 0 level, 1 row, 2 col; -1 the file format
    };

    std::string m_pattern;
    std::vector<std::string> m_directories;
    std::string m_fileFormat;
    std::vector<Token> m_tokens;
};

#endif
