#pragma once

#include <QObject>

namespace mapcontrol {

// Whether the map follows the aircraft.
class UAVMapFollowType
{
    Q_GADGET
public:
    enum Types
    {
        CenterMap = 0,
        CenterAndRotateMap = 1,
        None = 2
    };
    Q_ENUM(Types)
};

} // namespace mapcontrol
