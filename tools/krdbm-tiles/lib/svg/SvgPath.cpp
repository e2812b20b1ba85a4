/*
 * Builds path data from shapes whose coordinates are rounded to whole hundredths before they are
 * subtracted. Both shapes begin with moveTo(), which remembers their start for the next relative
 * move, so a shape has to end with "z".
 */
#include "svg/SvgPath.h"

#include <cmath>
#include <cstdlib>

namespace tiles {

namespace {

long long hundredths(double value)
{
    return std::llround(value * 100);
}

// "12", "12.5", "-0.25": hundredths as the shortest decimal.
std::string decimal(long long value)
{
    // The sign is added last: -25 has a whole part of 0, which could not carry it.
    std::string text = std::to_string(std::llabs(value) / 100);
    if (const long long fraction = std::llabs(value) % 100) {
        text += '.';
        text += static_cast<char>('0' + fraction / 10);
        if (fraction % 10 != 0)
            text += static_cast<char>('0' + fraction % 10);
    }
    return value < 0 ? "-" + text : text;
}

}  // namespace

void SvgPath::moveTo(long long x, long long y)
{
    // After "z" the current point is the start of the shape closed, which
    // is where the relative move starts from.
    if (started_)
        d_ << 'm' << decimal(x - x_) << ' ' << decimal(y - y_);
    else
        d_ << 'M' << decimal(x) << ' ' << decimal(y);
    started_ = true;
    x_ = x;
    y_ = y;
}

void SvgPath::rectangle(double x, double y, double width, double height)
{
    const long long left = hundredths(x);
    const long long top = hundredths(y);
    // Taken between rounded edges, so that neighbours meet exactly: x and width of 0.333 give
    // edges 33 and 67, hence 34, not 33.
    const long long w = hundredths(x + width) - left;
    const long long h = hundredths(y + height) - top;
    moveTo(left, top);
    d_ << 'h' << decimal(w) << 'v' << decimal(h) << 'h' << decimal(-w) << 'z';
}

void SvgPath::cornerTriangle(double x, double y, double side)
{
    const long long s = hundredths(side);
    moveTo(hundredths(x), hundredths(y));
    d_ << 'h' << decimal(s) << 'l' << decimal(-s) << ' ' << decimal(s) << 'z';
}

}  // namespace tiles
