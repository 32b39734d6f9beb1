#pragma once

#include "mapengine/core/point.h"

#include <QByteArray>
#include <QList>

#include <mutex>

namespace internals {

// The loaded images of one tile of the view (one per layer; the station
// fetches one). Loader threads fill it while the map item paints from it.
class MatrixTile
{
public:
    MatrixTile(qint32 zoom, const core::Point &pos) : zoom(zoom), pos(pos) {}

    qint32 Zoom() const { return zoom; }
    core::Point Pos() const { return pos; }
    QList<QByteArray> Overlays() const;
    void AddOverlay(const QByteArray &image);
    bool HasImage() const;

private:
    const qint32 zoom;
    const core::Point pos;
    mutable std::mutex mutex; // guards overlays
    QList<QByteArray> overlays;
};

} // namespace internals
