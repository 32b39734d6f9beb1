#pragma once

#include <QString>

// The tile that a request path asks for, whatever map type's layout it uses:
// Google style query (x, y, z), z/x/y.png paths with any prefix, and Bing
// quadkeys.
struct TileRequest
{
    int zoom = 0;
    int x = 0;
    int y = 0;

    // False for a path that names no tile of the world.
    static bool Parse(const QString &pathAndQuery, TileRequest *out);
};
