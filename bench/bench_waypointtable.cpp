// The waypoint table's first showing after a route was planned: the table is
// loaded from the working database (one spin box or combo box per editable
// cell) and shown and painted, under the station's style sheet, for a short
// route and for a full one of 128 waypoints. This happens on the GUI thread
// between the operator's OK and the next frame.

#include "base/globalconfiguration.h"
#include "bench/paintcounter.h"
#include "mission/missiondatabase.h"
#include "ui/missiondb.h"
#include "ui/waypointseting.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

QString StationStyleSheet()
{
    QFile file(QStringLiteral(":resource/qss/mystylesheet.css"));
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

void BM_WaypointTableFirstShow(benchmark::State &state)
{
    const int rows = static_cast<int>(state.range(0));
    QList<QVariantList> route;
    for (int i = 1; i <= rows; ++i)
        route << QVariantList{i, 16, 114.05 + i * 1e-4, 22.54, 10.0, 90, 5.0, 3, false};
    if (!DeleteAllWaypointRows(WorkingMissionDbPath()) ||
        !InsertWaypointRows(WorkingMissionDbPath(), route)) {
        state.SkipWithError("working database not writable");
        return;
    }
    // The station's window carries the style sheet; the table inherits it.
    QWidget station;
    station.setStyleSheet(StationStyleSheet());
    for (auto _ : state) {
        state.PauseTiming();
        auto table = std::make_unique<WayPointSeting>(&station);
        PaintCounter counter;
        state.ResumeTiming();

        table->LoadTable(WorkingMissionDbPath());
        table->show();
        table->installEventFilter(&counter);
        while (counter.paints == 0)
            QApplication::processEvents();

        state.PauseTiming();
        table.reset();
        QApplication::processEvents();
        state.ResumeTiming();
    }
    state.counters["rows"] = rows;
}
BENCHMARK(BM_WaypointTableFirstShow)->Arg(14)->Arg(128)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir home;
    qputenv("HOME", home.path().toUtf8());
    QApplication app(argc, argv);
    InitGlobalConfiguration();
    if (!InitMissionDb())
        return 1;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
