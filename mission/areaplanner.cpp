/*
 * Projects the four vertices to global pixels at maxZoom and moves every edge inwards by half a
 * spacing, so the outer passes lie half a span inside the area. It then sweeps that inner
 * quadrilateral with areageometry. Every refusal is a Plan with only the outcome and the spacing
 * set. The pass count is checked before the sweep, so an oversized route is refused without being
 * built. Each point of the route is truncated to whole pixels and converted back to
 * latitude/longitude.
 */
#include "mission/areaplanner.h"

#include "mapengine/internals/pureprojection.h"
#include "mission/areageometry.h"

#include <QCoreApplication>

#include <cmath>

namespace areaplanner {

using internals::PointLatLng;

double PassSpacingPixels(double meanLatitude, double spanMetres, int maxZoom)
{
    // Worked example: mean latitude 0 and a 10 m span at maxZoom 20 give e = 0.29635 and a spacing
    // of 20 / 0.29635 ≈ 67.5 px. At maxZoom 19 the spacing halves to ≈ 33.7 px.
    const double e = (29635 - 4 * meanLatitude * meanLatitude) / 100000;
    return std::ldexp(2 * spanMetres / e, maxZoom - 20);
}

namespace {

// A pixel coordinate that truncates to a valid 32-bit pixel.
bool FitsPixel(double v)
{
    // The bounds are exclusive, so truncation toward zero always lands inside qint32.
    return std::isfinite(v) && v > -2147483648.0 && v < 2147483648.0;
}

Plan Refused(Outcome outcome, double spacing)
{
    Plan plan;
    plan.outcome = outcome;
    plan.spacingPixels = spacing;
    return plan;
}

} // namespace

Plan PlanArea(const internals::PureProjection &projection, int maxZoom, const QVector<PointLatLng> &vertices,
              double spanMetres)
{
    if (vertices.size() != 4)
        return Refused(Outcome::NotFourVertices, 0);

    QVector<QPointF> corners;
    double latSum = 0;
    for (const PointLatLng &v : vertices) {
        const core::Point p = projection.LatLngToPixel(v, maxZoom);
        corners << QPointF(p.X(), p.Y());
        latSum += v.Lat();
    }
    const double s = PassSpacingPixels(latSum / 4, spanMetres, maxZoom);

    const QVector<QPointF> inset = areageometry::InsetQuadrilateral(corners, s / 2);
    if (inset.isEmpty())
        return Refused(Outcome::Unusable, s);

    // A tiny span over a wide field would mean millions of passes: the limit
    // is known before the first one is computed (start, end and two points a
    // pass at the least).
    areageometry::PassCounts counts;
    if (s > 0 && std::isfinite(s)) {
        counts = areageometry::CountPasses(inset[0], inset[1], inset[2], inset[3], s);
        // With kMaxRoutePoints at 128, (128 − 3) / 2 is 62 in integer arithmetic, so 63 or more
        // passes are refused.
        if (counts.passes > (kMaxRoutePoints - 3) / 2 &&
            areageometry::QuadrilateralUsable(inset[0], inset[1], inset[2], inset[3]))
            return Refused(Outcome::TooLarge, s);
    }

    bool degenerate = false;
    const QVector<QPointF> points =
        areageometry::SweepQuadrilateral(inset[0], inset[1], inset[2], inset[3], s, &degenerate);
    if (degenerate)
        return Refused(Outcome::Unusable, s);
    // Empty without `degenerate` set means no pass fits beyond the first edge.
    if (points.isEmpty())
        return Refused(Outcome::TooSmall, s);
    // The earlier count check gives an upper bound only; the sweep can add corner points, so the
    // built route is checked again.
    if (points.size() > kMaxRoutePoints)
        return Refused(Outcome::TooLarge, s);

    Plan plan;
    plan.outcome = Outcome::Planned;
    plan.spacingPixels = s;
    // The + 1 counts the first edge A–B, which the route flies too.
    plan.passes = int(counts.passes) + 1;
    plan.route.reserve(points.size());
    for (const QPointF &p : points) {
        if (!FitsPixel(p.x()) || !FitsPixel(p.y()))
            return Refused(Outcome::Unusable, s);
        // Truncation toward zero, as the station has always placed them.
        plan.route << projection.PixelToLatLng(qint32(p.x()), qint32(p.y()), maxZoom);
    }
    return plan;
}

const char *OutcomeWarning(Outcome outcome)
{
    switch (outcome) {
    case Outcome::Unusable:
        return QT_TRANSLATE_NOOP("AreaPlanner",
                                 "Regional planning error! Please re adjust the selection area.");
    case Outcome::TooSmall:
        return QT_TRANSLATE_NOOP("AreaPlanner", "Area is too small to complete the path planning!");
    case Outcome::TooLarge:
        return QT_TRANSLATE_NOOP("AreaPlanner", "Area is too large to complete the path planning!");
    case Outcome::Planned:
    case Outcome::NotFourVertices:
        break;
    }
    // QT_TRANSLATE_NOOP only marks the text for translation, so the caller translates it in the
    // "AreaPlanner" context.
    return "";
}

} // namespace areaplanner
