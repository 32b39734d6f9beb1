// Filling a 1022 x 680 view (25 tiles) through the map core from the loopback
// tile server, which answers every tile after 50 ms. The ideal with five
// downloads at a time is 25 / 5 x 50 ms = 250 ms; the figure to watch is the
// ratio to it.

#include "mapengine/core/geomaps.h"
#include "mapengine/internals/core.h"
#include "sim/tileserver/tileserver.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLoggingCategory>
#include <QTemporaryDir>
#include <QThread>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

bool WaitForFullView(const internals::Core &core, int tiles)
{
    QElapsedTimer limit;
    limit.start();
    while (core.Matrix().Count() < tiles) {
        if (limit.elapsed() > 30000)
            return false;
        QCoreApplication::processEvents();
        QThread::usleep(200);
    }
    return true;
}

void BM_FillViewFromDelayedServer(benchmark::State &state)
{
    TileServer server;
    server.SetDelayMs(50);
    if (!server.Start()) {
        state.SkipWithError("no tile server");
        return;
    }
    core::GeoMaps::Instance()->SetTileServer(server.BaseUrl());
    auto core = std::make_unique<internals::Core>();
    core->ChangeMapType(core::MapType::GoogleSatelliteChina);
    core->SetViewRect(internals::IntRect(0, 0, 1022, 680));
    core->ResizeView(1022, 680);
    core->SetZoomLevel(14);
    core->SetPosition(internals::PointLatLng(22.5431, 114.0579));
    core->StartLoading();
    WaitForFullView(*core, 25);

    int zoom = 14;
    for (auto _ : state) {
        // A zoom change empties the matrix: all 25 tiles are fetched again.
        zoom = zoom == 14 ? 15 : 14;
        QElapsedTimer timer;
        timer.start();
        core->SetZoomLevel(zoom);
        if (!WaitForFullView(*core, 25)) {
            state.SkipWithError("view not filled");
            break;
        }
        state.SetIterationTime(timer.nsecsElapsed() / 1e9);
    }
    state.counters["ideal_ms"] = 250;
}
BENCHMARK(BM_FillViewFromDelayedServer)->UseManualTime()->Iterations(20)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    QTemporaryDir home; // the fetched tiles go to a cache of this run's own
    QCoreApplication app(argc, argv);
    qputenv("HOME", home.path().toUtf8());
    QLoggingCategory::setFilterRules("default.debug=false");
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
