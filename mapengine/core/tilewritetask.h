#pragma once

#include "mapengine/core/maptype.h"
#include "mapengine/core/point.h"

#include <QByteArray>

namespace core {

// One fetched tile on its way to the tile database. Owned by the write queue
// once enqueued.
struct TileWriteTask
{
    TileWriteTask(MapType::Types type, const Point &pos, qint32 zoom, const QByteArray &bytes)
        : Type(type), Pos(pos), Zoom(zoom), Bytes(bytes)
    {
    }
    MapType::Types Type;
    Point Pos;
    qint32 Zoom;
    QByteArray Bytes;
};

} // namespace core
