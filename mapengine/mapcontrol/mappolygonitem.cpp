#include "mapengine/mapcontrol/mappolygonitem.h"

#include "mapengine/core/geodesy.h"
#include "mapengine/mapcontrol/mapgraphicitem.h"
#include "mapengine/mapcontrol/polygonpointitem.h"

#include <QPainter>

#include <cmath>

namespace mapcontrol {

MapPolygonItem::MapPolygonItem(const QColor &color, MapGraphicItem *map) : map(map)
{
    // The item's own brush is the fill, so it can be read back and changed.
    setBrush(QBrush(color, Qt::SolidPattern));
    setParentItem(map);
    connect(map, &MapGraphicItem::childRefreshPosition, this, &MapPolygonItem::slotPolygonPoint);
}

MapPolygonItem::~MapPolygonItem()
{
    // The vertices are the map's children, not ours; they go with the polygon.
    const QList<PolygonPointItem *> vertices = points;
    points.clear();
    qDeleteAll(vertices);
}

void MapPolygonItem::slotPolygonPoint()
{
    localPolygon.clear();
    for (PolygonPointItem *point : qAsConst(points)) {
        const core::Point p = map->LatLngToLocal(point->Coord());
        localPolygon.append(QPoint(p.X(), p.Y()));
    }
    setPolygon(QPolygonF(localPolygon));
    UpdateEdgeLabels();
}

void MapPolygonItem::UpdateEdgeLabels()
{
    const int n = points.size();
    if (n == 0)
        return;
    if (n == 1) {
        points.first()->SetEdgeLabel(QString());
        return;
    }
    for (int i = 0; i < n; ++i) {
        const double metres = geodesy::DistanceMetres(points.at(i)->Coord(), points.at((i + 1) % n)->Coord());
        points.at(i)->SetEdgeLabel(QString::number(metres, 'f', 1) + tr("m"));
    }
}

void MapPolygonItem::paint(QPainter *painter, const QStyleOptionGraphicsItem *, QWidget *)
{
    // Edge labels are refreshed with the polygon, not here: changing child
    // items while painting would ask for another paint.
    painter->setBrush(brush());
    painter->setRenderHint(QPainter::Antialiasing, true);
    painter->drawPolygon(localPolygon, Qt::OddEvenFill);
}

PolygonPointItem *MapPolygonItem::AddPoint(const internals::PointLatLng &coord)
{
    auto *point = new PolygonPointItem(coord, map);
    AddPointItem(point);
    return point;
}

void MapPolygonItem::AddPointItem(PolygonPointItem *point)
{
    points.append(point);
    // A vertex deleted from elsewhere (the map going away) leaves the polygon.
    connect(point, &QObject::destroyed, this, [this, point] { points.removeOne(point); });
    slotPolygonPoint();
}

void MapPolygonItem::DeletePoint(PolygonPointItem *point)
{
    const int index = points.indexOf(point);
    if (index < 0)
        return;
    points.removeAt(index);
    delete point;
    for (int i = index; i < points.size(); ++i)
        points.at(i)->SetNumber(points.at(i)->Number() - 1);
    slotPolygonPoint();
}

void MapPolygonItem::DeletePointByNumber(int number)
{
    for (PolygonPointItem *point : qAsConst(points)) {
        if (point->Number() == number) {
            DeletePoint(point);
            break;
        }
    }
    emit map->childRefreshPosition();
}

void MapPolygonItem::ClearPoints()
{
    const QList<PolygonPointItem *> vertices = points;
    points.clear();
    qDeleteAll(vertices);
    localPolygon.clear();
    setPolygon(QPolygonF());
    emit map->childRefreshPosition();
}

void MapPolygonItem::SetPointsVisible(bool value)
{
    pointsVisible = value;
    for (PolygonPointItem *point : qAsConst(points))
        point->setVisible(value);
}

} // namespace mapcontrol
