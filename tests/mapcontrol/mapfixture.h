#pragma once

#include "mapengine/core/geodesy.h"
#include "mapengine/internals/core.h"
#include "mapengine/internals/mapconfiguration.h"
#include "mapengine/mapcontrol/geomapwidget.h"
#include "mapengine/mapcontrol/mapgraphicitem.h"
#include "mapengine/mapcontrol/spraywidthtraillineitem.h"

#include <QGraphicsItem>
#include <QList>

#include <memory>

// A map widget of the station's default size, not shown (so no tiles load),
// centred on a field near Shenzhen at zoom 17.
inline std::unique_ptr<mapcontrol::GeoMapWidget> MakeMapWidget(double zoom = 17)
{
    auto widget = std::make_unique<mapcontrol::GeoMapWidget>(nullptr, new internals::MapConfiguration);
    widget->resize(1022, 680);
    widget->Map()->SetCurrentPosition(internals::PointLatLng(22.5431, 114.0579));
    widget->Map()->ZoomTo(zoom);
    return widget;
}

// The point `metres` from `from` along `bearing` degrees.
inline internals::PointLatLng Offset(const internals::PointLatLng &from, double bearing, double metres)
{
    return geodesy::Destination(from, bearing, metres);
}

// The map item's direct children of one item type.
template <typename T> QList<T *> ChildrenOfType(mapcontrol::MapGraphicItem *map)
{
    QList<T *> result;
    const QList<QGraphicsItem *> children = map->childItems();
    for (QGraphicsItem *item : children) {
        if (item->type() == T::Type)
            result.append(static_cast<T *>(item));
    }
    return result;
}
