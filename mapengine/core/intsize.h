/*
 * A plain pair of signed widths and heights, 0 by 0 by default, compared, added and subtracted
 * component by component.
 */
#pragma once

#include <QtGlobal>

namespace core {

// Width and height in tiles or pixels.
class IntSize
{
public:
    IntSize() = default;
    IntSize(qint32 width, qint32 height) : width(width), height(height) {}

    qint32 Width() const { return width; }
    qint32 Height() const { return height; }
    void SetWidth(qint32 value) { width = value; }
    void SetHeight(qint32 value) { height = value; }

    bool operator==(const IntSize &o) const { return width == o.width && height == o.height; }
    bool operator!=(const IntSize &o) const { return !(*this == o); }
    IntSize operator+(const IntSize &o) const { return IntSize(width + o.width, height + o.height); }
    // Differences can go negative: IntSize(2, 3) - IntSize(5, 1) gives (-3, 2); nothing clamps
    // them to zero.
    IntSize operator-(const IntSize &o) const { return IntSize(width - o.width, height - o.height); }

private:
    qint32 width = 0;
    qint32 height = 0;
};

} // namespace core
