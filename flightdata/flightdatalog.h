#pragma once

#include <QLoggingCategory>

// The log category of the flight-data recorder and the data-server client. Its messages
// go through the same handler (the trace log, when it is on) as every other;
// the category lets a reader or a test filter them alone, e.g. with the rule
// "ferra.flightdata.debug=false".
inline const QLoggingCategory &lcFlightData()
{
    static const QLoggingCategory category("ferra.flightdata");
    return category;
}
