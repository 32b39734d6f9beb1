#pragma once

#include <QLoggingCategory>

// The log category of the simulated aircraft. Its messages
// go through the same handler (the trace log, when it is on) as every other;
// the category lets a reader or a test filter them alone, e.g. with the rule
// "ferra.sim.debug=false".
inline const QLoggingCategory &lcSim()
{
    static const QLoggingCategory category("ferra.sim");
    return category;
}
