#pragma once

#include <QLoggingCategory>

// The log category of the map widget and its items. Its messages
// go through the same handler (the trace log, when it is on) as every other;
// the category lets a reader or a test filter them alone, e.g. with the rule
// "ferra.mapcontrol.debug=false".
inline const QLoggingCategory &lcMapControl()
{
    static const QLoggingCategory category("ferra.mapcontrol");
    return category;
}
