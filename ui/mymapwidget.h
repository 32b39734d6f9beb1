#pragma once

#include "mapengine/internals/pointlatlng.h"
#include "mapengine/mapcontrol/geomapwidget.h"

#include <QPointF>
#include <cstdint>

class QAction;
class QGraphicsItemGroup;
class QMenu;
class SerialLink;

namespace mapcontrol {
class WayPointItem;
}

// The map the operator plans on: double-clicks add waypoints, area vertices
// or a click-to-fly target by the plan mode; a context menu edits the route;
// the sprayed swath is drawn behind the aircraft while the pump runs.
class MyMapWidget : public mapcontrol::GeoMapWidget
{
    Q_OBJECT

public:
    static constexpr int kMaxVertices = 4;
    static constexpr int kMaxWaypoints = 128;
    static constexpr int kAutoFlightMode = 5; // route flight locks editing

    explicit MyMapWidget(QWidget *parent = nullptr);

    // The link whose spray width the swath is drawn with; not owned.
    void SetLink(SerialLink *value) { link = value; }

    // Area planning: turns the quadrilateral into a spray route with passes
    // `spacing` metres apart, replacing the route; the number of waypoints
    // made (0: refused, with a warning box unless the area is not four
    // vertices).
    int PlanAreaRoute(double spacing);
    // The spacing of the last area planning, metres.
    double AreaSpacing() const { return areaSpacing; }

    // A waypoint as stored in the mission database, appended without
    // announcing it (the database already holds it).
    mapcontrol::WayPointItem *AddStoredWaypoint(const internals::PointLatLng &coord, int attribute,
                                                double altitude, float heading, float speed, int delay);

    void RetranslateMenu();
    // Shows and enables the menu's actions for the current state, as on a
    // right click; the menu itself, for tests and for the window.
    void PrepareContextMenu();
    QMenu *ContextMenu() const { return menu; }
    QGraphicsItemGroup *SprayTrailGroup() const { return sprayTrailGroup; }
    float TrailWidth() const { return trailWidth; }

    int planMode;        // a PlanMode value; written by the window's mode button
    int flightModel = 0; // last flight mode reported by the aircraft
    bool sprayTrailShown = false;
    bool pumpOn = false;

signals:
    void SignalItemAdded(mapcontrol::WayPointItem *item);
    void SignalWayPointDeleted();
    void SignalItemChanged(mapcontrol::WayPointItem *item);
    void SignalItemBeforeClear();
    void SignalSubmintWP();
    void SignalDownloadWP(uint8_t wpNum);
    void SignalClickLocation(internals::PointLatLng locationPos);
    void SignalAutoGeneration(bool flag);
    void SignalInputVertexCoord();
    void SignalInputVertexCoordClose();

public slots:
    void SlotIsAutoGeneration(bool flag = false);
    void SlotDelWayPoint(bool flag = false);
    void SlotDelAllWayPoint(bool flag = false);
    void SlotSubmitWayPoint(bool flag = false);
    void SlotDelTrailLine(bool flag = false);
    void SlotPositionUAV(bool flag = false);
    void SlotDeleteAreaPlan(bool flag = false);
    void SlotInputVertexCoord(bool flag = false);
    void SlotAddVertexCoord(QPointF *points);
    void SlotUavPositionChange(internals::PointLatLng from, internals::PointLatLng to);
    void SlotClearSprayWidthTrail();

protected:
    void contextMenuEvent(QContextMenuEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void BuildContextMenu();
    QAction *AddMenuAction(void (MyMapWidget::*slot)(bool));
    internals::PointLatLng PointAt(const QPoint &viewPos) const;
    void AddRouteWaypoint(const internals::PointLatLng &point);
    // Appends a waypoint with the configured height, speed and delay and
    // announces it (SignalItemAdded); no limit is checked here.
    void AppendConfiguredWaypoint(const internals::PointLatLng &point);
    void AddAreaVertex(const internals::PointLatLng &point);
    void SetFlyTarget(const internals::PointLatLng &point);
    mapcontrol::WayPointItem *FirstSelectedWaypoint() const;

    SerialLink *link = nullptr;
    float trailWidth = 0;   // metres, of the last swath segment
    double areaSpacing = 0; // metres, of the last area planning
    QGraphicsItemGroup *sprayTrailGroup;
    QMenu *menu = nullptr;
    QAction *actAutoGeneration = nullptr;
    QAction *actSubmitWaypoint = nullptr;
    QAction *actInputCoordinate = nullptr;
    QAction *actDeleteWaypoint = nullptr;
    QAction *actDeleteAllWaypoint = nullptr;
    QAction *actDeleteTrailline = nullptr;
    QAction *actDeletePathPlanning = nullptr;
    QAction *actDeleteSprayWidthTrail = nullptr;
};
