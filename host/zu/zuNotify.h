#ifndef ZU_NOTIFY_H
#define ZU_NOTIFY_H

#include "zu_export.h"

class zuClassType;

#if defined(__GNUC__) || defined(__clang__)
#  if defined(__MINGW32__)
#    define ZU_PRINTF_FORMAT(fmt, args) __attribute__((format(gnu_printf, fmt, args)))
#  else
#    define ZU_PRINTF_FORMAT(fmt, args) __attribute__((format(printf, fmt, args)))
#  endif
#else
#  define ZU_PRINTF_FORMAT(fmt, args)
#endif

// The host's notification service. A notice has a numeric level; notices at
// or above the threshold (4 unless the host sets another) are shown: written
// to stderr as "level: text", or handed to the host's handler.
class ZU_EXPORT zuNotify {
public:
    enum Level {
        kDebug = 1,
        kInfo = 2,
        kNotice = 3,
        kWarning = 4,
        kError = 5,
        kFatal = 6
    };

    // One printf-style notice; classType names the reporting class or is null.
    static void print(Level level, zuClassType* classType, const char* format, ...)
        ZU_PRINTF_FORMAT(3, 4);

    static void setThreshold(int level);
    static int getThreshold();

    // Receives each shown notice instead of stderr: its level and its text,
    // formatted and cut to the service's limit. Calls never overlap (one
    // lock keeps the notices of concurrent threads apart), so a handler
    // must not print a notice itself.
    using Handler = void (*)(int level, const char* text, void* context);
    // Installs `handler` with the `context` it is called with; null puts
    // back the default output on stderr.
    static void setHandler(Handler handler, void* context);

    // The word for a level: "debug", "info", "note", "warning", "error",
    // "fatal"; null for any other number.
    static const char* getLevelName(int level);
};

#endif
