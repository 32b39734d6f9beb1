#include "ui/missiondb.h"

bool InitMissionDb()
{
    // The working database arrives with the mission planner; until then there
    // is nothing to prepare.
    return true;
}
