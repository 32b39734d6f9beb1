#include "mapengine/core/geomaps.h"

#include "mapengine/core/diskcaches.h"
#include "mapengine/core/maplog.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QHostAddress>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>

namespace core {

namespace {
// How often a request in flight asks whether its caller has given it up.
constexpr int kCancelPollMs = 20;

// Created on the GUI thread before any loader runs; read by every loader.
std::atomic<GeoMaps *> instance{nullptr};

// Queued tiles still reach the disk when the application ends.
void FlushTileWrites()
{
    if (GeoMaps *maps = instance.load())
        maps->TileDBcacheQueue().Stop();
}
} // namespace

GeoMaps *GeoMaps::Instance()
{
    GeoMaps *maps = instance.load();
    if (!maps) {
        maps = new GeoMaps;
        instance = maps;
        qAddPostRoutine(FlushTileWrites);
    }
    return maps;
}

GeoMaps::GeoMaps() : languageStr(LanguageType::CodeOf(LanguageType::PortuguesePortugal))
{
    MapType::RegisterMetaType();
}

void GeoMaps::Count(qint32 TileStatistics::*counter)
{
    std::lock_guard<std::mutex> guard(statisticsMutex);
    ++(statistics.*counter);
}

TileStatistics GeoMaps::Statistics() const
{
    std::lock_guard<std::mutex> guard(statisticsMutex);
    return statistics;
}

void GeoMaps::ResetStatistics()
{
    std::lock_guard<std::mutex> guard(statisticsMutex);
    statistics = TileStatistics();
}

QByteArray GeoMaps::GetImageFrom(MapType::Types type, const Point &pos, qint32 zoom,
                                 const CancelCheck &cancelled)
{
    const TileKey key(int(type), pos, zoom);
    const bool memory = useMemoryCache;
    const AccessMode::Types mode = accessMode;
    if (memory) {
        const QByteArray bytes = GetTileFromMemoryCache(key);
        if (!bytes.isEmpty()) {
            Count(&TileStatistics::TilesFromMem);
            return bytes;
        }
    }
    if (mode != AccessMode::CacheOnly) {
        bool timedOut = false;
        bool failed = false;
        const QByteArray bytes =
            Download(type, MakeImageUrl(type, pos, zoom, languageStr), cancelled, &timedOut, &failed);
        // Given up by the caller: no answer, so nothing to count or to store.
        if (cancelled && cancelled())
            return QByteArray();
        if (timedOut)
            Count(&TileStatistics::TimeOuts);
        else if (failed)
            Count(&TileStatistics::NetworkErrors);
        if (bytes.isEmpty())
            Count(&TileStatistics::EmptyTiles);
        Count(&TileStatistics::TilesFromNet);
        if (memory)
            AddTileToMemoryCache(key, bytes);
        if (mode != AccessMode::ServerOnly)
            tileCacheQueue.Enqueue(new TileWriteTask(type, pos, zoom, bytes));
        if (!bytes.isEmpty() || mode == AccessMode::ServerOnly)
            return bytes;
    }
    const QByteArray bytes = DiskCaches::Instance()->Database().GetTile(type, pos, zoom);
    if (!bytes.isEmpty()) {
        Count(&TileStatistics::TilesFromDB);
        if (memory)
            AddTileToMemoryCache(key, bytes);
    }
    return bytes;
}

QByteArray GeoMaps::Download(MapType::Types type, const QString &url, const CancelCheck &cancelled,
                             bool *timedOut, bool *failed)
{
    if (cancelled && cancelled())
        return QByteArray();
    QNetworkAccessManager manager;
    const QUrl target(url);
    // Our own loopback servers are never reached through a proxy.
    if (QHostAddress(target.host()).isLoopback() || target.host() == "localhost")
        manager.setProxy(QNetworkProxy::NoProxy);
    QNetworkRequest request(target);
    request.setRawHeader("User-Agent", UserAgent);
    request.setRawHeader("Accept", "*/*");
    request.setRawHeader("Referrer", ReferrerFor(type));

    QEventLoop loop;
    QNetworkReply *reply = manager.get(request);
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    // A server that accepts and never answers would otherwise hold this loader
    // thread (and a download permit) for good.
    QTimer limit;
    limit.setSingleShot(true);
    QObject::connect(&limit, &QTimer::timeout, &loop, [&] {
        *timedOut = true;
        reply->abort();
    });
    limit.start(requestTimeLimit.load());
    // The caller may give the tile up (a map-type change, the map closing):
    // then the request ends now rather than when the server answers.
    QTimer poll;
    if (cancelled) {
        QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
            if (cancelled())
                reply->abort();
        });
        poll.start(kCancelPollMs);
    }
    if (!reply->isFinished())
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    limit.stop();
    poll.stop();

    QByteArray body;
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (cancelled && cancelled()) {
        // Not an answer of the server: neither a time-out nor an error.
    } else if (*timedOut) {
        qCDebug(lcMap) << "GeoMaps: no answer within" << requestTimeLimit.load() << "ms from" << url;
    } else if (reply->error() != QNetworkReply::NoError || status >= 400) {
        // An error page is not a tile; storing it would replace a good one.
        *failed = true;
        qCDebug(lcMap) << "GeoMaps: request failed:" << url << status << reply->errorString();
    } else {
        body = reply->readAll();
    }
    delete reply;
    return body;
}

} // namespace core
