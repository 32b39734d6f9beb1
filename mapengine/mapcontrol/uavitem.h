/*
 * Declares the aircraft item: its position, altitude and heading, its trail settings (mode,
 * seconds between steps, metres between steps, visibility of points and of the line), and auto
 * reach of waypoints within a set distance. It owns trailGroup, which goes with it, while
 * trailLineGroup stays with the map. RefreshPos is the slot that keeps everything placed when the
 * map moves or zooms.
 */
#pragma once

#include "mapengine/core/point.h"
#include "mapengine/internals/pointlatlng.h"
#include "mapengine/mapcontrol/mapgraphicitem.h"
#include "mapengine/mapcontrol/uavmapfollowtype.h"
#include "mapengine/mapcontrol/uavtrailtype.h"

#include <QColor>
#include <QElapsedTimer>
#include <QGraphicsItem>
#include <QObject>
#include <QPixmap>

class QGraphicsItemGroup;

namespace mapcontrol {

class GeoMapWidget;
class MapGraphicItem;
class WayPointItem;

// The aircraft at its last reported position, with the trail it leaves and
// the waypoint it flies to.
class UAVItem : public QObject, public QGraphicsItem
{
    Q_OBJECT
    Q_INTERFACES(QGraphicsItem)

public:
    enum
    {
        // Distinct from the trail and segment item types, so type() checks can pick items out of
        // mixed child lists.
        Type = UserType + 2
    };
    enum UAVTYPE
    {
        MultiRotors1_0,
        MultiRotors1_1,
        MultiRotors1_2,
        MultiRotors1_3,
        MultiRotors1_4,
        MultiRotors1_5,
        MultiRotors1_6,
        MultiRotors1_7,
        MultiRotors1_8,
        MultiRotors1_9,
        MultiRotors1_10
    };
    Q_ENUM(UAVTYPE)

    UAVItem(MapGraphicItem *map, GeoMapWidget *widget, int unused = 0);
    ~UAVItem() override;

    int type() const override { return Type; }
    QRectF boundingRect() const override;
    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;

    // trailColor applies only to the trail step this call may record; earlier steps keep their
    // colour.
    void SetUavPosition(const internals::PointLatLng &position, int altitude, const QColor &trailColor);
    internals::PointLatLng UavPosition() const { return coord; }
    int Altitude() const { return altitude; }
    void SetUavHeading(double degrees);
    UAVMapFollowType::Types MapFollowType() const { return mapFollowType; }
    void SetMapFollowType(UAVMapFollowType::Types value) { mapFollowType = value; }
    UAVTrailType::Types TrailType() const { return trailType; }
    void SetTrailType(UAVTrailType::Types value);
    int TrailTime() const { return trailTime; }
    // Seconds between steps in ByTimeElapsed mode.
    void SetTrailTime(int seconds) { trailTime = seconds; }
    int TrailDistance() const { return trailDistance; }
    // Metres between steps in ByDistance mode; a step needs strictly more than this.
    void SetTrailDistance(int metres) { trailDistance = metres; }
    bool ShowTrail() const { return showTrail; }
    void SetShowTrail(bool value);
    bool ShowTrailLine() const { return showTrailLine; }
    void SetShowTrailLine(bool value);
    bool AutoSetReached() const { return autoSetReached; }
    void SetAutoSetReached(bool value) { autoSetReached = value; }
    double AutoSetDistance() const { return autoSetDistance; }
    // Metres; the target counts as reached when strictly closer than this.
    void SetAutoSetDistance(double metres) { autoSetDistance = metres; }
    void SetUavImage(const QString &name);
    void SetDefaultImage();
    void DeleteTrail();
    // Both groups are children of the map; only trailGroup is deleted with this item.
    QGraphicsItemGroup *TrailGroup() const { return trailGroup; }
    QGraphicsItemGroup *TrailLineGroup() const { return trailLineGroup; }

    // Both return false, changing nothing, when no waypoint has the number.
    bool MarkWaypointReached(int number);
    bool MarkWaypointTarget(int number);
    void SetCurrentWaypoint(int number);
    WayPointItem *TargetWaypoint() const;
    int TargetNumber() const;
    internals::PointLatLng Coord() const { return coord; }
    double DistanceToTarget() const;
    double TimeToTarget() const;
    // Metres, from the aircraft's last stored position and altitude.
    double SlantDistance(const internals::PointLatLng &point, int altitude) const;

signals:
    // Emitted after the waypoint is set to status 1 and before the next one is made the target.
    void UAVReachedWayPoint(int waypointnumber, WayPointItem *waypoint);
    // Emitted on each changed position while the target is not yet reached.
    void UAVDistanceWayPoint(int waypointnumber, double distance);
    void UAVLeftSafetyBouble(internals::PointLatLng position);
    // Emitted with the ends of each new trail segment, never for the first step.
    void UavPositionChange(internals::PointLatLng from, internals::PointLatLng to);

public slots:
    // Connected to the map's childRefreshPosition in the constructor, and also called on every
    // changed position.
    void RefreshPos();

private:
    void RecordTrailStep(const internals::PointLatLng &position, int altitude, const QColor &trailColor);
    WayPointItem *WaypointByNumber(int number) const;

    QPixmap picture;
    MapGraphicItem *map;
    GeoMapWidget *widget;
    // Updated only when the position changes as well.
    int altitude = 0;
    UAVMapFollowType::Types mapFollowType = UAVMapFollowType::None;
    UAVTrailType::Types trailType = UAVTrailType::ByDistance;
    internals::PointLatLng coord;
    // Where the last distance-mode step was recorded.
    internals::PointLatLng lastCoord;
    core::Point localPosition;
    QGraphicsItemGroup *trailGroup;
    QGraphicsItemGroup *trailLineGroup;
    // Empty until the first trail step, which therefore makes a point but no segment.
    internals::PointLatLng lastTrailPoint;
    // Time since the last trail step in time mode; monotonic, so a clock
    // change cannot stall or flood the trail.
    QElapsedTimer time;
    // The map frame the trail points were last placed for, and the placement
    // of the trail line group its segments were set for.
    LocalFrame pointsFrame;
    int linesGeneration = 0;
    bool showTrail = true;
    bool showTrailLine = true;
    int trailTime = 5;
    // 0 means any changed position records a step in distance mode.
    int trailDistance = 0;
    bool autoSetReached = true;
    double autoSetDistance = 0.5;
};

} // namespace mapcontrol
