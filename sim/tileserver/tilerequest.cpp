/*
 * Finds a tile address in one of three URL layouts and rejects any that lies outside the world
 * grid for its zoom. These are a /maps/vt query with x, y and z, a /tiles/ path holding a quadkey,
 * and otherwise any path whose last three segments are zoom, x and y.
 */
#include "sim/tileserver/tilerequest.h"

#include <QStringList>
#include <QUrlQuery>

namespace {

bool InWorld(const TileRequest &t)
{
    // Zooms above 24 are refused, which also keeps the shift below in range; at zoom 3, x and y
    // run from 0 to 7.
    if (t.zoom < 0 || t.zoom > 24)
        return false;
    const qint64 n = qint64(1) << t.zoom;
    return t.x >= 0 && t.y >= 0 && t.x < n && t.y < n;
}

bool ParseQuadKey(const QString &key, TileRequest *out)
{
    TileRequest t;
    t.zoom = key.size();
    for (int i = 0; i < key.size(); ++i) {
        // Each quadkey digit holds one bit of x (its bit 0) and one of y (its bit 1), most
        // significant first: "21" gives zoom 2, x 1, y 2.
        const int digit = key[i].toLatin1() - '0';
        if (digit < 0 || digit > 3)
            return false;
        const int mask = 1 << (key.size() - 1 - i);
        if (digit & 1)
            t.x |= mask;
        if (digit & 2)
            t.y |= mask;
    }
    *out = t;
    return true;
}

} // namespace

bool TileRequest::Parse(const QString &pathAndQuery, TileRequest *out)
{
    const int q = pathAndQuery.indexOf('?');
    const QString path = q < 0 ? pathAndQuery : pathAndQuery.left(q);
    const QUrlQuery query(q < 0 ? QString() : pathAndQuery.mid(q + 1));
    TileRequest t;
    bool ok = false;
    if (path.endsWith("/maps/vt")) {
        bool okX = false, okY = false, okZ = false;
        t.x = query.queryItemValue("x").toInt(&okX);
        t.y = query.queryItemValue("y").toInt(&okY);
        t.zoom = query.queryItemValue("z").toInt(&okZ);
        ok = okX && okY && okZ;
    } else if (path.startsWith("/tiles/") && path.size() > 8) {
        // "/tiles/" + layer letter + quadkey + "." + extension
        const QString name = path.mid(8);
        const int dot = name.indexOf('.');
        // dot > 0 requires at least one quadkey digit before the extension.
        ok = dot > 0 && ParseQuadKey(name.left(dot), &t);
    } else {
        // Any prefix is allowed: "/a/b/12/3/4.png" gives zoom 12, x 3, y 4.
        const QStringList parts = path.split('/', Qt::SkipEmptyParts);
        if (parts.size() >= 3) {
            QString last = parts.last();
            const int dot = last.indexOf('.');
            // The extension is optional; "4" and "4.png" both give y 4.
            if (dot > 0)
                last = last.left(dot);
            bool okX = false, okY = false, okZ = false;
            t.zoom = parts[parts.size() - 3].toInt(&okZ);
            t.x = parts[parts.size() - 2].toInt(&okX);
            t.y = last.toInt(&okY);
            ok = okX && okY && okZ;
        }
    }
    if (!ok || !InWorld(t))
        return false;
    *out = t;
    return true;
}
