#pragma once

#include <QLoggingCategory>

// The log category of the windows and dialogs. Its messages
// go through the same handler (the trace log, when it is on) as every other;
// the category lets a reader or a test filter them alone, e.g. with the rule
// "ferra.ui.debug=false".
inline const QLoggingCategory &lcUi()
{
    static const QLoggingCategory category("ferra.ui");
    return category;
}
