/*
 * Builds the image URL and the HTTP referrer for each map type's tile. FamilyOf groups the map
 * types into endpoint families, and both MakeImageUrl and ReferrerFor switch on that family, so a
 * map type missing from FamilyOf gets an empty URL and an empty referrer. MakeImageUrl fills the
 * family's template with x, y and zoom, adding a version, quad key, style or token where the
 * family needs one. When a tile server is set, through SetTileServer or the FERRA_TILE_SERVER
 * environment variable, it then swaps the URL's scheme and host for that server's.
 */
#include "mapengine/core/urlfactory.h"

#include <QUrl>

namespace core {

// Made up for this station: the shape the tile service expects, no account.
const char *const UrlFactory::MapQuestToken =
    "pk.eyJ1IjoiZmVycmEtZ3JvdW5kLXN0YXRpb24iLCJhIjoibG9vcGJhY2stdGlsZXMtb25seS0wMCJ9.Zm9yLWRlbW8tb25seS0x";

UrlFactory::UrlFactory() {}

namespace {

// The endpoint families: one host, one path layout and one referrer each.
enum class Family
{
    None,
    GoogleInternational,
    GoogleChina,
    OpenStreetMap,
    Humanitarian,
    Thunderforest,
    MapQuest,
    Bing
};

// Types not listed, and any value outside the enum, fall out of the switch and end as None.
Family FamilyOf(MapType::Types type)
{
    switch (type) {
    case MapType::GoogleMap:
    case MapType::GoogleSatellite:
    case MapType::GoogleLabels:
    case MapType::GoogleTerrain:
    case MapType::GoogleLabelsTerrain:
    case MapType::GoogleLabelsSatellite:
        return Family::GoogleInternational;
    case MapType::GoogleMapChina:
    case MapType::GoogleSatelliteChina:
    case MapType::GoogleLabelsChina:
    case MapType::GoogleTerrainChina:
    case MapType::GoogleLabelsTerrainChina:
    case MapType::GoogleLabelsSatelliteChina:
        return Family::GoogleChina;
    case MapType::OpenStreetMap:
        return Family::OpenStreetMap;
    case MapType::OpenStreetMapHumanitarian:
        return Family::Humanitarian;
    case MapType::OpenCycleMap:
    case MapType::OpenCycleMapTransport:
    case MapType::OpenCycleMapLandscape:
    case MapType::OpenCycleMapOutdoors:
    case MapType::OpenCycleMapTransportDark:
        return Family::Thunderforest;
    case MapType::MapQuestStreets:
    case MapType::MapQuestSatellite:
        return Family::MapQuest;
    case MapType::BingMap:
    case MapType::BingSatellite:
    case MapType::BingHybrid:
        return Family::Bing;
    }
    return Family::None;
}

} // namespace

// Any type not named here, including those of other families, gets VersionGoogleLabelsSatellite.
QString UrlFactory::GoogleVersion(MapType::Types type) const
{
    // The China types share the versions of their international twins.
    switch (type) {
    case MapType::GoogleMap:
    case MapType::GoogleMapChina:
        return VersionGoogleMap;
    case MapType::GoogleSatellite:
    case MapType::GoogleSatelliteChina:
        return VersionGoogleSatellite;
    case MapType::GoogleLabels:
    case MapType::GoogleLabelsChina:
        return VersionGoogleLabels;
    case MapType::GoogleTerrain:
    case MapType::GoogleTerrainChina:
        return VersionGoogleTerrain;
    case MapType::GoogleLabelsTerrain:
    case MapType::GoogleLabelsTerrainChina:
        return VersionGoogleLabelsTerrain;
    default:
        return VersionGoogleLabelsSatellite;
    }
}

QString UrlFactory::MakeImageUrl(MapType::Types type, const Point &pos, qint32 zoom,
                                 const QString &language) const
{
    // Held through TileServerOverride, which takes tileServerMutex briefly, so the locks are
    // always taken in the order mutex, then tileServerMutex.
    std::lock_guard<std::mutex> guard(mutex);
    const qint32 x = pos.X();
    const qint32 y = pos.Y();
    QString url;
    switch (FamilyOf(type)) {
    case Family::GoogleInternational:
        url = QString("https://mt1.google.com/maps/vt?lyrs=%1&x=%2&y=%3&z=%4&hl=ZH-en")
                  .arg(GoogleVersion(type))
                  .arg(x)
                  .arg(y)
                  .arg(zoom);
        break;
    case Family::GoogleChina:
        url = QString("https://mt1.google.cn/maps/vt?lyrs=%1&x=%2&y=%3&z=%4")
                  .arg(GoogleVersion(type))
                  .arg(x)
                  .arg(y)
                  .arg(zoom);
        break;
    case Family::OpenStreetMap:
        url = QString("https://tile.openstreetmap.org/%1/%2/%3.png").arg(zoom).arg(x).arg(y);
        break;
    case Family::Humanitarian:
        url = QString("https://a.tile.openstreetmap.fr/hot/%1/%2/%3.png").arg(zoom).arg(x).arg(y);
        break;
    case Family::Thunderforest: {
        const char *style = type == MapType::OpenCycleMap            ? "cycle"
                            : type == MapType::OpenCycleMapTransport ? "transport"
                            : type == MapType::OpenCycleMapLandscape ? "landscape"
                            : type == MapType::OpenCycleMapOutdoors  ? "outdoors"
                                                                     : "transport-dark";
        url = QString("https://tile.thunderforest.com/%1/%2/%3/%4.png").arg(style).arg(zoom).arg(x).arg(y);
        break;
    }
    case Family::MapQuest:
        url = QString("https://api.mapbox.com/v4/mapquest.%1-mb/%2/%3/%4.png?access_token=%5")
                  .arg(type == MapType::MapQuestStreets ? "streets" : "satellite")
                  .arg(zoom)
                  .arg(x)
                  .arg(y)
                  .arg(MapQuestToken);
        break;
    case Family::Bing: {
        // BingMap asks for layer 'r' as png; BingSatellite asks for 'a' and every other Bing type
        // for 'h', both as jpeg.
        const char layer = type == MapType::BingMap ? 'r' : type == MapType::BingSatellite ? 'a' : 'h';
        // With no BingToken nothing is appended, and the URL ends with the mkt value.
        const QString token = BingToken.isEmpty() ? QString() : "&token=" + BingToken;
        url = QString("http://ecn.t%1.tiles.virtualearth.net/tiles/%2%3.%4?g=%5&mkt=%6%7")
                  .arg(TileServerNumber(pos, 4))
                  .arg(QLatin1Char(layer))
                  .arg(TileXYToQuadKey(x, y, zoom))
                  .arg(type == MapType::BingMap ? "png" : "jpeg")
                  .arg(VersionBingMaps)
                  .arg(language)
                  .arg(token);
        break;
    }
    // Returns before the override step, so an unknown type is never rewritten to the tile server.
    case Family::None:
        return QString();
    }
    const QString server = TileServerOverride();
    return server.isEmpty() ? url : ApplyTileServer(url, server);
}

int UrlFactory::TileServerNumber(const Point &pos, int count)
{
    // Spreads neighbouring tiles over count servers, e.g. x=3, y=5, count 4: (3 + 10) % 4 = 1,
    // giving host ecn.t1.
    return (pos.X() + 2 * pos.Y()) % count;
}

// One digit per zoom level, from the highest bit down: bit i of x adds 1 and bit i of y adds 2.
// For x=3, y=5, zoom 3 the digits are '2' (only y has bit 2), '1' (only x has bit 1) and '3' (both
// have bit 0), giving "213". Zoom 0 or below gives an empty key.
QString UrlFactory::TileXYToQuadKey(qint32 x, qint32 y, qint32 zoom)
{
    QString key;
    for (int i = zoom; i > 0; --i) {
        const int mask = 1 << (i - 1);
        char digit = '0';
        if (x & mask)
            digit += 1;
        if (y & mask)
            digit += 2;
        key.append(QLatin1Char(digit));
    }
    return key;
}

// The two OpenStreetMap families share one referrer; None gets an empty QByteArray.
QByteArray UrlFactory::ReferrerFor(MapType::Types type)
{
    switch (FamilyOf(type)) {
    case Family::GoogleInternational:
        return "https://maps.google.com/";
    case Family::GoogleChina:
        return "https://ditu.google.cn/";
    case Family::OpenStreetMap:
    case Family::Humanitarian:
        return "https://www.openstreetmap.org/";
    case Family::Thunderforest:
        return "https://tile.thunderforest.com/";
    case Family::MapQuest:
        return "https://www.mapquest.com/";
    case Family::Bing:
        return "https://www.bing.com/maps/";
    case Family::None:
        break;
    }
    return QByteArray();
}

void UrlFactory::SetTileServer(const QString &url)
{
    std::lock_guard<std::mutex> lock(tileServerMutex);
    tileServer = url;
}

// A server set by SetTileServer wins; the environment variable is read only when it is empty, and
// both empty means no override.
QString UrlFactory::TileServerOverride() const
{
    QString option;
    {
        std::lock_guard<std::mutex> lock(tileServerMutex);
        option = tileServer;
    }
    if (!option.isEmpty())
        return option;
    return qEnvironmentVariable("FERRA_TILE_SERVER");
}

QString UrlFactory::ApplyTileServer(const QString &url, const QString &server)
{
    const QUrl base(server);
    // A server without a scheme or host, or a url without "://", leaves the url unchanged.
    if (!base.isValid() || base.scheme().isEmpty() || base.host().isEmpty())
        return url;
    const int authorityStart = url.indexOf("://");
    if (authorityStart < 0)
        return url;
    const int pathStart = url.indexOf('/', authorityStart + 3);
    // With no '/' after the host, nothing of the url is kept, and the result is the server's
    // origin alone.
    const QString rest = pathStart < 0 ? QString() : url.mid(pathStart);
    // Scheme, host and port only: whatever path the server URL has is not ours to keep.
    const QString origin = base.scheme() + "://" + base.authority(QUrl::FullyEncoded | QUrl::RemoveUserInfo);
    return origin + rest;
}

} // namespace core
