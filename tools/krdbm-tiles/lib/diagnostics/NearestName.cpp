/*
 * Picks from a list of names the one closest to a mistyped word. among folds both sides to upper
 * case and returns at once on an equal name; otherwise it ranks candidates by distance, an edit
 * count built up in a table, and keeps the closest one within its limits.
 */
#include "diagnostics/NearestName.h"

#include <algorithm>
#include <cctype>

namespace tiles {

namespace {

std::string upper(std::string text)
{
    for (char& c : text)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

}  // namespace

std::size_t NearestName::distance(const std::string& a, const std::string& b)
{
    // d[i][j] holds the edits between the first i characters of a and the first j of b.
    std::vector<std::vector<std::size_t>> d(a.size() + 1, std::vector<std::size_t>(b.size() + 1));
    for (std::size_t i = 0; i <= a.size(); ++i)
        d[i][0] = i;
    for (std::size_t j = 0; j <= b.size(); ++j)
        d[0][j] = j;
    for (std::size_t i = 1; i <= a.size(); ++i) {
        for (std::size_t j = 1; j <= b.size(); ++j) {
            const std::size_t cost = a[i - 1] == b[j - 1] ? 0 : 1;
            d[i][j] = std::min({d[i - 1][j] + 1, d[i][j - 1] + 1, d[i - 1][j - 1] + cost});
            // Swapped neighbours cost one edit, not two: "CLO" to "COL" is 1.
            if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1])
                d[i][j] = std::min(d[i][j], d[i - 2][j - 2] + 1);
        }
    }
    return d[a.size()][b.size()];
}

int NearestName::among(const std::string& wanted, const std::vector<std::string>& names)
{
    // Longer texts are no mistyped names; the table would only cost time.
    if (wanted.empty() || wanted.size() > 40)
        return -1;
    const std::string folded = upper(wanted);
    int best = -1;
    std::size_t bestDistance = 0;
    for (std::size_t i = 0; i < names.size(); ++i) {
        const std::string candidate = upper(names[i]);
        if (candidate == folded)
            return static_cast<int>(i);
        const std::size_t edits = distance(folded, candidate);
        const std::size_t shorter = std::min(folded.size(), candidate.size());
        // A prefix passes whatever its edits: "COLUMN" and "COL" are 3 apart, over the limit of 2.
        const bool prefix = shorter >= 3 && (candidate.compare(0, shorter, folded, 0, shorter) == 0);
        const std::size_t allowed = std::max(folded.size(), candidate.size()) >= 5 ? 2 : 1;
        // On equal edits the earlier name stays.
        if ((edits <= allowed || prefix) && (best < 0 || edits < bestDistance)) {
            best = static_cast<int>(i);
            bestDistance = edits;
        }
    }
    return best;
}

}  // namespace tiles
