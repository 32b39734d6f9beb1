// Area planning of a field that gives the route's full 128 waypoints, end to
// end in the planner (vertices projected in, inset, sweep, every point
// projected back out), against the 16.7 ms of one frame at 60 Hz: planning
// runs on the GUI thread. Baseline in the same run: the projection work alone
// (4 vertices in, 128 points out), the part the geometry cannot avoid.

#include "mapengine/projections/mercatorprojection.h"
#include "mission/areaplanner.h"

#include <QPointF>

#include <benchmark/benchmark.h>

#include <cmath>

using internals::PointLatLng;

namespace {

const projections::MercatorProjection kProjection;
constexpr double kSpan = 5; // metres
constexpr double kLatitude = 31.97;

// A slanted quadrilateral near Nanjing, `height` metres deep: local metres
// to degrees around its first corner.
QVector<PointLatLng> Field(double height)
{
    const double rad = M_PI / 180;
    const double r = 6378137;
    const QVector<QPointF> metres{{0, 0}, {180, 25}, {200, height}, {-15, height * 0.9}};
    QVector<PointLatLng> out;
    for (const QPointF &m : metres)
        out << PointLatLng(kLatitude + m.y() / r / rad,
                           118.76 + m.x() / (r * std::cos(kLatitude * rad)) / rad);
    return out;
}

// The field depth that gives exactly 128 waypoints (found once, not timed).
QVector<PointLatLng> FullField()
{
    for (double height = 100; height < 1000; height += 0.25) {
        const QVector<PointLatLng> field = Field(height);
        if (areaplanner::PlanArea(kProjection, 20, field, kSpan).route.size() == 128)
            return field;
    }
    return {};
}

void BM_PlanAreaFull128(benchmark::State &state)
{
    const QVector<PointLatLng> field = FullField();
    if (field.isEmpty()) {
        state.SkipWithError("no field of 128 waypoints");
        return;
    }
    for (auto _ : state) {
        const areaplanner::Plan plan = areaplanner::PlanArea(kProjection, 20, field, kSpan);
        benchmark::DoNotOptimize(plan.route.data());
    }
    state.counters["waypoints"] = 128;
    // How many such plans fit in one frame at 60 Hz.
    state.counters["plans_per_frame"] =
        benchmark::Counter(16.67e-3, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_PlanAreaFull128)->Unit(benchmark::kMicrosecond);

void BM_BaselineProjectionOnly(benchmark::State &state)
{
    const QVector<PointLatLng> field = FullField();
    const areaplanner::Plan plan = areaplanner::PlanArea(kProjection, 20, field, kSpan);
    QVector<core::Point> pixels;
    for (const PointLatLng &p : plan.route)
        pixels << kProjection.LatLngToPixel(p, 20);
    for (auto _ : state) {
        for (const PointLatLng &v : field)
            benchmark::DoNotOptimize(kProjection.LatLngToPixel(v, 20));
        QVector<PointLatLng> out;
        out.reserve(pixels.size());
        for (const core::Point &p : pixels)
            out << kProjection.PixelToLatLng(p, 20);
        benchmark::DoNotOptimize(out.data());
    }
}
BENCHMARK(BM_BaselineProjectionOnly)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
