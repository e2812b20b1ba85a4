/*
 * Keeps a linked list of test cases and runs them one after another, reporting to a C stream.
 * Registrars append their cases during static initialisation, and run() later walks that list,
 * calling those that match the filter. A failing check prints its message and goes through fail(),
 * which sets a flag shared by the whole runner; run() clears the flag before a case and reads it
 * afterwards. Checks return their outcome, which lets MT_REQUIRE leave a case early.
 */
#include "minitest.h"

#include <string.h>

namespace minitest {

namespace {

// The registered cases, in registration order. Plain pointers, constant-
// initialised, so registrars of any translation unit may run first.
Case* g_first = nullptr;
// The tail, kept so that appending preserves registration order without walking the list.
Case* g_last = nullptr;

// Whether a check of the running case failed.
bool g_currentFailed = false;
// The stream of the run in progress, null outside run(); checks made then print to stdout.
FILE* g_out = nullptr;

bool fail()
{
    g_currentFailed = true;
    // Flushed at once, so the message survives if the case crashes later.
    if (g_out)
        fflush(g_out);
    return false;
}

FILE* output()
{
    return g_out ? g_out : stdout;
}

bool matches(const char* name, const char* filter)
{
    // A case-sensitive substring match: "SelfPasses" picks runnerSelfPasses.
    return !filter || !*filter || strstr(name, filter) != nullptr;
}

}  // namespace

Registrar::Registrar(Case& entry, const char* name, CaseFunction function, const char* file, int line)
{
    // The entry is linked, not copied, so it must outlive the runs and be registered once: linked
    // again while last, it would point to itself and run() would never end.
    entry.name = name;
    entry.function = function;
    entry.file = file;
    entry.line = line;
    entry.next = nullptr;
    if (g_last)
        g_last->next = &entry;
    else
        g_first = &entry;
    g_last = &entry;
}

Summary run(const char* filter, FILE* out)
{
    g_out = out;
    Summary summary = {0, 0};
    for (const Case* entry = g_first; entry; entry = entry->next) {
        if (!matches(entry->name, filter))
            continue;
        g_currentFailed = false;
        fprintf(out, "[ RUN  ] %s\n", entry->name);
        fflush(out);
        entry->function();
        // The flag counts a case once, however many of its checks failed.
        if (g_currentFailed) {
            ++summary.failed;
            fprintf(out, "[ FAIL ] %s (%s:%d)\n", entry->name, entry->file, entry->line);
        } else {
            ++summary.passed;
            fprintf(out, "[  OK  ] %s\n", entry->name);
        }
    }
    fprintf(out, "%d passed, %d failed\n", summary.passed, summary.failed);
    fflush(out);
    // The caller may close its stream after this, so later checks must not find it here.
    g_out = nullptr;
    return summary;
}

int main(int argc, char** argv)
{
    const Summary summary = run(argc > 1 ? argv[1] : nullptr, stdout);
    // A run without a passed case also returns 1, so a mistyped filter does not look like success.
    return summary.failed == 0 && summary.passed > 0 ? 0 : 1;
}

bool check(bool passed, const char* expression, const char* file, int line)
{
    if (passed)
        return true;
    fprintf(output(), "%s:%d: check failed: %s\n", file, line, expression);
    return fail();
}

// Each form is a literal of its own, checked against its argument.
#define MINITEST_DESCRIBE(Type, ...)                                   \
    ValueText describe(Type value)                                    \
    {                                                                 \
        ValueText result;                                             \
        if (snprintf(result.text, sizeof result.text, __VA_ARGS__) < 0) \
            result.text[0] = '\0';                                    \
        return result;                                                \
    }

// The texts are cut to fit ValueText. For double, 17 significant digits keep unequal values
// distinguishable in the message.
MINITEST_DESCRIBE(bool, "%s", value ? "true" : "false")
MINITEST_DESCRIBE(char, "'%c'", value)
MINITEST_DESCRIBE(int, "%d", value)
MINITEST_DESCRIBE(unsigned int, "%u", value)
MINITEST_DESCRIBE(long, "%ld", value)
MINITEST_DESCRIBE(unsigned long, "%lu", value)
MINITEST_DESCRIBE(long long, "%lld", value)
MINITEST_DESCRIBE(unsigned long long, "%llu", value)
MINITEST_DESCRIBE(double, "%.17g", value)
MINITEST_DESCRIBE(const void*, "%p", value)

#undef MINITEST_DESCRIBE

bool unequal(const ValueText& expected, const ValueText& actual, const char* expectedText, const char* actualText,
             const char* file, int line)
{
    fprintf(output(), "%s:%d: %s == %s failed: expected %s, got %s\n", file, line, expectedText, actualText,
            expected.text, actual.text);
    return fail();
}

bool checkText(const char* expected, const char* actual, const char* expectedText, const char* actualText,
               const char* file, int line)
{
    // The first comparison also covers two nulls; strcmp is reached only with both pointers set.
    if (expected == actual || (expected && actual && strcmp(expected, actual) == 0))
        return true;
    fprintf(output(), "%s:%d: %s == %s failed: expected \"%s\", got \"%s\"\n", file, line, expectedText,
            actualText, expected ? expected : "(null)", actual ? actual : "(null)");
    return fail();
}

}  // namespace minitest
