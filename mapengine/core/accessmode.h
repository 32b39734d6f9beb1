#pragma once

#include <QObject>

namespace core {

// Which sources GeoMaps::GetImageFrom may use.
class AccessMode
{
    Q_GADGET

public:
    enum Types
    {
        ServerOnly = 0,
        ServerAndCache = 1,
        CacheOnly = 2
    };
    Q_ENUM(Types)
};

} // namespace core
