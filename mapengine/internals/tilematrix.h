#pragma once

#include "mapengine/internals/matrixtile.h"

#include <QHash>
#include <QList>

#include <memory>
#include <mutex>

namespace internals {

// The loaded tiles of the current zoom, by tile position. A tile handed out
// stays valid while the caller holds it, even if the matrix drops it.
class TileMatrix
{
public:
    std::shared_ptr<MatrixTile> TileAt(const core::Point &pos) const;
    void SetTileAt(const core::Point &pos, const std::shared_ptr<MatrixTile> &tile);
    void Clear();
    // Drops every tile whose position is not in `keep`.
    void ClearPointsNotIn(const QList<core::Point> &keep);
    int Count() const;
    QList<core::Point> Positions() const;

private:
    mutable std::mutex mutex; // guards matrix
    QHash<core::Point, std::shared_ptr<MatrixTile>> matrix;
};

} // namespace internals
