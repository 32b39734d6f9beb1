/*
 * Sets the default look: cyan empty tiles with a notice text, white borders, blue scale and
 * selection, bold Times, left-button drag.
 */
#include "mapengine/internals/mapconfiguration.h"

namespace internals {

MapConfiguration::MapConfiguration()
    : EmptytileBrush(Qt::cyan),
      EmptyTileText("We are sorry, but we don't\nhave imagery at this zoom\nlevel for this region."),
      EmptyTileBorders(Qt::white), ScalePen(Qt::blue), SelectionPen(Qt::blue),
      MissingDataFont("Times", 10, QFont::Bold), DragButton(Qt::LeftButton)
{
}

} // namespace internals
