#ifndef KRDBM_TILES_TILEIMAGESIZE_H
#define KRDBM_TILES_TILEIMAGESIZE_H

#include <cstddef>
#include <string>

namespace tiles {

// The width and height of a tile image, read from the first bytes of its
// file: PNG (the IHDR chunk), JPEG (the first start-of-frame segment) and
// WebP (the VP8, VP8L or VP8X chunk). Only the header is read, at most
// kHeaderBytes of it, and every read is checked against the bytes given, so
// that any input (truncated, hostile) gives a size or "not known", never a
// read past the end.
class TileImageSize {
public:
    // The bytes looked at: PNG and WebP give their size in the first 30, a
    // JPEG after its application segments, which in a tile are short.
    static const std::size_t kHeaderBytes = 512;

    // True with `width` and `height` (both at least 1) written when `bytes`
    // begin an image of one of the formats above whose size lies in them.
    static bool read(const unsigned char* bytes, std::size_t size, int& width, int& height);

    // read() on the first kHeaderBytes of the file at `path`; false when the
    // file cannot be opened or its size is not among them.
    static bool readFile(const std::string& path, int& width, int& height);
};

}  // namespace tiles

#endif
