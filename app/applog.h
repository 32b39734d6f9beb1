#pragma once

#include <QLoggingCategory>

// The log category of start-up, the command line and the simulated aircraft of --simulate. Its messages
// go through the same handler (the trace log, when it is on) as every other;
// the category lets a reader or a test filter them alone, e.g. with the rule
// "ferra.app.debug=false".
inline const QLoggingCategory &lcApp()
{
    static const QLoggingCategory category("ferra.app");
    return category;
}
