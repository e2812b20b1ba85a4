#ifndef KRDBM_MINITEST_H
#define KRDBM_MINITEST_H

// A small test runner without the C++ standard library, for the builds that
// have the C runtime only (the MSVC-ABI ones), built natively as well.
//
// A case is a function registered with MT_CASE; its checks report each
// failure with file and line and let the case go on (MT_REQUIRE ends it).
// The runner runs every case, or those whose name contains a filter, and
// ends with the summary line "N passed, N failed" (cases, not checks).
//
//   MT_CASE(addsUp)
//   {
//       MT_CHECK(1 + 1 == 2);
//       MT_CHECK_EQ(4, 2 * 2);
//       MT_CHECK_STR("ab", text);
//   }

#include <stdio.h>

namespace minitest {

using CaseFunction = void (*)();

// One registered case; the registrar links it into the runner's list.
struct Case {
    const char* name;
    CaseFunction function;
    const char* file;
    int line;
    Case* next;
};

class Registrar {
public:
    Registrar(Case& entry, const char* name, CaseFunction function, const char* file, int line);
};

struct Summary {
    int passed;
    int failed;
};

// Runs the registered cases in registration order (all of them for a null
// or empty filter), writing one line per case and the summary to `out`.
Summary run(const char* filter, FILE* out);
// run() on stdout for the command line "[filter]"; 0 when no case failed.
int main(int argc, char** argv);

// The printed form of a value in a failed check's message.
struct ValueText {
    char text[64];
};
ValueText describe(bool value);
ValueText describe(char value);
ValueText describe(int value);
ValueText describe(unsigned int value);
ValueText describe(long value);
ValueText describe(unsigned long value);
ValueText describe(long long value);
ValueText describe(unsigned long long value);
ValueText describe(double value);
ValueText describe(const void* value);

// A check's outcome; false also marks the running case failed.
bool check(bool passed, const char* expression, const char* file, int line);
// Reports that `expected` and `actual` differ; always false.
bool unequal(const ValueText& expected, const ValueText& actual, const char* expectedText, const char* actualText,
             const char* file, int line);

template <class Expected, class Actual>
bool checkEqual(const Expected& expected, const Actual& actual, const char* expectedText, const char* actualText,
                const char* file, int line)
{
    return expected == actual ||
           unequal(describe(expected), describe(actual), expectedText, actualText, file, line);
}

// Texts compared byte for byte; null equals only null.
bool checkText(const char* expected, const char* actual, const char* expectedText, const char* actualText,
               const char* file, int line);

}  // namespace minitest

#define MT_CASE(name)                                                                            \
    static void name();                                                                          \
    static minitest::Case name##_case;                                                           \
    static minitest::Registrar name##_registrar(name##_case, #name, &name, __FILE__, __LINE__); \
    static void name()

#define MT_CHECK(expression) minitest::check(static_cast<bool>(expression), #expression, __FILE__, __LINE__)
#define MT_CHECK_EQ(expected, actual) \
    minitest::checkEqual((expected), (actual), #expected, #actual, __FILE__, __LINE__)
#define MT_CHECK_STR(expected, actual) \
    minitest::checkText((expected), (actual), #expected, #actual, __FILE__, __LINE__)
// Pointers compared as addresses.
#define MT_CHECK_SAME(expected, actual)                                                           \
    minitest::checkEqual(static_cast<const void*>(expected), static_cast<const void*>(actual), \
                         #expected, #actual, __FILE__, __LINE__)
// Ends the case when the check fails.
#define MT_REQUIRE(expression) \
    do {                       \
        if (!MT_CHECK(expression)) \
            return;            \
    } while (false)

#endif
