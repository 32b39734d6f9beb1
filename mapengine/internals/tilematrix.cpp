/*
 * Keeps the loaded tiles in a hash from position to shared tile pointer, behind one mutex. Each
 * method holds that mutex for its whole body, so every single call is seen whole from any thread.
 * A sequence of calls, such as TileAt followed by SetTileAt, is not atomic as a group.
 */
#include "mapengine/internals/tilematrix.h"

#include <QSet>

namespace internals {

std::shared_ptr<MatrixTile> TileMatrix::TileAt(const core::Point &pos) const
{
    std::lock_guard<std::mutex> guard(mutex);
    // value() yields a null shared pointer when no tile is stored at pos.
    return matrix.value(pos);
}

void TileMatrix::SetTileAt(const core::Point &pos, const std::shared_ptr<MatrixTile> &tile)
{
    std::lock_guard<std::mutex> guard(mutex);
    // insert replaces any tile already stored at pos.
    matrix.insert(pos, tile);
}

void TileMatrix::Clear()
{
    std::lock_guard<std::mutex> guard(mutex);
    matrix.clear();
}

void TileMatrix::ClearPointsNotIn(const QList<core::Point> &keep)
{
    // The set is built before the lock is taken, so hashing `keep` does not hold up other threads,
    // and each lookup in the loop is constant time.
    const QSet<core::Point> wanted(keep.begin(), keep.end());
    std::lock_guard<std::mutex> guard(mutex);
    // erase returns the next iterator, so the loop advances only on kept entries and never uses an
    // erased iterator.
    for (auto it = matrix.begin(); it != matrix.end();) {
        if (wanted.contains(it.key()))
            ++it;
        else
            it = matrix.erase(it);
    }
}

int TileMatrix::Count() const
{
    std::lock_guard<std::mutex> guard(mutex);
    return matrix.count();
}

QList<core::Point> TileMatrix::Positions() const
{
    std::lock_guard<std::mutex> guard(mutex);
    // keys() returns its own list, which stays valid after the lock is released.
    return matrix.keys();
}

} // namespace internals
