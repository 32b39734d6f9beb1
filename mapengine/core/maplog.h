#pragma once

#include <QLoggingCategory>

// The log category of the map engine: projection, tile sources and the tile cache. Its messages
// go through the same handler (the trace log, when it is on) as every other;
// the category lets a reader or a test filter them alone, e.g. with the rule
// "ferra.map.debug=false".
inline const QLoggingCategory &lcMap()
{
    static const QLoggingCategory category("ferra.map");
    return category;
}
