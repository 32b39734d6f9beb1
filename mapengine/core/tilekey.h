#pragma once

#include "mapengine/core/point.h"

#include <QHash>

namespace core {

// Identifies one tile image: map type, tile position and zoom.
struct TileKey
{
    qint32 Type = 0;
    Point Pos;
    qint32 Zoom = 0;

    TileKey() = default;
    TileKey(qint32 type, const Point &pos, qint32 zoom) : Type(type), Pos(pos), Zoom(zoom) {}
    bool operator==(const TileKey &o) const
    {
        return Type == o.Type && Pos.X() == o.Pos.X() && Pos.Y() == o.Pos.Y() && Zoom == o.Zoom;
    }
};

inline uint qHash(const TileKey &k, uint seed = 0)
{
    return ::qHash(k.Type, seed) ^ qHash(k.Pos) ^ (uint(k.Zoom) << 24);
}

} // namespace core
