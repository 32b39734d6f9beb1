/*
 * Defines the mission log category, named "ferra.mission", for mission messages.
 */
#include "mission/missionlog.h"

Q_LOGGING_CATEGORY(lcMission, "ferra.mission")
