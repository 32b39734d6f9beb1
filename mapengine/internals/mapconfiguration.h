#pragma once

#include <QBrush>
#include <QFont>
#include <QPen>
#include <QString>

namespace internals {

// The map's appearance, created by the application and handed to the map
// widget. The core itself does not paint.
class MapConfiguration
{
public:
    MapConfiguration();

    QBrush EmptytileBrush;
    QString EmptyTileText;
    QPen EmptyTileBorders; // also the tile grid lines
    QPen ScalePen;
    QPen SelectionPen;
    QFont MissingDataFont;
    Qt::MouseButton DragButton;
};

} // namespace internals
