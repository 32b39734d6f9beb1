#include "mapengine/core/diskcaches.h"

#include <QDir>

namespace core {

DiskCaches *DiskCaches::Instance()
{
    // Never destroyed: loader threads and the cache writer may still use it
    // while the process winds down.
    static DiskCaches *instance = new DiskCaches;
    return instance;
}

QString DiskCaches::DefaultLocation()
{
    return QDir::homePath() + "/mapscache/";
}

DiskCaches::DiskCaches()
{
    database.SetLocation(DefaultLocation());
}

} // namespace core
