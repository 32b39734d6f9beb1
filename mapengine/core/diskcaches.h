#pragma once

#include "mapengine/core/tiledatabase.h"

namespace core {

// The persistent caches of the map engine, at ~/mapscache/. Created on first
// use (the home directory is read then) and kept until the process ends.
class DiskCaches
{
public:
    static DiskCaches *Instance();
    static QString DefaultLocation(); // home + "/mapscache/"

    TileDatabase &Database() { return database; }

private:
    DiskCaches();
    TileDatabase database;
};

} // namespace core
