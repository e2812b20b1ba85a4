// Writes a synthetic pyramid's picture: SvgSample realistic|worst SIDE OUT.
#include "SyntheticPyramid.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

// Exits with 2 for bad arguments, 1 when the file cannot be written and 0 on success.
int main(int argc, char** argv)
{
    if (argc != 4) {
        std::fprintf(stderr, "usage: SvgSample realistic|worst SIDE OUT\n");
        return 2;
    }
    const std::string kind = argv[1];
    // atoi gives 0 for text that starts with no number, which the test for side < 1 then refuses.
    const int side = std::atoi(argv[2]);
    if ((kind != "realistic" && kind != "worst") || side < 1) {
        std::fprintf(stderr, "SvgSample: bad arguments\n");
        return 2;
    }
    std::ofstream out(argv[3], std::ios::binary);
    tiles::SvgReport::write(out, kind == "worst" ? syntheticpyramid::worstCase(side) : syntheticpyramid::realistic(side));
    // Closing flushes the buffer, so a write that fails only at this point still shows in the
    // stream's state below.
    out.close();
    if (!out) {
        std::fprintf(stderr, "SvgSample: cannot write %s\n", argv[3]);
        return 1;
    }
    return 0;
}
