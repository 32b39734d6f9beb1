/*
 * Keeps a sprayed-field polygon's vertex items in order and rebuilds a local-pixel polygon from
 * their lat/lng whenever the map asks children to refresh or the vertex list changes. It also
 * relabels each vertex with the geodesic length of the edge to the next one, with the last edge
 * wrapping back to the first vertex. The vertices are the map's children, yet the polygon deletes
 * them.
 */
#pragma once

#include "mapengine/internals/pointlatlng.h"

#include <QColor>
#include <QGraphicsPolygonItem>
#include <QList>
#include <QObject>
#include <QPolygon>

namespace mapcontrol {

class MapGraphicItem;
class PolygonPointItem;

// The field to be sprayed: a filled polygon whose corners are draggable
// vertices, each labelled with the length of the edge leaving it.
class MapPolygonItem : public QObject, public QGraphicsPolygonItem
{
    Q_OBJECT
    Q_INTERFACES(QGraphicsItem)

public:
    MapPolygonItem(const QColor &color, MapGraphicItem *map);
    ~MapPolygonItem() override;

    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;

    PolygonPointItem *AddPoint(const internals::PointLatLng &coord);
    void AddPointItem(PolygonPointItem *point);
    void DeletePoint(PolygonPointItem *point);
    void DeletePointByNumber(int number);
    void ClearPoints();
    int PointCount() const { return points.size(); }
    // A copy of the list; the vertex items stay owned as above.
    QList<PolygonPointItem *> Points() const { return points; }
    // Map item pixels, rebuilt by slotPolygonPoint.
    QPolygon LocalPolygon() const { return localPolygon; }
    bool PointsVisible() const { return pointsVisible; }
    void SetPointsVisible(bool value);
    // With a single vertex, its label is cleared; with none, nothing happens.
    void UpdateEdgeLabels();

public slots:
    void slotPolygonPoint();

private:
    MapGraphicItem *map;
    bool pointsVisible = true;
    QList<PolygonPointItem *> points;
    QPolygon localPolygon;
};

} // namespace mapcontrol
