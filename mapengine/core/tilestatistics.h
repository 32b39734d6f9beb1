#pragma once

#include <QtGlobal>

namespace core {

// The tile counters shown by the map's diagnostics, in display order.
struct TileStatistics
{
    qint32 NetworkErrors = 0;
    qint32 EmptyTiles = 0;
    qint32 TimeOuts = 0;
    qint32 RunningThreads = 0;
    qint32 TilesFromMem = 0;
    qint32 TilesFromNet = 0;
    qint32 TilesFromDB = 0;
};

} // namespace core
