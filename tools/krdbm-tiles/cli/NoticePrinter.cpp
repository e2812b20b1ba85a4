#include "NoticePrinter.h"
#include "io/Console.h"
#include "session/HiddenNotices.h"
#include "TilesError.h"
#include "zuNotify.h"

#include <string>

namespace tiles {

NoticePrinter::NoticePrinter()
{
    install();
}

void NoticePrinter::install()
{
    zuNotify::setHandler(&NoticePrinter::show, nullptr);
}

NoticePrinter::~NoticePrinter()
{
    zuNotify::setHandler(nullptr, nullptr);
}

const char* NoticePrinter::levelWord(int level)
{
    const char* word = zuNotify::getLevelName(level);
    return word ? word : "notice";
}

// Through the console, which keeps the line apart from the progress line
// and from other threads' lines.
void NoticePrinter::show(int level, const char* text, void*)
{
    if (HiddenNotices::hiding()) {
        HiddenNotices::add();
        return;
    }
    Console::line(kMessagePrefix + std::string(levelWord(level)) + ": " + text);
}

}  // namespace tiles
