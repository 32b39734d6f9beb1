#pragma once

#include "mapengine/internals/pointlatlng.h"

#include <QString>
#include <QVector>

namespace internals {
class PureProjection;
}

// Turns a four-vertex spray area into a back-and-forth route, the way the
// station plans it: in global pixels of the map projection at the map type's
// deepest zoom, passes parallel to the first edge, one spray span apart.
namespace areaplanner {

// The route's waypoint limit.
constexpr int kMaxRoutePoints = 128;

enum class Outcome
{
    Planned,
    NotFourVertices, // nothing to plan; the menu refuses such areas earlier
    Unusable,        // crossed, concave or degenerate area: the route is kept
    TooSmall,        // no pass fits: the route is deleted
    TooLarge         // more than kMaxRoutePoints points: the route is deleted
};

struct Plan
{
    Outcome outcome = Outcome::NotFourVertices;
    QVector<internals::PointLatLng> route; // only when Planned
    int passes = 0;                        // parallel passes, the first edge's included
    double spacingPixels = 0;
};

// The pass spacing in pixels at `maxZoom` for a span in metres around the mean
// latitude. The latitude term is fitted to zoom 20; the power of two keeps the
// spacing true on the ground for map types that stop at a shallower zoom.
double PassSpacingPixels(double meanLatitude, double spanMetres, int maxZoom);

// Plans the area given by its vertices in the order they were placed.
Plan PlanArea(const internals::PureProjection &projection, int maxZoom,
              const QVector<internals::PointLatLng> &vertices, double spanMetres);

// The operator's warning for a refusal (English source text, translated in
// the context "AreaPlanner"); empty for Planned and NotFourVertices.
const char *OutcomeWarning(Outcome outcome);

} // namespace areaplanner
