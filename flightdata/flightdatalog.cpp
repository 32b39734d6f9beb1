/*
 * Defines the flight-data logging category that qCDebug calls write to.
 */
#include "flightdata/flightdatalog.h"

Q_LOGGING_CATEGORY(lcFlightData, "ferra.flightdata")
