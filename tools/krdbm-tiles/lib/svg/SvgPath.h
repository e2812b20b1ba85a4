#ifndef KRDBM_TILES_SVGPATH_H
#define KRDBM_TILES_SVGPATH_H

#include <sstream>
#include <string>

namespace tiles {

// The "d" of one path made of many small shapes. Each shape after the
// first starts with a move relative to the one before, which keeps the
// pictures of large levels small. Coordinates are kept in hundredths of a
// pixel, the precision written, so that relative moves add up exactly.
class SvgPath {
public:
    void rectangle(double x, double y, double width, double height);
    // A right triangle with its right angle at (x, y), its legs going
    // right and down; with a negative side, left and up.
    void cornerTriangle(double x, double y, double side);

    bool empty() const { return !started_; }
    std::string str() const { return d_.str(); }

private:
    void moveTo(long long x, long long y);

    std::ostringstream d_;
    bool started_ = false;
    long long x_ = 0;
    long long y_ = 0;
};

}  // namespace tiles

#endif
