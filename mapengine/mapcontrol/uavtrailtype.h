#pragma once

#include <QObject>

namespace mapcontrol {

// When the aircraft records a trail step.
class UAVTrailType
{
    Q_GADGET
public:
    enum Types
    {
        NoTrail = 0,
        ByTimeElapsed = 1,
        ByDistance = 2
    };
    Q_ENUM(Types)
};

} // namespace mapcontrol
