/*
 * Declares the map widget: a QGraphicsView over its own scene. Its properties MinZoom,
 * ShowTileGridLines, Zoom and Rotate forward to the MapGraphicItem. Its waypoint methods keep an
 * ordered route list, and its signals relay the core's tile and position events and the waypoints'
 * edits. Forward declarations keep the headers of the core and of the scene items out of files
 * that include this one.
 */
#pragma once

#include "mapengine/core/maptype.h"
#include "mapengine/core/point.h"
#include "mapengine/core/routefigures.h"
#include "mapengine/internals/pointlatlng.h"

#include <QGraphicsScene>
#include <QGraphicsView>
#include <QList>
#include <QPen>

class QGraphicsSimpleTextItem;
class QGraphicsSvgItem;
class QGraphicsTextItem;
class QTimer;

namespace internals {
class Core;
class MapConfiguration;
} // namespace internals

namespace mapcontrol {

class HomeItem;
class MapGraphicItem;
class MapPolygonItem;
class UAVItem;
class WayPointItem;

// The moving map: tiles, the route with its lines, the aircraft with its
// trail, home, the field polygon, and the figures of the route.
class GeoMapWidget : public QGraphicsView
{
    Q_OBJECT
    Q_PROPERTY(int MinZoom READ MinZoom WRITE SetMinZoom)
    Q_PROPERTY(bool ShowTileGridLines READ ShowTileGridLines WRITE SetShowTileGridLines)
    Q_PROPERTY(double Zoom READ ZoomTotal WRITE SetZoomTotal)
    Q_PROPERTY(double Rotate READ Rotate WRITE SlotMapRotation)

public:
    // Ownership of `configuration` passes to the widget, whose destructor deletes it.
    GeoMapWidget(QWidget *parent, internals::MapConfiguration *configuration);
    ~GeoMapWidget() override;

    // The pixel size of the whole tile grid at the minimum zoom.
    QSize sizeHint() const override;

    int MinZoom() const;
    void SetMinZoom(int value);
    bool ShowTileGridLines() const;
    void SetShowTileGridLines(bool value);
    // The possibly fractional zoom of the map item.
    double ZoomTotal() const;
    void SetZoomTotal(double value);
    // Read from the map; the Rotate property writes through SlotMapRotation, which also turns the
    // compass.
    double Rotate() const;

    // Each Show method creates its item on true if it is absent, and deletes it on false.
    void ShowUav(bool value);
    void ShowHome(bool value);
    void ShowCompass(bool value);
    void ShowDiagnostics(bool value);
    // Replaces the view's viewport with either an OpenGL widget or a plain one.
    void UseOpenGLViewport(bool value);
    void SetUavImage(const QString &name);
    // The cursor's last position. It stays an empty point until the first mouse move.
    internals::PointLatLng MousePosition() const { return mousePosition; }

    // Null when no waypoint carries that number.
    WayPointItem *WaypointByNumber(int number) const;
    // Add methods append at the end of the route and draw a line from the previous waypoint;
    // Insert methods place the waypoint at a 1-based number.
    WayPointItem *AddWaypointAtCenter();
    void AddWaypointItem(WayPointItem *item);
    WayPointItem *AddWaypoint(const internals::PointLatLng &coord, int altitude);
    WayPointItem *AddWaypoint(const internals::PointLatLng &coord, int altitude, const QString &description);
    void InsertWaypointItem(WayPointItem *item, int number);
    WayPointItem *InsertWaypoint(const internals::PointLatLng &coord, int altitude, int number);
    WayPointItem *InsertWaypoint(const internals::PointLatLng &coord, int altitude,
                                 const QString &description, int number);
    WayPointItem *InsertWaypointAtCenter(int number);
    // Removes the waypoint from the route, bridges its neighbours and deletes the item.
    void DeleteWaypoint(WayPointItem *item);
    void DeleteAllWaypoints();
    QList<WayPointItem *> SelectedWaypoints() const;
    // A copy of the list, in route order.
    QList<WayPointItem *> Waypoints() const { return waypoints; }
    void ZoomToWaypoints();

