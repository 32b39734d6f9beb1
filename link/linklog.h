#pragma once

#include <QLoggingCategory>

// The log category of the serial link: port scan, frames, replies and uploads. Its messages
// go through the same handler (the trace log, when it is on) as every other;
// the category lets a reader or a test filter them alone, e.g. with the rule
// "ferra.link.debug=false".
inline const QLoggingCategory &lcLink()
{
    static const QLoggingCategory category("ferra.link");
    return category;
}
