#pragma once

#include "mapengine/core/tilekey.h"

#include <QByteArray>
#include <QHash>
#include <QList>

#include <shared_mutex>

namespace core {

// A size-bounded store of tile images, oldest insertion dropped first.
class MemoryCache
{
public:
    MemoryCache() = default;

    QByteArray GetTileFromMemoryCache(const TileKey &key) const;
    void AddTileToMemoryCache(const TileKey &key, const QByteArray &bytes);
    // Drops the oldest entries until the bytes held fit in CapacityMB.
    void TrimToCapacity();
    qint32 CapacityMB() const;
    void SetCapacityMB(qint32 value);
    qint32 TotalBytes() const;
    int Count() const;

private:
    mutable std::shared_mutex lock; // guards every member below
    QHash<TileKey, QByteArray> tiles;
    QList<TileKey> insertionOrder;
    qint32 totalBytes = 0;
    qint32 capacityMB = 22;
};

} // namespace core
