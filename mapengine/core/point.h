#pragma once

#include <QMetaType>
#include <QtGlobal>

namespace core {

// A global pixel position or a tile index. A default point is "not set"
// (empty); any point built from coordinates is set.
class Point
{
public:
    Point() = default;
    Point(qint32 x, qint32 y) : x(x), y(y), empty(false) {}
    // Packed form: x in the low 16 bits, y in the high 16 bits, both signed.
    explicit Point(qint32 packed);

    qint32 X() const { return x; }
    qint32 Y() const { return y; }
    void SetX(qint32 value) { x = value; }
    void SetY(qint32 value) { y = value; }
    bool IsEmpty() const { return empty; }

    void Offset(qint32 dx, qint32 dy)
    {
        x += dx;
        y += dy;
    }
    void Offset(const Point &p) { Offset(p.x, p.y); }

    // Equality ignores the empty flag: (0, 0) set and unset compare equal.
    bool operator==(const Point &o) const { return x == o.x && y == o.y; }
    bool operator!=(const Point &o) const { return !(*this == o); }
    Point operator+(const Point &o) const { return Point(x + o.x, y + o.y); }
    Point operator-(const Point &o) const { return Point(x - o.x, y - o.y); }

private:
    qint32 x = 0;
    qint32 y = 0;
    bool empty = true;
};

inline uint qHash(const Point &p, uint seed = 0)
{
    return uint(p.X() ^ p.Y()) ^ seed;
}

} // namespace core

Q_DECLARE_METATYPE(core::Point)
