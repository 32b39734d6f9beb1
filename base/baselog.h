#pragma once

#include <QLoggingCategory>

// The log category of the data tree, the configuration file and the trace log. Its messages
// go through the same handler (the trace log, when it is on) as every other;
// the category lets a reader or a test filter them alone, e.g. with the rule
// "ferra.base.debug=false".
inline const QLoggingCategory &lcBase()
{
    static const QLoggingCategory category("ferra.base");
    return category;
}
