#pragma once

#include "mapengine/mapcontrol/segmentlineitem.h"

namespace mapcontrol {

// One piece of the sprayed swath: a segment of the aircraft's path drawn with
// a pen as wide as the spray width on the ground, rescaled at every zoom.
class SprayWidthTrailLineItem : public SegmentLineItem
{
    Q_OBJECT

public:
    enum
    {
        Type = UserType + 9
    };

    SprayWidthTrailLineItem(const internals::PointLatLng &from, const internals::PointLatLng &to,
                            const QPen &pen, MapGraphicItem *map, int sprayWidth);

    int type() const override { return Type; }
    // The pen width in pixels that covers sprayWidth metres at the current zoom.
    int PixelWidth();
    int SprayWidth() const { return sprayWidth; }
    internals::PointLatLng SideA() const { return probe.From(); }
    internals::PointLatLng SideB() const { return probe.To(); }

    void FollowMap(const LocalFrame &frame) override;

public slots:
    void updateWPValues();

private:
    int PixelWidth(const LocalFrame &frame);

    int sprayWidth;
    // The width probe: a ground line sprayWidth metres long across the
    // segment at its start. Its ends depend on the segment alone, so they are
    // found once; their pixels are kept per zoom level like the segment's.
    SegmentEnds probe;
    // The width is a matter of zoom only; a pan leaves it as it is.
    int widthZoom = -1;
    bool penSet = false;
    double widthScale = 0;
};

} // namespace mapcontrol
