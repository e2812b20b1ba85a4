// Writes a synthetic pyramid's picture: SvgSample realistic|worst|level SIDE OUT
// ("level": the realistic pyramid's deepest square level alone).
#include "SyntheticPyramid.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

int main(int argc, char** argv)
{
    if (argc != 4) {
        std::fprintf(stderr, "usage: SvgSample realistic|worst|level SIDE OUT\n");
        return 2;
    }
    const std::string kind = argv[1];
    const int side = std::atoi(argv[2]);
    // atoi yields 0 for text that is no number, so the same test that refuses 0 and negatives
    // refuses it too. This comes before the stream opens, so a bad call leaves an existing OUT
    // untouched.
    if ((kind != "realistic" && kind != "worst" && kind != "level") || side < 1) {
        std::fprintf(stderr, "SvgSample: bad arguments\n");
        return 2;
    }
    std::ofstream out(argv[3], std::ios::binary);
    tiles::SvgReport::Picture picture =
        kind == "worst" ? syntheticpyramid::worstCase(side) : syntheticpyramid::realistic(side);
    if (kind == "level") {
        picture.datasets.resize(1);
        std::vector<tiles::SvgReport::Level>& levels = picture.datasets[0].levels;
        // Levels are stored shallowest first, so the last is the deepest. A side of at least 1
        // guarantees one level, which keeps end() - 1 valid.
        levels.erase(levels.begin(), levels.end() - 1);
    }
    tiles::SvgReport::write(out, picture);
    // Closing flushes what is still buffered, so the test below also catches a write that fails
    // only then.
    out.close();
    if (!out) {
        std::fprintf(stderr, "SvgSample: cannot write %s\n", argv[3]);
        return 1;
    }
    return 0;
}
