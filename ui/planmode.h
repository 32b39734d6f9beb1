#pragma once

// What a double-click on the map does: fly there, append a waypoint, or add a
// vertex of the spray area. The values travel in the configuration and logs.
enum PlanMode
{
    SingleWP = 0,
    MultiWP = 1,
    Region = 2,
};
