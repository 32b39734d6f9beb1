/*
 * Keeps tile bytes in a hash guarded by a shared mutex: lookups and counters take a shared lock,
 * changes an exclusive one. Adding only grows the cache; it shrinks only when TrimToCapacity runs,
 * which drops keys in the order of their latest insertion.
 */
#include "mapengine/core/memorycache.h"

#include <mutex>

namespace core {

QByteArray MemoryCache::GetTileFromMemoryCache(const TileKey &key) const
{
    std::shared_lock<std::shared_mutex> read(lock);
    return tiles.value(key);
}

void MemoryCache::AddTileToMemoryCache(const TileKey &key, const QByteArray &bytes)
{
    std::unique_lock<std::shared_mutex> write(lock);
    auto it = tiles.find(key);
    if (it == tiles.end()) {
        tiles.insert(key, bytes);
        totalBytes += bytes.size();
    } else {
        // A replaced tile changes the total by the size difference: 3000 bytes replaced by 1200
        // lower totalBytes by 1800.
        totalBytes += bytes.size() - it->size();
        *it = bytes;
    }
    // A replaced key is listed again; trimming skips the stale earlier entry.
    insertionOrder.append(key);
}

void MemoryCache::TrimToCapacity()
{
    std::unique_lock<std::shared_mutex> write(lock);
    // Whole megabytes, as the capacity is counted.
    while (totalBytes / 1048576 > capacityMB && !insertionOrder.isEmpty()) {
        const TileKey oldest = insertionOrder.takeFirst();
        if (insertionOrder.contains(oldest))
            continue; // listed again later: it is not the oldest insertion
        auto it = tiles.find(oldest);
        if (it != tiles.end()) {
            totalBytes -= it->size();
            tiles.erase(it);
        }
    }
}

qint32 MemoryCache::CapacityMB() const
{
    std::shared_lock<std::shared_mutex> read(lock);
    return capacityMB;
}

void MemoryCache::SetCapacityMB(qint32 value)
{
    std::unique_lock<std::shared_mutex> write(lock);
    capacityMB = value;
}

qint32 MemoryCache::TotalBytes() const
{
    std::shared_lock<std::shared_mutex> read(lock);
    return totalBytes;
}

int MemoryCache::Count() const
{
    std::shared_lock<std::shared_mutex> read(lock);
    return tiles.count();
}

} // namespace core
