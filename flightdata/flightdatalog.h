#pragma once

#include <QLoggingCategory>

// The flight-data library's messages (recorder, data-server senders, charts).
Q_DECLARE_LOGGING_CATEGORY(lcFlightData)