    // The route figures of the waypoints on the map (see route::RouteDistance).
    double RouteDistance() const;
    double RouteTime() const;
    // Remaining figures are 0 unless both the aircraft and home are shown.
    double RemainingDistance() const;
    double RemainingTime() const;
    // Does nothing while the aircraft is hidden.
    void UpdateUavPosition(const internals::PointLatLng &position, int altitude);
    void SetDistanceLabelVisible(bool value);
    bool IsDistanceLabelVisible() const;
    QString DistanceLabelText() const;
    void SetRouteLabelsVisible(bool value);
    void ResetWaypointStatus();
    void SetWaypointsEditable(bool value);

    // Non-owning pointers. Uav, Home, Compass and DiagnosticsText are null while hidden.
    internals::Core *Core() const { return core; }
    MapGraphicItem *Map() const { return map; }
    UAVItem *Uav() const { return uav; }
    HomeItem *Home() const { return home; }
    MapPolygonItem *AreaPolygon() const { return polygon; }
    QGraphicsSvgItem *Compass() const { return compass; }
    QGraphicsTextItem *DiagnosticsText() const { return diagnosticsText; }

signals:
    void mapChanged();
    void zoomChanged(double zoomt, double zoom, double zoomd);
    // Relayed from any waypoint and fed back to every waypoint's WPRenumbered.
    void WPNumberChanged(int oldnumber, int newnumber, WayPointItem *waypoint);
    void WPValuesChanged(WayPointItem *waypoint);
    void WPReached(WayPointItem *waypoint);
    // Emitted by the widget itself with the 1-based number of the inserted waypoint; WPDeleted
    // carries the number of the deleted one.
    void WPInserted(int number, WayPointItem *waypoint);
    void WPDeleted(int number);
    void UAVReachedWayPoint(int waypointnumber, WayPointItem *waypoint);
    void UAVLeftSafetyBouble(internals::PointLatLng position);
    void OnCurrentPositionChanged(internals::PointLatLng point);
    void OnTileLoadComplete();
    void OnTileLoadStart();
    void OnMapDrag();
    void OnMapZoomChanged();
    void OnMapTypeChanged(core::MapType::Types type);
    void OnEmptyTileError(int zoom, core::Point pos);
    void OnTilesStillToLoad(int number);
    void SignalClickWP(int);

public slots:
    void RipMap();
    void SetZoom(int value);
    void SlotMapRotation(double value);

private slots:
    void diagRefresh();

protected:
    void mouseMoveEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    // The route as the route functions take it.
    QVector<route::Waypoint> RoutePoints() const;
    void ConnectWaypoint(WayPointItem *item);
    void AppendWaypoint(WayPointItem *item, const QPen &linePen);
    void PlaceInsertedWaypoint(WayPointItem *item, int number);
    double CompassScale() const;
    static QPen RouteLinePen();

    // Route order. The code expects the waypoint at index i to carry number i + 1, and checks this
    // before deleting by number.
    QList<WayPointItem *> waypoints;
    internals::MapConfiguration *configuration;
    // Owned; deleted in the destructor after the map.
    internals::Core *core;
    MapGraphicItem *map;
    // Null while the item is hidden.
    UAVItem *uav = nullptr;
    HomeItem *home = nullptr;
    MapPolygonItem *polygon = nullptr;
    QGraphicsSvgItem *compass = nullptr;
    QTimer *diagnosticsTimer = nullptr;
    QGraphicsTextItem *diagnosticsText = nullptr;
    bool useOpenGL = false;
    // Read only once, in the constructor, to switch on mouse tracking.
    bool followMouse = true;
    bool showDiagnostics = false;
    // A member scene; the destructor deletes its items before the scene itself is destroyed.
    QGraphicsScene mapScene;
    internals::PointLatLng mousePosition;
    QGraphicsSimpleTextItem *distanceLabel = nullptr;
};

} // namespace mapcontrol
