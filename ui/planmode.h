#pragma once

// What a double-click on the map does.
enum PlanMode
{
    SingleWP = 0, // click to fly: the point becomes the aircraft's target
    MultiWP = 1,  // append a waypoint to the route
    Region = 2    // add a vertex of the spray area
};
