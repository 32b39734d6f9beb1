#pragma once

#include <QLoggingCategory>

// The log category of the mission database and the area planner. Its messages
// go through the same handler (the trace log, when it is on) as every other;
// the category lets a reader or a test filter them alone, e.g. with the rule
// "ferra.mission.debug=false".
inline const QLoggingCategory &lcMission()
{
    static const QLoggingCategory category("ferra.mission");
    return category;
}
