#pragma once

#include "mapengine/core/accessmode.h"
#include "mapengine/core/languagetype.h"
#include "mapengine/core/memorycache.h"
#include "mapengine/core/tilecachequeue.h"
#include "mapengine/core/tilestatistics.h"
#include "mapengine/core/urlfactory.h"

#include <atomic>
#include <functional>
#include <mutex>

namespace core {

// The map engine's one tile source: memory cache, tile server and disk cache
// behind a single call, plus the statistics of where tiles came from.
class GeoMaps : public UrlFactory, public MemoryCache
{
    Q_OBJECT

public:
    // Created by the first call (made on the GUI thread when the core is built).
    static GeoMaps *Instance();

    // Asked now and then while a tile is fetched; true ends the fetch at once.
    using CancelCheck = std::function<bool()>;

    // The encoded image of a tile, or empty when no source has it. Safe to call
    // from any thread; a server request runs on the caller's thread. When
    // `cancelled` turns true, a request in flight is aborted within a few
    // milliseconds and the call returns empty; nothing of it is stored or counted.
    QByteArray GetImageFrom(MapType::Types type, const Point &pos, qint32 zoom,
                            const CancelCheck &cancelled = CancelCheck());

    bool UseMemoryCache() const { return useMemoryCache; }
    void setUseMemoryCache(bool value) { useMemoryCache = value; }
    LanguageType::Types Language() const { return language; }
    // Does not change LanguageString, which is fixed at construction.
    void setLanguage(LanguageType::Types value) { language = value; }
    QString LanguageString() const { return languageStr; }
    AccessMode::Types GetAccessMode() const { return accessMode; }
    void setAccessMode(AccessMode::Types value) { accessMode = value; }

    TileCacheQueue &TileDBcacheQueue() { return tileCacheQueue; }
    TileStatistics Statistics() const;
    void ResetStatistics();

    // A request still unfinished after this long is aborted and counts as a
    // time-out (an empty answer). 10 s; tests shorten it.
    int RequestTimeLimit() const { return requestTimeLimit; }
    void SetRequestTimeLimit(int milliseconds) { requestTimeLimit = milliseconds; }

private:
    GeoMaps();
    // One HTTP request with its own network manager and event loop.
    QByteArray Download(MapType::Types type, const QString &url, const CancelCheck &cancelled, bool *timedOut,
                        bool *failed);
    void Count(qint32 TileStatistics::*counter);

    std::atomic<bool> useMemoryCache{false};
    std::atomic<LanguageType::Types> language{LanguageType::PortuguesePortugal};
    const QString languageStr;
    std::atomic<AccessMode::Types> accessMode{AccessMode::ServerAndCache};
    std::atomic<int> requestTimeLimit{10000};
    TileCacheQueue tileCacheQueue;
    mutable std::mutex statisticsMutex; // guards statistics
    TileStatistics statistics;
};

} // namespace core
