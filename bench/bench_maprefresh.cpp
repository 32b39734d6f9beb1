// Cost of one map refresh during a long flight: the map is panned by a pixel
// (which moves every item through childRefreshPosition) and the view is
// painted, with 10,000 trail segments and 10,000 swath segments on the map,
// against the same refresh of the bare tiles. A zoom step is measured too:
// it redraws every segment at its new width.

#include "bench/paintcounter.h"
#include "mapengine/core/geodesy.h"
#include "mapengine/core/geomaps.h"
#include "mapengine/internals/core.h"
#include "mapengine/internals/mapconfiguration.h"
#include "mapengine/mapcontrol/geomapwidget.h"
#include "mapengine/mapcontrol/mapgraphicitem.h"
#include "mapengine/mapcontrol/spraywidthtraillineitem.h"
#include "mapengine/mapcontrol/uavitem.h"
#include "sim/tileserver/tileserver.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QGraphicsItemGroup>
#include <QPainter>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

using internals::PointLatLng;
using mapcontrol::SprayWidthTrailLineItem;

const PointLatLng kField(22.5431, 114.0579);
const int kSegments = 10000;

// Runs the event loop until the view's tiles are loaded (and at least
// `minTiles` are in the matrix), then one more turn; at most 10 s.
void Settle(mapcontrol::GeoMapWidget *widget, int minTiles = 0)
{
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < 10000 &&
           (widget->Core()->TilesStillToLoad() > 0 || widget->Core()->Matrix().Count() < minTiles))
        QApplication::processEvents(QEventLoop::AllEvents, 5);
    QApplication::processEvents();
}

// A shown map of the station's size at zoom 17 over the field, its tiles loaded.
std::unique_ptr<mapcontrol::GeoMapWidget> LoadedMap()
{
    auto widget = std::make_unique<mapcontrol::GeoMapWidget>(nullptr, new internals::MapConfiguration);
    widget->resize(1022, 680);
    widget->show();
    widget->Map()->SetCurrentPosition(kField);
    widget->Map()->ZoomTo(17);
    Settle(widget.get(), 12);
    return widget;
}

// A back-and-forth spraying flight over the view: `kSegments` steps of 2 m
// on passes 40 m apart, recorded by the aircraft (trail) and as swath segments.
void Fly(mapcontrol::GeoMapWidget *widget)
{
    widget->ShowUav(true);
    mapcontrol::UAVItem *uav = widget->Uav();
    uav->SetShowTrail(false);
    auto *swath = new QGraphicsItemGroup(widget->Map());
    const int perPass = 200;
    PointLatLng start = geodesy::Destination(kField, 315, 350);
    PointLatLng previous;
    for (int i = 0; i <= kSegments; ++i) {
        const int pass = i / perPass;
        const int along = pass % 2 ? perPass - i % perPass : i % perPass;
        const PointLatLng row = geodesy::Destination(start, 180, pass * 12.0);
        const PointLatLng p = geodesy::Destination(row, 90, along * 3.5);
        uav->SetUavPosition(p, 20, Qt::green);
        if (!previous.IsEmpty()) {
            auto *segment =
                new SprayWidthTrailLineItem(previous, p, QPen(QColor(255, 0, 255, 15)), widget->Map(), 6);
            segment->setParentItem(swath);
        }
        previous = p;
    }
}

// One refresh as the station does it: the map moves a pixel (back and forth,
// so it stays over the same tiles), then the event loop runs until the view
// has been painted: the scene works through the items that moved and the
// viewport paints the map.
void Refresh(mapcontrol::GeoMapWidget *widget, PaintCounter *counter, int *direction)
{
    widget->Core()->DragBy(core::Point(*direction, 0));
    *direction = -*direction;
    const int before = counter->paints;
    while (counter->paints == before)
        QApplication::processEvents();
}

void RunPans(benchmark::State &state, bool withFlight)
{
    auto widget = LoadedMap();
    if (withFlight)
        Fly(widget.get());
    PaintCounter counter;
    widget->viewport()->installEventFilter(&counter);
    int direction = 1;
    Refresh(widget.get(), &counter, &direction);
    for (auto _ : state)
        Refresh(widget.get(), &counter, &direction);
    state.counters["segments"] = withFlight ? 2 * kSegments : 0;
}

void BM_RefreshBareTiles(benchmark::State &state)
{
    RunPans(state, false);
}
BENCHMARK(BM_RefreshBareTiles)->Unit(benchmark::kMillisecond);

void BM_RefreshWithLongFlight(benchmark::State &state)
{
    RunPans(state, true);
}
BENCHMARK(BM_RefreshWithLongFlight)->Unit(benchmark::kMillisecond);

// The two halves of a refresh, to see where the time goes.
void BM_RepositionOnlyWithLongFlight(benchmark::State &state)
{
    auto widget = LoadedMap();
    Fly(widget.get());
    int direction = 1;
    for (auto _ : state) {
        widget->Core()->DragBy(core::Point(direction, 0));
        direction = -direction;
    }
}
BENCHMARK(BM_RepositionOnlyWithLongFlight)->Unit(benchmark::kMillisecond);

void BM_PaintOnlyWithLongFlight(benchmark::State &state)
{
    auto widget = LoadedMap();
    Fly(widget.get());
    QImage frame(widget->size(), QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        widget->Map()->update();
        QPainter painter(&frame);
        static_cast<QWidget *>(widget.get())->render(&painter);
    }
}
BENCHMARK(BM_PaintOnlyWithLongFlight)->Unit(benchmark::kMillisecond);

void RunZooms(benchmark::State &state, bool withFlight)
{
    auto widget = LoadedMap();
    if (withFlight)
        Fly(widget.get());
    QImage frame(widget->size(), QImage::Format_ARGB32_Premultiplied);
    double zoom = 17;
    for (auto _ : state) {
        QElapsedTimer step;
        step.start();
        zoom = zoom == 17 ? 17.5 : 17;
        widget->Map()->ZoomTo(zoom);
        {
            QPainter painter(&frame);
            static_cast<QWidget *>(widget.get())->render(&painter);
        }
        state.SetIterationTime(step.nsecsElapsed() / 1e9);
        // Between two turns of the wheel the station's event loop runs: the
        // new level's tiles arrive and the tile threads fall idle again. Not
        // timed; without it the tile threads would still be loading during
        // the next step, which no operator's pace produces.
        Settle(widget.get());
    }
}

void BM_ZoomStepBareTiles(benchmark::State &state)
{
    RunZooms(state, false);
}
BENCHMARK(BM_ZoomStepBareTiles)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_ZoomStepWithLongFlight(benchmark::State &state)
{
    RunZooms(state, true);
}
BENCHMARK(BM_ZoomStepWithLongFlight)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir home;
    qputenv("HOME", home.path().toUtf8());
    QApplication app(argc, argv);
    TileServer server;
    if (!server.Start())
        return 1;
    core::GeoMaps::Instance()->SetTileServer(server.BaseUrl());
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
