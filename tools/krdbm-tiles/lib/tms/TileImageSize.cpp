#include "tms/TileImageSize.h"

#include <cstdio>
#include <cstring>

namespace tiles {

namespace {

unsigned bigEndian16(const unsigned char* at) { return (unsigned(at[0]) << 8) | at[1]; }
unsigned littleEndian16(const unsigned char* at) { return unsigned(at[0]) | (unsigned(at[1]) << 8); }
unsigned long bigEndian32(const unsigned char* at)
{
    return (static_cast<unsigned long>(bigEndian16(at)) << 16) | bigEndian16(at + 2);
}
unsigned long littleEndian24(const unsigned char* at)
{
    return static_cast<unsigned long>(at[0]) | (static_cast<unsigned long>(at[1]) << 8) |
           (static_cast<unsigned long>(at[2]) << 16);
}

// Sizes beyond this are no tile (PNG allows 2^31 - 1 pixels a side; a tile
// map document allows at most 65536).
const unsigned long kMaxSide = 1ul << 24;

bool take(unsigned long w, unsigned long h, int& width, int& height)
{
    if (w < 1 || h < 1 || w > kMaxSide || h > kMaxSide)
        return false;
    width = static_cast<int>(w);
    height = static_cast<int>(h);
    return true;
}

// Signature, then the IHDR chunk first: length 13, "IHDR", width, height.
bool readPng(const unsigned char* b, std::size_t size, int& width, int& height)
{
    static const unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    if (size < 24 || std::memcmp(b, kSignature, 8) != 0 || std::memcmp(b + 12, "IHDR", 4) != 0)
        return false;
    return take(bigEndian32(b + 16), bigEndian32(b + 20), width, height);
}

// Segments from the start-of-image marker on, each "FF xx" and, but for
// the markers that stand alone, a 16-bit length that counts itself; the
// first start-of-frame (C0 to CF but DHT C4, JPG C8 and DAC CC) holds the
// precision, then the height and the width.
bool readJpeg(const unsigned char* b, std::size_t size, int& width, int& height)
{
    if (size < 4 || b[0] != 0xff || b[1] != 0xd8)
        return false;
    std::size_t at = 2;
    while (at + 1 < size) {
        if (b[at] != 0xff)
            return false;
        const unsigned char marker = b[at + 1];
        if (marker == 0xff) {  // fill byte
            ++at;
            continue;
        }
        at += 2;
        if (marker == 0x01 || (marker >= 0xd0 && marker <= 0xd7))
            continue;
        if (marker == 0xd9 || marker == 0xda)  // end of image, start of scan: no frame before
            return false;
        if (at + 2 > size)
            return false;
        const std::size_t length = bigEndian16(b + at);
        if (length < 2)
            return false;
        const bool frame = marker >= 0xc0 && marker <= 0xcf && marker != 0xc4 && marker != 0xc8 && marker != 0xcc;
        if (frame) {
            if (length < 7 || at + 7 > size)
                return false;
            return take(bigEndian16(b + at + 5), bigEndian16(b + at + 3), width, height);
        }
        at += length;
    }
    return false;
}

// "RIFF", size, "WEBP", then the first chunk: "VP8 " (a key frame: 3 bytes
// of frame tag, the start code 9D 01 2A, 14-bit width and height), "VP8L"
// (the signature 2F, then width - 1 and height - 1 in 14 bits each) or
// "VP8X" (4 bytes of flags, then width - 1 and height - 1 in 24 bits each).
bool readWebp(const unsigned char* b, std::size_t size, int& width, int& height)
{
    if (size < 20 || std::memcmp(b, "RIFF", 4) != 0 || std::memcmp(b + 8, "WEBP", 4) != 0)
        return false;
    const unsigned char* chunk = b + 12;
    const unsigned char* data = chunk + 8;
    const std::size_t left = size - 20;  // the bytes of the chunk's data
    if (std::memcmp(chunk, "VP8 ", 4) == 0) {
        if (left < 10 || data[3] != 0x9d || data[4] != 0x01 || data[5] != 0x2a)
            return false;
        return take(littleEndian16(data + 6) & 0x3fff, littleEndian16(data + 8) & 0x3fff, width, height);
    }
    if (std::memcmp(chunk, "VP8L", 4) == 0) {
        if (left < 5 || data[0] != 0x2f)
            return false;
        const unsigned long bits = static_cast<unsigned long>(data[1]) | (static_cast<unsigned long>(data[2]) << 8) |
                                   (static_cast<unsigned long>(data[3]) << 16) |
                                   (static_cast<unsigned long>(data[4]) << 24);
        return take((bits & 0x3fff) + 1, ((bits >> 14) & 0x3fff) + 1, width, height);
    }
    if (std::memcmp(chunk, "VP8X", 4) == 0) {
        if (left < 10)
            return false;
        return take(littleEndian24(data + 4) + 1, littleEndian24(data + 7) + 1, width, height);
    }
    return false;
}

}  // namespace

bool TileImageSize::read(const unsigned char* bytes, std::size_t size, int& width, int& height)
{
    if (!bytes)
        return false;
    if (size > kHeaderBytes)
        size = kHeaderBytes;
    return readPng(bytes, size, width, height) || readJpeg(bytes, size, width, height) ||
           readWebp(bytes, size, width, height);
}

bool TileImageSize::readFile(const std::string& path, int& width, int& height)
{
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file)
        return false;
    unsigned char header[kHeaderBytes];
    const std::size_t got = std::fread(header, 1, sizeof header, file);
    std::fclose(file);
    return read(header, got, width, height);
}

}  // namespace tiles
