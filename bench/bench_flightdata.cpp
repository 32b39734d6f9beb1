// The flight data at the aircraft's pace: writing one recorder line (format,
// open, append, close) against the radio's worst case of 10 sensor lines a
// second, and plotting one line with every variable checked and full 100-point
// windows, replot and paint included, against the 100 ms between two lines.

#include "flightdata/flydataformat.h"
#include "flightdata/flydatasave.h"
#include "flightdata/vekcharts.h"
#include "flightdata/vekcheckbox.h"

#include <QApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

constexpr double kRadioLinesPerSecond = 10;
constexpr double kLineBudgetSeconds = 0.1;

TelemetryRecord::Snapshot BusyRecord(quint32 i)
{
    TelemetryRecord::Snapshot r;
    r.pri41.rate_x = qint16(-1234 + int(i % 100));
    r.pri41.acc_z = qint16(-981);
    r.pos42.f_lat = 319741191 + qint32(i);
    r.pos42.f_lon = 1187645218 + qint32(i);
    r.sta43.bat_volt = 2480;
    r.gps44.gps_lat = 319741191;
    r.gps44.gps_lon = 1187645218;
    r.mcu45.eIMU_yaw = 35999;
    r.mot47.mot_1 = 200;
    return r;
}

void BM_RecordRow(benchmark::State &state)
{
    FlyDataSave recorder;
    const TelemetryRecord::Snapshot record = BusyRecord(7);
    for (auto _ : state)
        recorder.RecordRow(record);
    // How many times the radio's worst case the recorder keeps up with.
    state.counters["x_radio"] =
        benchmark::Counter(double(state.iterations()) / kRadioLinesPerSecond, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_RecordRow);

void BM_DataLineFormatOnly(benchmark::State &state)
{
    const TelemetryRecord::Snapshot record = BusyRecord(7);
    quint32 i = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(flydataformat::dataLine(++i, 1700000000u, record));
}
BENCHMARK(BM_DataLineFormatOnly);

void BM_PlotLineAllVariables(benchmark::State &state)
{
    VekCharts charts;
    charts.show();
    for (VekCheckBox *box : charts.findChildren<VekCheckBox *>()) {
        if (box->isEnabled())
            box->click(); // the 55 plottable variables
    }
    quint32 index = 1;
    auto nextLine = [&index] {
        const quint32 i = index++;
        return flydataformat::dataLine(i, 1700000000u + i, BusyRecord(i));
    };
    for (int i = 0; i < 150; ++i)
        charts.PlotLine(nextLine()); // full windows from the start
    QCoreApplication::processEvents();
    for (auto _ : state) {
        charts.PlotLine(nextLine());
        QCoreApplication::processEvents(); // the paint of the replotted chart
    }
    state.counters["x_budget"] =
        benchmark::Counter(double(state.iterations()) * kLineBudgetSeconds, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_PlotLineAllVariables)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir home;
    qputenv("HOME", home.path().toUtf8());
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
