/*
 * Finds what is wrong or surprising in a dataset's file name pattern and words it as messages for
 * the user. The constructor splits the pattern into parts through PatternProbe and PatternLayout,
 * then runs checks that append to m_findings. Names shared by tiles of one level have to be
 * counted by SharedNames, so levelFindings works those out on request, and sharedNames keeps each
 * level's result. lines joins both groups, pattern findings first. The checks follow the module's
 * own reading of the pattern, so that a message can tell what becomes of the text.
 */
#include "diagnostics/PatternDiagnostics.h"
#include "diagnostics/NearestName.h"
#include "diagnostics/PatternLayout.h"
#include "diagnostics/PatternProbe.h"
#include "diagnostics/TokenRoles.h"
#include "krdbmfilenametokens.h"
#include "krdbmlimits.h"
#include "krdbmtokenexpression.h"
#include "lxCoverage.h"
#include "lxGridDataset.h"
#include "lxLayout.h"
#include "lxLevel.h"
#include "lxLevelList.h"
#include "TilesError.h"
#include "zuPrintable.h"

#include <algorithm>
#include <cstring>

namespace tiles {

namespace {

// Text from the record in a message: quoted, on one line.
std::string quoted(const std::string& text)
{
    return "\"" + zuPrintable::text(text) + "\"";
}

std::string tokenText(int token)
{
    return "$(" + std::string(krDBMFilenameTokens::getName(token)) + ")";
}

// The token a mistyped name most likely means, or -1.
int nearestToken(const std::string& name)
{
    // The names go in by token number from 0, so the index that among returns is the token itself.
    std::vector<std::string> names;
    for (int token = 0; token < krDBMFilenameTokens::kNumTokens; ++token)
        names.emplace_back(krDBMFilenameTokens::getName(token));
    return NearestName::among(name, names);
}

// Made to be appended to a message: empty when no token is near enough.
std::string didYouMean(const std::string& name)
{
    const int token = nearestToken(name);
    return token < 0 ? "" : "; did you mean " + quoted(tokenText(token)) + "?";
}

// The characters that end a placeholder's name in messages.
bool endsName(char c)
{
    return std::strchr("$()[]{}<>%/\\", c) != nullptr || static_cast<unsigned char>(c) < 0x20;
}

// Other brackets count as well, so a name opened with the wrong one is still reported, while a "$"
// before a plain character, as in "$5", is left alone.
bool opensToken(char c)
{
    return std::strchr("([{<", c) != nullptr;
}

// The module's reading of a "$" at `at`: the token named up to the first
// ")" after the two characters that follow it, or -1.
int moduleTokenAt(const std::string& pattern, std::size_t at)
{
    // The name starts at at + 2; the character after the "$" is not compared with "(". For
    // "$(COL)" at offset 0 the ")" is at 5, which gives a name of 3 characters.
    const std::size_t close = pattern.find(')', at + 2);
    if (at + 2 > pattern.size() || close == std::string::npos)
        return -1;
    const int token = krDBMFilenameTokens::find(pattern.c_str() + at + 2, close - (at + 2));
    krDBMTokenExpression expression;
    // A plain token name wins; only a text that is none is tried as an expression.
    return token >= 0 ? token : krDBMTokenExpression::parse(pattern.c_str() + at + 2, close - (at + 2), expression);
}

// The module's limits: a token's text and a file name.
const int kMaxTokenText = static_cast<int>(krDBMLimits::kTokenCapacity) - 1;
const int kMaxName = static_cast<int>(krDBMLimits::kPathCapacity) - 1;

// Levels named one by one in findings; the rest are counted in one line.
const long long kMaxLevelFindings = 3;

// The caller passes both forms with their verb, so that the sentence agrees: "1 column gives", "3
// columns give".
std::string dimensionsText(long long count, const char* one, const char* many)
{
    return std::to_string(count) + " " + (count == 1 ? one : many);
}

}  // namespace

// Gives, after the prefix and the file, for example "datasets[0].pattern: offset 5: " and the
// message. A finding about the whole pattern leaves the offset out.
std::string Finding::line(const std::string& recordFile) const
{
    std::string text = kMessagePrefix + zuPrintable::text(recordFile) + ": " + field + ": ";
    if (hasOffset)
        text += "offset " + std::to_string(offset) + ": ";
    return text + message;
}

// The index only names the dataset in the findings' field. A record without a layout is checked as
// an empty pattern.
PatternDiagnostics::PatternDiagnostics(const lxGridDataset& record, int index)
    : m_record(record), m_field("datasets[" + std::to_string(index) + "].pattern")
{
    const lxLayout* layout = record.getLayout();
    m_pattern = layout ? layout->filenamePattern().c_str() : "";
    // The order matters: the layout works on the probe, and the shared names work on the layout.
    m_probe.reset(new PatternProbe(record, m_pattern));
    m_layout.reset(new PatternLayout(*m_probe, m_pattern));
    m_sharedNames.reset(new SharedNames(record, *m_layout));
    // When the layout is not aligned, no check of the pattern runs and m_findings stays empty.
    // levelFindings does not make this test itself.
    if (!m_layout->aligned())
        return;
    findPlaceholders();
    findFormats();
    findPercentText();
    findCoordinates();
    findParentComponents();
    findUnwritable();
    // The checks run one after the other, each over the whole pattern, so their findings are
    // brought into reading order here. The sort is stable: findings at one offset keep the order
    // of the checks.
    std::stable_sort(m_findings.begin(), m_findings.end(),
                     [](const Finding& a, const Finding& b) { return a.offset < b.offset; });
    // Runs after the sort because its findings have no place in the pattern and carry offset 0;
    // sorted with the others they would move to the front.
    findAxes();
}

// Stands here, where the types behind m_probe and m_layout are complete and can be deleted.
PatternDiagnostics::~PatternDiagnostics() = default;

// Without hasOffset the offset is not printed, but the constructor's sort still uses it.
void PatternDiagnostics::add(bool hasOffset, std::size_t offset, const std::string& message)
{
    Finding finding;
    finding.field = m_field;
    finding.hasOffset = hasOffset;
    finding.offset = offset;
    finding.message = message;
    m_findings.push_back(std::move(finding));
}

// A token's format takes up the offsets from formatOffset up to the token's own offset. Text
// inside a format that does not fit vanishes with it, since the module puts the default format in
// its place; text anywhere else is kept.
std::string PatternDiagnostics::fateAt(std::size_t offset) const
{
    for (const PatternLayout::Part& part : m_layout->parts()) {
        if (!part.isToken || !part.formatGiven || offset < part.formatOffset || offset >= part.offset)
            continue;
        if (!PatternLayout::formatFits(part))
            return "is dropped with the format of " + part.text + ", which the module replaces by " +
                   quoted(krDBMFilenameTokens::getDefaultFormat(krDBMTokenExpression::valueTokenOf(part.token)));
    }
    return "stays as text";
}

// The module scans the text between two tokens from its start: a "$"
// whose name is no token makes it skip that "$" and the two characters
// after it. Each "$" it looks at in vain, and each token it skips over,
// is reported.
void PatternDiagnostics::findPlaceholders()
{
    // The first character after the last token passed, where the module's scan begins anew.
    std::size_t start = 0;
    for (const PatternLayout::Part& part : m_layout->parts()) {
        const std::size_t end = part.isToken ? part.offset : m_pattern.size();
        // A literal part that is not the last is passed over here: start stays where it is, and
        // the text is scanned once, together with the format, when the next token is reached. Text
        // after the last token is scanned up to the pattern's end.
        if (part.isToken || &part == &m_layout->parts().back()) {
            std::size_t at = start;
            while (at < end) {
                if (m_pattern[at] != '$') {
                    ++at;
                    continue;
                }
                bool hidden = false;
                // A token that starts in either of the two skipped characters is lost. In
                // "$$(COL)" the "$" at 0 names no token, the scan goes on at 3, and the "$(COL)"
                // at 1 is reported as hidden.
                for (std::size_t skipped = at + 1; skipped < at + 3 && skipped < end; ++skipped) {
                    if (m_pattern[skipped] == '$' && moduleTokenAt(m_pattern, skipped) >= 0) {
                        // The ")" is there: moduleTokenAt finds no token without one.
                        const std::size_t close = m_pattern.find(')', skipped + 2);
                        add(true, skipped,
                            quoted(m_pattern.substr(skipped, close + 1 - skipped)) +
                                " is not read as a token: the module takes the \"$\" at offset " +
                                std::to_string(at) + " and the two characters after it as text, so it " +
                                fateAt(skipped));
                        hidden = true;
                    }
                }
                // When a hidden token was reported, the "$" before it gets no finding of its own.
                if (!hidden && at + 1 < m_pattern.size()) {
                    std::size_t nameEnd = at + 2;
                    // Stops after 40 characters of name, the longest text that NearestName::among
                    // still compares.
                    while (nameEnd < m_pattern.size() && !endsName(m_pattern[nameEnd]) && nameEnd - at < 42)
                        ++nameEnd;
                    const std::string name = nameEnd > at + 2 ? m_pattern.substr(at + 2, nameEnd - at - 2) : "";
                    const bool closed = nameEnd < m_pattern.size() && m_pattern[nameEnd] == ')';
                    // "$()" gets here with an empty name and is said to name no token; no
                    // suggestion follows, as an empty name is near to none.
                    if (opensToken(m_pattern[at + 1]) && closed) {
                        const std::string shown = m_pattern.substr(at, nameEnd + 1 - at);
                        add(true, at,
                            quoted(shown) + (name.empty() ? " names no token" : " is not a token") + " and " +
                                fateAt(at) + didYouMean(name));
                    } else if (opensToken(m_pattern[at + 1]) && !name.empty()) {
                        // Reached by "$(COL" and also by "${COL}", whose name ends at the "}". A
                        // bare "$(" with nothing after it is not reported.
                        const int meant = nearestToken(name);
                        add(true, at,
                            quoted(m_pattern.substr(at, nameEnd - at)) + " has no closing \")\" and " + fateAt(at) +
                                (meant < 0 ? "" : "; did you mean " + quoted(tokenText(meant)) + "?"));
                    }
                }
                // The same step as the module's: the "$" and the two characters after it. A
                // smaller step would look at a "$" that the module never sees.
                at += 3;
            }
        }
        if (part.isToken)
            start = part.offset + part.length;
    }
}

void PatternDiagnostics::findFormats()
{
    for (const PatternLayout::Part& part : m_layout->parts()) {
        if (!part.isToken || !part.formatGiven || PatternLayout::formatFits(part))
            continue;
        const int valueToken = krDBMTokenExpression::valueTokenOf(part.token);
        const bool isText = krDBMFilenameTokens::isText(valueToken);
        const std::string token = part.text;
        const std::string instead =
            "; the module writes it with " + quoted(krDBMFilenameTokens::getDefaultFormat(valueToken)) + " instead";
        // The format is compiled once more as the other kind, only to choose the wording. "%s" on
        // a number token fits as a text, so the message says that the kinds differ instead of
        // listing the allowed conversions.
        const bool otherKind = krDBMTokenFormat::compile(part.format.c_str(), !isText).getKind() !=
                               krDBMTokenFormat::kFallback;
        std::string what;
        if (otherKind && isText)
            what = " is a number format, but " + token + " is a text";
        else if (otherKind)
            what = " is a text format, but " + token + " is a number";
        else if (isText)
            what = " does not fit " + token + ", a text (one conversion \"%s\" with \"-\", a width and a precision)";
        else
            what = " does not fit " + token +
                   ", a number (one conversion of d i o u x X with -+ #0, a width and a precision)";
        add(true, part.formatOffset, quoted(part.format) + what + instead);
    }
}

// The module copies literal pieces as they are: a "%" in one starts no
// format.
void PatternDiagnostics::findPercentText()
{
    const std::vector<PatternLayout::Part>& parts = m_layout->parts();
    for (std::size_t i = 0; i < parts.size(); ++i) {
        const PatternLayout::Part& part = parts[i];
        if (part.isToken)
            continue;
        const PatternLayout::Part* next = i + 1 < parts.size() ? &parts[i + 1] : nullptr;
        // Each "%" gets a finding of its own. In "5%_%03d$(COL)" the format is "%03d", so the "%_"
        // at offset 1 is text and the message points to offset 3.
        for (std::size_t at = part.text.find('%'); at != std::string::npos; at = part.text.find('%', at + 1)) {
            // Shows at most 10 characters, and ends before the next "%", "$" or separator.
            std::size_t end = at + 1;
            while (end < part.text.size() && end - at < 10 && !std::strchr("%$/\\", part.text[end]))
                ++end;
            const std::string shown = quoted(part.text.substr(at, end - at));
            std::string message;
            if (!next)
                message = shown + " has no token after it and stays as text";
            else if (next->formatGiven)
                message = shown + " stays as text: a token's format starts at the last \"%\" before it (offset " +
                          std::to_string(next->formatOffset) + ")";
            else
                message = shown + " stays as text: the module skips it after a \"$\"";
            add(true, part.offset + at, message);
        }
    }
}

void PatternDiagnostics::findCoordinates()
{
    const lxLayout* layout = m_record.getLayout();
    const lxCoverage* coverage = layout ? layout->getCoverage() : nullptr;
    if (coverage && coverage->getCoordSys())
        return;
    const PatternLayout::Part* first = nullptr;
    int count = 0;
    for (const PatternLayout::Part& part : m_layout->parts()) {
        if (part.isToken && TokenRoles::isCoordinate(part.token)) {
            // All coordinate tokens have the same cause, so one finding at the first of them
            // speaks for all and gives the number of the others.
            first = first ? first : &part;
            ++count;
        }
    }
    if (!first)
        return;
    const std::string tokens = quoted(first->text) +
        (count > 1 ? " and " + dimensionsText(count - 1, "more coordinate token", "more coordinate tokens") : "");
    const bool one = count == 1;
    if (!coverage)
        add(true, first->offset, tokens + (one ? " needs" : " need") +
                                     " the dataset's coverage, which it has none of; the module writes \"**\"");
    else
        add(true, first->offset, tokens + (one ? " reads" : " read") +
                                     " the coverage, which names no coordinate system: the module takes its "
                                     "numbers as degrees of longitude and latitude");
}

void PatternDiagnostics::findAxes()
{
    const lxLayout* layout = m_record.getLayout();
    const bool hasCoverage = layout && layout->getCoverage();
    bool varies[3] = {false, false, false};  // with the column, the row, the level
    bool coordinates = false;
    for (const PatternLayout::Part& part : m_layout->parts()) {
        if (!part.isToken)
            continue;
        const TokenRoles::Axis axis = TokenRoles::axisOf(part.token);
        const bool coordinate = TokenRoles::isCoordinate(part.token);
        coordinates = coordinates || (coordinate && hasCoverage);
        // Without a coverage the module writes "**" for such a token whatever the tile, so it
        // makes no name differ.
        if (coordinate && !hasCoverage)
            continue;
        // A token of unknown axis sets all three flags, so no missing axis is reported when the
        // pattern has one.
        varies[0] = varies[0] || axis == TokenRoles::kColumn || axis == TokenRoles::kUnknown;
        varies[1] = varies[1] || axis == TokenRoles::kRow || axis == TokenRoles::kUnknown;
        varies[2] = varies[2] || axis == TokenRoles::kLevel || axis == TokenRoles::kUnknown;
    }
    int maxRows = 0;
    int maxColumns = 0;
    m_record.getMaxDimensions(&maxRows, &maxColumns);
    const std::size_t before = m_findings.size();
    if (!varies[0] && maxColumns > 1)
        add(false, 0, "no token varies with the column (" + TokenRoles::tokensOf(TokenRoles::kColumn) +
                          "), so all tiles of a row share one file name");
    if (!varies[1] && maxRows > 1)
        add(false, 0, "no token varies with the row (" + TokenRoles::tokensOf(TokenRoles::kRow) +
                          "), so all tiles of a column share one file name");
    // Counts the column and row findings only, which levelFindings goes by. The level finding
    // below is left out, since it says nothing about tiles that share a name within one level.
    m_axisFindings = static_cast<int>(m_findings.size() - before);
    if (!varies[2] && m_record.getNumLevels() > 1)
        add(false, 0, "no token varies with the level (" + TokenRoles::tokensOf(TokenRoles::kLevel) + "), so " +
                          (coordinates ? "tile (0, 0) of every level has the same file name"
                                       : "the tiles at one column and row of every level share one file name"));
}

// A ".." component of the name: literal text and the text of formats that
// fit count; a token's text, or a format the module replaces, is never
// "..".
void PatternDiagnostics::findParentComponents()
{
    std::string text;  // the pattern with every token and replaced format as "*"
    // offsets[i] is the place in the pattern of text[i], so each character added to text needs an
    // entry here.
    std::vector<std::size_t> offsets;
    for (const PatternLayout::Part& part : m_layout->parts()) {
        if (!part.isToken) {
            for (std::size_t i = 0; i < part.text.size(); ++i) {
                text += part.text[i];
                offsets.push_back(part.offset + i);
            }
            continue;
        }
        if (part.formatGiven && PatternLayout::formatFits(part)) {
            for (std::size_t i = 0; i < part.format.size(); ++i) {
                // A conversion stands for a value, so the "*" keeps its component from reading as
                // "..".
                text += part.format[i] == '%' ? '*' : part.format[i];
                offsets.push_back(part.formatOffset + i);
            }
        }
        text += '*';
        offsets.push_back(part.offset);
    }
    std::size_t start = 0;
    // Runs one past the end so that the last component is closed as by a separator. In "a/../b"
    // the component from 2 is closed at 4 and reported at offset 2.
    for (std::size_t i = 0; i <= text.size(); ++i) {
        if (i < text.size() && text[i] != '/' && text[i] != '\\')
            continue;
        if (i - start == 2 && text.compare(start, 2, "..") == 0)
            add(true, offsets[start],
                "\"..\" climbs out of the dataset's directory: the module looks for the tiles outside it");
        start = i + 1;
    }
}

// A token whose text does not fit the module's token buffer, or a name
// that does not fit its path buffer, leaves the tile without a name: the module finds no file for
// it. Told from tile (0, 0) of the first level.
void PatternDiagnostics::findUnwritable()
{
    const int level = m_record.getFirstLevel();
    if (m_record.getNumLevels() == 0)
        return;
    // Guards the check of the whole name below: a token that cannot be written already leaves the
    // tile without a name, which would then be reported twice.
    bool tokensWritten = true;
    std::string text;
    const std::vector<PatternLayout::Part>& parts = m_layout->parts();
    for (std::size_t i = 0; i < parts.size(); ++i) {
        const PatternLayout::Part& part = parts[i];
        if (!part.isToken || m_sharedNames->tokenText(i, level, 0, 0, text))
            continue;
        tokensWritten = false;
        add(true, part.formatGiven ? part.formatOffset : part.offset,
            quoted(part.formatGiven ? part.format + part.text : part.text) + " writes more than " +
                std::to_string(kMaxTokenText) + " characters for tile (0, 0) of level " + std::to_string(level) +
                ", so the module builds no file name and finds no file for it");
    }
    if (tokensWritten && !m_probe->name(level, 0, 0, text))
        add(false, 0, "the file name of tile (0, 0) of level " + std::to_string(level) + " is longer than " +
                          std::to_string(kMaxName) + " characters, so the module builds none and finds no file for it");
}

// Counts a level on the first request and answers later ones from m_levels. levelFindings is done
// with the returned reference before it asks for the next level.
const SharedNames::Level& PatternDiagnostics::sharedNames(int level)
{
    for (const auto& known : m_levels) {
        if (known.first == level)
            return known.second;
    }
    int rows = 0;
    int columns = 0;
    m_record.getLevelDimensions(level, &rows, &columns);
    // SharedNames::count takes columns before rows, the reverse of getLevelDimensions above.
    m_levels.emplace_back(level, m_sharedNames->count(level, columns, rows));
    return m_levels.back().second;
}

std::string PatternDiagnostics::partAt(std::size_t offset) const
{
    for (const PatternLayout::Part& part : m_layout->parts()) {
        // An empty literal part can begin at the same offset as the part after it, so it is passed
        // over.
        if (part.offset == offset && (part.isToken || !part.text.empty()))
            return part.text;
    }
    return "";
}

std::vector<Finding> PatternDiagnostics::levelFindings(const std::vector<int>& levels)
{
    std::vector<Finding> findings;
    // No token for the column or the row is reported once, not per level.
    if (m_axisFindings > 0)
        return findings;
    long long listed = 0;
    long long unlisted = 0;
    for (int i = 0; i < m_record.getNumLevels(); ++i) {
        const int level = m_record.getFirstLevel() + i;
        // An empty list means every level of the record; numbers that are no level of the record
        // have no effect.
        if (!levels.empty() && std::find(levels.begin(), levels.end(), level) == levels.end())
            continue;
        const SharedNames::Level& counted = sharedNames(level);
        std::string cause;
        // Parts that run together take precedence as the cause; columns or rows with equal texts
        // are named only otherwise.
        if (counted.runsTogether)
            cause = quoted(partAt(counted.runFrom)) + " at offset " + std::to_string(counted.runFrom) + " runs into " +
                    quoted(partAt(counted.runInto)) + " at offset " + std::to_string(counted.runInto) +
                    " without a fixed width or a separator";
        else if (counted.columnsAlike > 0 || counted.rowsAlike > 0)
            cause = (counted.columnsAlike > 0
                         ? dimensionsText(counted.columnsAlike, "column gives", "columns give") +
                               " the same text as another column"
                         : std::string()) +
                    (counted.columnsAlike > 0 && counted.rowsAlike > 0 ? ", " : "") +
                    (counted.rowsAlike > 0
                         ? dimensionsText(counted.rowsAlike, "row gives", "rows give") + " the same text as another row"
                         : std::string());
        Finding finding;
        finding.field = m_field;
        // A level whose names were not compared is reported only when parts run together, as a
        // possibility; with neither a count nor such a run it adds nothing.
        if (counted.shared > 0)
            finding.message = "level " + std::to_string(level) + ": " + std::to_string(counted.shared) + " of " +
                              std::to_string(counted.tiles) +
                              " tiles share their file name with another tile of the level" +
                              (cause.empty() ? "" : " (" + cause + ")") +
                              "; the module finds one file for all tiles of a name";
        else if (counted.shared == SharedNames::kNotCounted && counted.runsTogether)
            finding.message = "level " + std::to_string(level) + ": " + cause +
                              ", so tiles may share a file name; its " + std::to_string(counted.tiles) +
                              " tiles are too many to compare their names";
        else
            continue;
        // With five such levels the first three get a line each and the last line says "and 2 more
        // levels".
        if (++listed > kMaxLevelFindings) {
            ++unlisted;
            continue;
        }
        findings.push_back(std::move(finding));
    }
    if (unlisted > 0) {
        Finding finding;
        finding.field = m_field;
        finding.message = "and " + dimensionsText(unlisted, "more level", "more levels") +
                          " with tiles that may share a file name (the \"shared\" column counts them)";
        findings.push_back(std::move(finding));
    }
    return findings;
}

// Each call works the level findings out anew for its levels, but the counts behind them are kept,
// so a repeated call does not compare the names again.
std::vector<std::string> PatternDiagnostics::lines(const std::string& recordFile, const std::vector<int>& levels)
{
    std::vector<std::string> lines;
    for (const Finding& finding : m_findings)
        lines.push_back(finding.line(recordFile));
    for (const Finding& finding : levelFindings(levels))
        lines.push_back(finding.line(recordFile));
    return lines;
}

}  // namespace tiles
