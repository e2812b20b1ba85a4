// Token formats from the fuzzer, checked and compiled the way a grid dataset
// does it, then written with values of their token's kind.
//
// Input: newline-separated fields: 0 the format, 1 "s" for a text token
// (anything else: an int token), 2 the int value, 3 the text value, 4 the
// output buffer's size (0..300; 64 when absent).
//
// Checks:
//   - a format the checker lets through is one glibc's own format parser
//     reads as exactly one plain int (d i o u x X) or one string (s) argument,
//     so writing it never reads an argument that was not passed;
//   - the checker agrees with an independent reading of the documented
//     grammar (one conversion of the token's kind, flags of that kind, width
//     and precision of at most 99, "%%" anywhere);
//   - the fast path and the snprintf path write exactly what snprintf writes
//     for the format (the token's default format when the checked one did not
//     fit), or an empty text when that does not fit the buffer, never a byte
//     outside it; a form compiled from one copy of the text works on another.
#include "fuzzcheck.h"
#include "fuzzfields.h"
#include "krdbmtokenformat.h"

#include <printf.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

const std::size_t kGuard = 16;
const unsigned int kMaxOutSize = 300;

// The grammar as documented, read independently of the checker: the
// conversion character of the one conversion, or '\0' when the format does
// not fit.
char documentedConversion(const std::string& format, bool isText)
{
    const std::string flags = isText ? "-" : "-+ #0";
    const std::string types = isText ? "s" : "diouxX";
    char conversion = '\0';
    std::size_t i = 0;
    const std::size_t n = format.size();
    while (i < n) {
        if (format[i] != '%') {
            ++i;
            continue;
        }
        if (i + 1 < n && format[i + 1] == '%') {
            i += 2;
            continue;
        }
        if (conversion != '\0')
            return '\0';  // a second conversion
        ++i;
        bool alternate = false;
        while (i < n && flags.find(format[i]) != std::string::npos) {
            alternate = alternate || format[i] == '#';
            ++i;
        }
        // Width, then precision: digits whose value is at most 99.
        for (int part = 0; part < 2; ++part) {
            if (part == 1) {
                if (i >= n || format[i] != '.')
                    break;
                ++i;
            } else if (i < n && format[i] == '0') {
                return '\0';  // '0' here is a flag the kind does not have
            }
            unsigned long value = 0;
            while (i < n && format[i] >= '0' && format[i] <= '9') {
                value = value * 10 + static_cast<unsigned long>(format[i] - '0');
                if (value > 99)
                    return '\0';
                ++i;
            }
        }
        if (i >= n || types.find(format[i]) == std::string::npos)
            return '\0';
        if (alternate && (format[i] == 'd' || format[i] == 'i' || format[i] == 'u'))
            return '\0';
        conversion = format[i++];
    }
    return conversion;
}

// glibc's reading of the format: true when it takes exactly one argument,
// a plain int or a string as the kind asks.
bool glibcReadsOneArgument(const char* format, bool isText)
{
    int types[4] = {0, 0, 0, 0};
    const std::size_t count = parse_printf_format(format, 4, types);
    return count == 1 && types[0] == (isText ? PA_STRING : PA_INT);
}

template <class Value>
std::string printed(const char* format, Value value)
{
    const int length = std::snprintf(nullptr, 0, format, value);
    FUZZ_CHECK(length >= 0);
    std::vector<char> text(static_cast<std::size_t>(length) + 1);
    std::snprintf(text.data(), text.size(), format, value);
    return std::string(text.data(), static_cast<std::size_t>(length));
}

// Writes through the compiled form into a guarded buffer and compares with
// `expected`; null: the write must be refused. A write gives the length of
// its text, or -1 when refused.
template <class Write>
void checkWrite(const std::string* expected, unsigned int outSize, Write write)
{
    std::vector<char> bytes(outSize + 2 * kGuard, '#');
    char* out = bytes.data() + kGuard;
    const int written = write(out, outSize);
    for (std::size_t i = 0; i < kGuard; ++i) {
        FUZZ_CHECK(bytes[i] == '#');
        FUZZ_CHECK(bytes[bytes.size() - 1 - i] == '#');
    }
    if (outSize == 0) {
        FUZZ_CHECK(written == -1);
        return;
    }
    if (expected && expected->size() < outSize) {
        FUZZ_CHECK(written >= 0);
        FUZZ_CHECK(static_cast<std::size_t>(written) == expected->size());
        FUZZ_CHECK(std::string(out) == *expected);
    } else {
        FUZZ_CHECK(written == -1);
        FUZZ_CHECK(out[0] == '\0');
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const FuzzFields fields(data, size);
    const std::string format = fields.text(0).c_str();  // up to a zero byte
    const bool isText = fields.text(1) == "s";
    const int intValue = FuzzFields::toInt(fields.text(2));
    const std::string textValue = fields.text(3).c_str();
    const unsigned int outSize = fields.size() > 4
        ? static_cast<unsigned int>(std::min(std::max(FuzzFields::toInt(fields.text(4)), 0),
                                             static_cast<int>(kMaxOutSize)))
        : 64u;

    const krDBMTokenFormat compiled = krDBMTokenFormat::compile(format.c_str(), isText);
    FUZZ_CHECK(compiled.isText() == isText);
    const bool fits = compiled.getKind() != krDBMTokenFormat::kFallback;
    const char conversion = documentedConversion(format, isText);
    FUZZ_CHECK(fits == (conversion != '\0'));
    if (fits)
        FUZZ_CHECK(glibcReadsOneArgument(format.c_str(), isText));
    if (compiled.getKind() == krDBMTokenFormat::kFastInt)
        FUZZ_CHECK(conversion == 'd' && compiled.getWidth() <= krDBMTokenFormat::kMaxWidth);
    if (compiled.getKind() == krDBMTokenFormat::kFastText)
        FUZZ_CHECK(conversion == 's');

    // The form is written with an equal copy of the text it was compiled from.
    const std::string copy(format);
    if (isText) {
        const std::string expected = printed(fits ? format.c_str() : "%s", textValue.c_str());
        checkWrite(&expected, outSize, [&](char* out, unsigned int n) {
            return compiled.writeText(copy.c_str(), textValue.c_str(), out, n);
        });
        checkWrite(nullptr, outSize, [&](char* out, unsigned int n) {
            return compiled.writeInt(copy.c_str(), intValue, out, n);
        });
    } else {
        const bool unsignedArg = conversion != '\0' && std::strchr("ouxX", conversion) != nullptr;
        const std::string expected = !fits ? printed("%d", intValue)
            : unsignedArg ? printed(format.c_str(), static_cast<unsigned int>(intValue))
                          : printed(format.c_str(), intValue);
        checkWrite(&expected, outSize, [&](char* out, unsigned int n) {
            return compiled.writeInt(copy.c_str(), intValue, out, n);
        });
        checkWrite(nullptr, outSize, [&](char* out, unsigned int n) {
            return compiled.writeText(copy.c_str(), textValue.c_str(), out, n);
        });
    }
    return 0;
}
