// Arbitrary bytes as the start of a tile image, read by krdbm-tiles' header
// reader (PNG, JPEG, WebP).
//
// Checks:
//   - the reader reads only the bytes given: the input is copied into a
//     buffer of exactly its size, so AddressSanitizer sees any read past it;
//   - a size it gives is at least 1 x 1 and at most 2^24 a side;
//   - it looks at no more than the header's bytes: the first kHeaderBytes
//     give the same answer as the whole input.
#include "fuzzcheck.h"
#include "tms/TileImageSize.h"

#include <cstdint>
#include <cstring>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::vector<unsigned char> bytes(data, data + size);
    int width = 0;
    int height = 0;
    const bool known = tiles::TileImageSize::read(bytes.empty() ? nullptr : bytes.data(), bytes.size(), width, height);
    if (known)
        FUZZ_CHECK(width >= 1 && height >= 1 && width <= (1 << 24) && height <= (1 << 24));
    if (size > tiles::TileImageSize::kHeaderBytes) {
        const std::vector<unsigned char> header(data, data + tiles::TileImageSize::kHeaderBytes);
        int headerWidth = 0;
        int headerHeight = 0;
        const bool headerKnown = tiles::TileImageSize::read(header.data(), header.size(), headerWidth, headerHeight);
        FUZZ_CHECK(headerKnown == known);
        FUZZ_CHECK(!known || (headerWidth == width && headerHeight == height));
    }
    return 0;
}
