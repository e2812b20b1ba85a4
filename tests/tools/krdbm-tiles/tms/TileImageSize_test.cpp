/*
 * Checks that an image's size is read from its leading bytes alone. Small builders assemble PNG,
 * JPEG and WebP headers byte by byte, with no pixel data behind them. The tests then pass them
 * whole, altered, cut at every length or pushed far back, and compare the result and the size
 * reported.
 */
#include "tms/TileImageSize.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using tiles::TileImageSize;
using Bytes = std::vector<unsigned char>;

// The left side is taken by value, so chained sums leave their operands unchanged.
Bytes operator+(Bytes a, const Bytes& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

Bytes text(const std::string& s) { return Bytes(s.begin(), s.end()); }
Bytes be32(unsigned long v) { return {Bytes::value_type(v >> 24), Bytes::value_type(v >> 16), Bytes::value_type(v >> 8), Bytes::value_type(v)}; }
Bytes be16(unsigned v) { return {Bytes::value_type(v >> 8), Bytes::value_type(v)}; }
Bytes le16(unsigned v) { return {Bytes::value_type(v), Bytes::value_type(v >> 8)}; }
Bytes le24(unsigned long v) { return {Bytes::value_type(v), Bytes::value_type(v >> 8), Bytes::value_type(v >> 16)}; }

Bytes png(unsigned long width, unsigned long height)
{
    // The chunk length 13 is two four-byte sides and five more bytes. Both sides end at byte 24,
    // so a cut at 23 loses the last byte of the height.
    return Bytes{0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'} + be32(13) + text("IHDR") + be32(width) + be32(height) +
           Bytes{8, 6, 0, 0, 0};
}

// SOI, a JFIF APP0 segment, a quantisation table, then the frame `marker`.
Bytes jpeg(unsigned char marker, unsigned width, unsigned height)
{
    const Bytes app0 = Bytes{0xff, 0xe0} + be16(16) + text("JFIF") + Bytes{0, 1, 1, 0, 0, 1, 0, 1, 0, 0};
    // A segment's length counts its own two bytes but not the marker: 2 + 65 = 67 here, 69 bytes
    // in all.
    const Bytes dqt = Bytes{0xff, 0xdb} + be16(67) + Bytes(65, 1);
    // Height comes before width. The length is 2 + 1 + 2 + 2 + 1 + 9 = 17, the last nine being
    // three bytes for each of three components.
    const Bytes frame = Bytes{0xff, marker} + be16(17) + Bytes{8} + be16(height) + be16(width) + Bytes{3} + Bytes(9, 0);
    return Bytes{0xff, 0xd8} + app0 + dqt + frame;
}

Bytes webp(const std::string& chunk, const Bytes& data)
{
    // The chunk's size is written in one byte, so data must stay under 256 bytes. It starts at
    // offset 20; the RIFF size is a fixed 100 whatever follows.
    return text("RIFF") + Bytes{100, 0, 0, 0} + text("WEBP") + text(chunk) + Bytes{static_cast<unsigned char>(data.size()), 0, 0, 0} + data;
}

// The bytes 9d 01 2a are the start code that must precede the sides.
Bytes vp8(unsigned width, unsigned height) { return webp("VP8 ", Bytes{0x10, 0x02, 0x00, 0x9d, 0x01, 0x2a} + le16(width) + le16(height)); }

Bytes vp8l(unsigned width, unsigned height)
{
    // Both sides are stored less one, 14 bits each, width lowest. 256 x 384 gives 255 | 383 << 14
    // = 0x5fc0ff, written as ff c0 5f 00.
    const unsigned long bits = (width - 1) | (static_cast<unsigned long>(height - 1) << 14);
    return webp("VP8L", Bytes{0x2f} + Bytes{Bytes::value_type(bits), Bytes::value_type(bits >> 8), Bytes::value_type(bits >> 16), Bytes::value_type(bits >> 24)});
}

// Sides are stored less one in 24 bits: 16384 becomes ff 3f 00.
Bytes vp8x(unsigned long width, unsigned long height) { return webp("VP8X", Bytes{0x10, 0, 0, 0} + le24(width - 1) + le24(height - 1)); }

// `bytes` without their first `count`.
Bytes after(const Bytes& bytes, std::size_t count) { return Bytes(bytes.begin() + static_cast<std::ptrdiff_t>(count), bytes.end()); }

Bytes cut(Bytes bytes, std::size_t size)
{
    // A size beyond the end would pad with zeros instead of cutting, so callers stay within the
    // bytes.
    bytes.resize(size);
    return bytes;
}

struct Case {
    const char* what;
    Bytes bytes;
    // When false, width and height are not compared and the zeros in those rows are only filler.
    bool known;
    int width;
    int height;
};

TEST(TileImageSize, ReadsTheSizeOfEachFormatAndNothingOfOtherBytes)
{
    const Bytes progressive = jpeg(0xc2, 384, 384);
    // A restart marker and fill bytes before the frame, which stand alone.
    const Bytes withMarkers = Bytes{0xff, 0xd8, 0xff, 0xd0, 0xff, 0xff} + after(jpeg(0xc0, 64, 32), 2);
    const Case cases[] = {
        {"PNG", png(256, 256), true, 256, 256},
        {"PNG 512 x 256", png(512, 256), true, 512, 256},
        {"PNG of width 0", png(0, 256), false, 0, 0},
        {"PNG beyond the largest side", png(1ul << 25, 1), false, 0, 0},
        {"PNG cut in its IHDR", cut(png(256, 256), 23), false, 0, 0},
        {"PNG whose first chunk is not IHDR", cut(png(256, 256), 12) + be32(0) + text("IDAT") + be32(1), false, 0, 0},
        {"baseline JPEG", jpeg(0xc0, 256, 256), true, 256, 256},
        {"progressive JPEG", progressive, true, 384, 384},
        {"JPEG with restart and fill bytes", withMarkers, true, 64, 32},
        {"JPEG whose C4 segment is a table, not a frame", cut(jpeg(0xc4, 256, 256), 2 + 20 + 69) + Bytes{0xff, 0xd9}, false, 0, 0},
        {"JPEG cut in its frame", cut(jpeg(0xc0, 256, 256), 2 + 20 + 69 + 6), false, 0, 0},
        {"JPEG with a segment length of 0", Bytes{0xff, 0xd8, 0xff, 0xe0, 0, 0}, false, 0, 0},
        {"JPEG with a length past the end", Bytes{0xff, 0xd8, 0xff, 0xe1, 0xff, 0xff, 1, 2}, false, 0, 0},
        {"JPEG scan before any frame", Bytes{0xff, 0xd8, 0xff, 0xda, 0, 2}, false, 0, 0},
        {"lossy WebP", vp8(300, 200), true, 300, 200},
        {"lossless WebP", vp8l(256, 384), true, 256, 384},
        {"extended WebP", vp8x(16384, 2), true, 16384, 2},
        {"lossy WebP without its start code", webp("VP8 ", Bytes(10, 0)), false, 0, 0},
        {"WebP of another chunk", webp("ALPH", Bytes(10, 0)), false, 0, 0},
        {"WebP cut in its chunk", cut(vp8x(10, 10), 25), false, 0, 0},
        {"GIF", text("GIF89a") + le16(16) + le16(16), false, 0, 0},
        {"nothing", Bytes(), false, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // No case expects -1, so a read that reports success without setting a side fails.
        int width = -1;
        int height = -1;
        EXPECT_EQ(TileImageSize::read(c.bytes.data(), c.bytes.size(), width, height), c.known);
        if (c.known) {
            EXPECT_EQ(width, c.width);
            EXPECT_EQ(height, c.height);
        }
    }
    int width = 0;
    int height = 0;
    // A null pointer must be refused even when the count claims ten bytes.
    EXPECT_FALSE(TileImageSize::read(nullptr, 10, width, height));
}

// Every prefix of every header: a size or "not known", never a read past
// the bytes given (AddressSanitizer watches the copies, each of its own).
TEST(TileImageSize, EveryPrefixIsReadWithinItsBytes)
{
    for (const Bytes& whole : {png(256, 256), jpeg(0xc0, 256, 256), vp8(9, 9), vp8l(9, 9), vp8x(9, 9)}) {
        for (std::size_t size = 0; size <= whole.size(); ++size) {
            const Bytes prefix(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(size));
            int width = 0;
            int height = 0;
            // data() of an empty vector need not be null, so the null case is passed explicitly.
            const bool known = TileImageSize::read(prefix.empty() ? nullptr : prefix.data(), prefix.size(), width, height);
            EXPECT_TRUE(!known || (width >= 1 && height >= 1));
            // Shorter prefixes may go either way, as a header can hold both sides before its end;
            // only the whole must be known.
            if (size == whole.size()) {
                EXPECT_TRUE(known);
            }
        }
    }
}

// A frame beyond kHeaderBytes is not looked for.
TEST(TileImageSize, LooksNoFartherThanTheHeaderBytes)
{
    // The comment segment takes 2 + 600 = 602 bytes, which moves the frame from offset 89 to 691.
    // The frame itself is of the kind read successfully above, so only its distance can make the
    // read fail.
    const Bytes comment = Bytes{0xff, 0xfe} + be16(600) + Bytes(598, 'x');
    const Bytes far = Bytes{0xff, 0xd8} + comment + after(jpeg(0xc0, 8, 8), 2);
    int width = 0;
    int height = 0;
    EXPECT_FALSE(TileImageSize::read(far.data(), far.size(), width, height));
}

}  // namespace
