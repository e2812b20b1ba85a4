/*
 * Writes messages and a progress line to stderr so that they do not overwrite each other. The
 * public methods hold one mutex, which guards the remembered progress text: a message erases that
 * text, prints itself and draws the text again. InterruptCleanup is told the width, so that an
 * interrupt can clear the line too.
 */
#include "io/Console.h"
#include "io/InterruptCleanup.h"
#include "TilesError.h"
#include "zuPrintable.h"

#include <cstdio>
#include <mutex>

namespace tiles {

namespace {

std::mutex& consoleMutex()
{
    static std::mutex mutex;
    return mutex;
}

// The progress line shown now, empty when none.
std::string& shownProgress()
{
    static std::string text;
    return text;
}

void write(const std::string& text)
{
    std::fwrite(text.data(), 1, text.size(), stderr);
}

// "\r", spaces over the line, "\r".
void erase(const std::string& shown)
{
    if (!shown.empty())
        write("\r" + std::string(shown.size(), ' ') + "\r");
}

// The caller must hold the mutex, which is not recursive.
void writeLine(const std::string& text)
{
    const std::string& shown = shownProgress();
    erase(shown);
    write(text + "\n");
    write(shown);
    std::fflush(stderr);
}

}  // namespace

void Console::message(const std::string& text)
{
    std::lock_guard<std::mutex> lock(consoleMutex());
    // Messages quote names and paths from the record file.
    writeLine(kMessagePrefix + zuPrintable::text(text));
}

void Console::line(const std::string& text)
{
    std::lock_guard<std::mutex> lock(consoleMutex());
    writeLine(text);
}

void Console::showProgress(const std::string& text)
{
    std::lock_guard<std::mutex> lock(consoleMutex());
    std::string& shown = shownProgress();
    // Spaces over what the longer old line leaves behind.
    std::string padded = text;
    // When "tile 9" replaces "tile 100", two spaces cover the old end, and the second write leaves
    // the cursor right after the 9.
    if (shown.size() > padded.size())
        padded += std::string(shown.size() - padded.size(), ' ');
    write("\r" + padded);
    if (padded.size() > text.size())
        write("\r" + text);
    std::fflush(stderr);
    shown = text;
    InterruptCleanup::setProgressWidth(static_cast<int>(shown.size()));
}

void Console::clearProgress()
{
    std::lock_guard<std::mutex> lock(consoleMutex());
    std::string& shown = shownProgress();
    erase(shown);
    std::fflush(stderr);
    shown.clear();
    InterruptCleanup::setProgressWidth(0);
}

}  // namespace tiles
