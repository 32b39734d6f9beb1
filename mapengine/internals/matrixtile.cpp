/*
 * Each overlay access takes the tile's lock; Overlays returns the list by value, so painters read
 * it after the lock is released.
 */
#include "mapengine/internals/matrixtile.h"

namespace internals {

QList<QByteArray> MatrixTile::Overlays() const
{
    std::lock_guard<std::mutex> guard(mutex);
    return overlays;
}

void MatrixTile::AddOverlay(const QByteArray &image)
{
    std::lock_guard<std::mutex> guard(mutex);
    overlays.append(image);
}

bool MatrixTile::HasImage() const
{
    std::lock_guard<std::mutex> guard(mutex);
    return !overlays.isEmpty();
}

} // namespace internals
