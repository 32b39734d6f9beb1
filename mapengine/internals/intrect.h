#pragma once

#include "mapengine/core/point.h"

namespace internals {

// An integer rectangle in view or global pixels.
class IntRect
{
public:
    IntRect() = default;
    IntRect(qint32 x, qint32 y, qint32 width, qint32 height) : x(x), y(y), width(width), height(height) {}
    static IntRect FromLTRB(qint32 left, qint32 top, qint32 right, qint32 bottom)
    {
        return IntRect(left, top, right - left, bottom - top);
    }

    qint32 X() const { return x; }
    qint32 Y() const { return y; }
    qint32 Width() const { return width; }
    qint32 Height() const { return height; }
    qint32 Left() const { return x; }
    qint32 Top() const { return y; }
    qint32 Right() const { return x + width; }
    qint32 Bottom() const { return y + height; }
    bool IsEmpty() const { return width <= 0 || height <= 0; }
    bool Contains(const core::Point &p) const
    {
        return x <= p.X() && p.X() < x + width && y <= p.Y() && p.Y() < y + height;
    }

    void Inflate(qint32 dx, qint32 dy);
    // The overlap of a and b, or the all-zero rectangle when they do not overlap.
    static IntRect Intersect(const IntRect &a, const IntRect &b);
    bool IntersectsWith(const IntRect &o) const
    {
        return o.x < x + width && x < o.x + o.width && o.y < y + height && y < o.y + o.height;
    }
    // The bounding rectangle of a and b.
    static IntRect Union(const IntRect &a, const IntRect &b);

    bool operator==(const IntRect &o) const
    {
        return x == o.x && y == o.y && width == o.width && height == o.height;
    }
    bool operator!=(const IntRect &o) const { return !(*this == o); }

private:
    qint32 x = 0;
    qint32 y = 0;
    qint32 width = 0;
    qint32 height = 0;
};

uint qHash(const IntRect &r, uint seed = 0);

} // namespace internals
