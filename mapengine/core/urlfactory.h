#pragma once

#include "mapengine/core/maptype.h"
#include "mapengine/core/point.h"

#include <QByteArray>
#include <QObject>
#include <QString>

#include <mutex>

namespace core {

// Builds the request URL of a tile for every map type, and holds the request
// conventions (versions, user agent, referrers, the permit wait).
class UrlFactory : public QObject
{
    Q_OBJECT

public:
    UrlFactory();

    // Empty for a type outside the table.
    QString MakeImageUrl(MapType::Types type, const Point &pos, qint32 zoom, const QString &language) const;
    static int TileServerNumber(const Point &pos, int count);
    static QString TileXYToQuadKey(qint32 x, qint32 y, qint32 zoom);
    // The provider's map home page, sent as the "Referrer" header.
    static QByteArray ReferrerFor(MapType::Types type);

    // The tile server that replaces every endpoint's scheme, host and port:
    // the one set here (the program's --tile-server), else the environment's
    // FERRA_TILE_SERVER, else none (the real services). Any thread.
    void SetTileServer(const QString &url);
    QString TileServerOverride() const;
    // `url` with scheme, host and port taken from `server`; path and query kept.
    static QString ApplyTileServer(const QString &url, const QString &server);

    static const char *const MapQuestToken;

    // Constant after construction; read under `mutex` like their setters would.
    const QString VersionGoogleMap = "m@692";
    const QString VersionGoogleSatellite = "s@692";
    const QString VersionGoogleTerrain = "t@692";
    const QString VersionGoogleLabels = "h@692";
    const QString VersionGoogleLabelsTerrain = "p@692";
    const QString VersionGoogleLabelsSatellite = "y@692";
    const QString VersionBingMaps = "563";
    const QString BingToken;
    const QByteArray UserAgent = "Mozilla/5.0 (Windows; U; Windows NT 6.0; en-US; rv:1.9.1.7) Gecko/20091221 "
                                 "Firefox/3.5.7";
    // Longest wait for a download permit, in milliseconds.
    const int Timeout = 5000;

protected:
    mutable std::mutex mutex; // guards the fields above

private:
    QString GoogleVersion(MapType::Types type) const;

    // Its own lock: MakeImageUrl reads it while holding `mutex`.
    mutable std::mutex tileServerMutex; // guards tileServer
    QString tileServer;
};

} // namespace core
