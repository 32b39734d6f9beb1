#pragma once

#include "mapengine/mapcontrol/segmentlineitem.h"

namespace mapcontrol {

// One segment of the aircraft's trail, drawn 3 pixels wide in the trail colour.
class TrailLineItem : public SegmentLineItem
{
    Q_OBJECT

public:
    enum
    {
        Type = UserType + 7
    };

    TrailLineItem(const internals::PointLatLng &from, const internals::PointLatLng &to, const QPen &pen,
                  MapGraphicItem *map);

    int type() const override { return Type; }
};

} // namespace mapcontrol
