// The charts window: choosing variables, the moving window of live lines,
// playback of a recorded file, and the switch between the two modes.

#include "flightdata/flydataformat.h"
#include "flightdata/vekcharts.h"
#include "flightdata/vekcheckbox.h"
#include "tests/support/messagelog.h"
#include "tests/support/temphome.h"

#include <QPushButton>
#include <QSignalSpy>
#include <QTableWidget>
#include <QTranslator>
#include <QtTest>
#include <qcustomplot.h>

namespace {

// Scans every VekCheckBox child for the given Id() and returns null when none has it. The tests
// dereference the result, so they only ask for ids that exist.
VekCheckBox *Box(VekCharts &charts, int id)
{
    for (VekCheckBox *box : charts.findChildren<VekCheckBox *>()) {
        if (box->Id() == id)
            return box;
    }
    return nullptr;
}

// Line `index` of a flight: acc_x is index / 10 m/s², bat_volt 24.00 V.
QString Line(quint32 index)
{
    // Only acc_x and bat_volt are set in the snapshot. For index 150, acc_x holds 1500, shown as
    // 15.00, and bat_volt 2400 is shown as 24.00; the time field is a fixed base plus the index.
    TelemetryRecord::Snapshot r;
    r.pri41.acc_x = qint16(index * 10);
    r.sta43.bat_volt = 2400;
    return flydataformat::dataLine(index, 1700000000u + index, r);
}

QStringList RowIds(const QTableWidget *table)
{
    // Column 0 is read from top to bottom, so the list checks the row order as well as which rows
    // exist.
    QStringList ids;
    for (int row = 0; row < table->rowCount(); ++row)
        ids << table->item(row, 0)->text();
    return ids;
}

} // namespace

class TestVekCharts : public QObject
{
    Q_OBJECT

private slots:
    void checkingAVariableAddsRowAndGraph();
    void liveLinesKeepAWindowOfHundredIndexes();
    void linesThatAreNotNumbers();
    void playbackReachesTheLastLineAndStopsOnLive();
    void unreadableFileLeavesPlaybackStopped();
    void retranslatesOnLanguageChange();
};

void TestVekCharts::checkingAVariableAddsRowAndGraph()
{
    VekCharts charts;
    QCOMPARE(charts.findChildren<VekCheckBox *>().size(), 57);
    // Ids 0 and 1 are shown but cannot be checked.
    QVERIFY(!Box(charts, 0)->isEnabled());
    QVERIFY(!Box(charts, 1)->isEnabled());
    QCOMPARE(Box(charts, 56)->text(), QString("56-mot_8"));

    Box(charts, 5)->click();
    QCOMPARE(charts.Table()->rowCount(), 1);
    QCOMPARE(charts.Table()->item(0, 1)->text(), QString("5-acc_x"));
    // Column 5 holds the graph's colour, which must match the pen of the graph checked with it.
    QCOMPARE(charts.Table()->item(0, 5)->background().color(), QColor(0, 0, 255));
    QCOMPARE(charts.Plot()->graphCount(), 1);
    QCPGraph *graph = charts.Graph(5);
    QVERIFY(graph);
    QCOMPARE(graph->name(), QString("5-acc_x"));
    QCOMPARE(graph->pen().color(), QColor(0, 0, 255, 255));

    Box(charts, 22)->click(); // the newest row goes on top
    QCOMPARE(RowIds(charts.Table()), (QStringList{"22", "5"}));

    // Unchecking removes both the row and the graph, and the remaining graph is still found by its
    // id.
    Box(charts, 5)->click();
    QCOMPARE(RowIds(charts.Table()), QStringList{"22"});
    QCOMPARE(charts.Plot()->graphCount(), 1);
    QVERIFY(!charts.Graph(5));
    QCOMPARE(charts.Graph(22)->name(), QString("22-bat_volt"));
}

void TestVekCharts::liveLinesKeepAWindowOfHundredIndexes()
{
    VekCharts charts;
    Box(charts, 5)->click();
    Box(charts, 22)->click();
    for (quint32 i = 1; i <= 150; ++i)
        charts.SlotRealtimeData(Line(i));

    // The axis keeps the newest index and the hundred before it, both ends included, so 150 lines
    // leave indexes 50 to 150, which is 101 points per graph.
    QCOMPARE(charts.Plot()->xAxis->range().lower, 50.0);
    QCOMPARE(charts.Plot()->xAxis->range().upper, 150.0);
    for (int id : {5, 22}) {
        const auto data = charts.Graph(quint8(id))->data();
        QCOMPARE(data->size(), 101);
        QCOMPARE(data->constBegin()->key, 50.0);
        QCOMPARE((data->constEnd() - 1)->key, 150.0);
    }
    // Row of acc_x (second from the top): value, and extremes of the window.
    QCOMPARE(charts.Table()->item(1, 2)->text(), QString("15.00"));
    // Columns 3 and 4 are the maximum and minimum over the kept points only: 15.00 from index 150
    // and 5.00 from index 50, ignoring the values from indexes below 50.
    QCOMPARE(charts.Table()->item(1, 3)->text(), QString("15.00"));
    QCOMPARE(charts.Table()->item(1, 4)->text(), QString("5.00"));
    // Row 0 is bat_volt because box 22 was checked last; its minimum stays 24.00.
    QCOMPARE(charts.Table()->item(0, 4)->text(), QString("24.00"));
}

void TestVekCharts::linesThatAreNotNumbers()
{
    VekCharts charts;
    Box(charts, 5)->click();
    Box(charts, 40)->click();
    charts.PlotLine(flydataformat::headerLine());     // every part reads as 0
    charts.PlotLine("3\t0\t1\t2\t3\tnot-a-number\t"); // too short for variable 40
    charts.PlotLine(QString());                       // nothing at all
    const auto acc = charts.Graph(5)->data();
    // The header and the short line each add a point, at keys 0 and 3, and the unreadable acc_x
    // field becomes 0; the empty string adds no point.
    QCOMPARE(acc->size(), 2);
    QCOMPARE(acc->constBegin()->key, 0.0);
    QCOMPARE((acc->constBegin() + 1)->key, 3.0);
    QCOMPARE((acc->constBegin() + 1)->value, 0.0);
    // Variable 40 gets only the header's point, since the short line has no field that far.
    QCOMPARE(charts.Graph(40)->data()->size(), 1);
}

void TestVekCharts::playbackReachesTheLastLineAndStopsOnLive()
{
    TempHome home;
    const QString path = home.path() + "/flight.xls";
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(flydataformat::headerLine().toLatin1());
        for (quint32 i = 1; i <= 30; ++i)
            file.write(Line(i).toLatin1());
    }
    VekCharts charts;
    QSignalSpy live(&charts, &VekCharts::SignalRealTimerEnable);
    Box(charts, 5)->click();
    // Mode 1 is playback: it asks for the live feed to stop through SignalRealTimerEnable(false)
    // and enables the start button.
    charts.SlotRdoClick(1);
    QCOMPARE(live.takeFirst().at(0).toBool(), false);
    auto *start = charts.findChild<QPushButton *>("btnStart");
    QVERIFY(start->isEnabled());
    charts.SetDataFileName(path);
    start->click();
    QVERIFY(charts.IsPlaying());
    QCOMPARE(start->text(), QString("Stop"));

    // The 31 points are the header line plus the 30 data lines; playback adds the lines over time,
    // hence the long timeout.
    QTRY_COMPARE_WITH_TIMEOUT(charts.Graph(5)->data()->size(), 31, 20000);
    QCOMPARE((charts.Graph(5)->data()->constEnd() - 1)->key, 30.0);
    // The last line, index 30, gives acc_x 3.00.
    QCOMPARE(charts.Table()->item(0, 2)->text(), QString("3.00"));
    QTest::qWait(200); // past the end: playback keeps running and adds nothing
    QVERIFY(charts.IsPlaying());
    QCOMPARE(charts.Graph(5)->data()->size(), 31);

    // Back in live mode, playback stops, the file is closed, the graph is emptied and the axis
    // upper bound returns to 100.
    charts.SlotRdoClick(0);
    QCOMPARE(live.takeFirst().at(0).toBool(), true);
    QVERIFY(!charts.IsPlaying());
    QVERIFY(!charts.IsFileOpen());
    QVERIFY(!start->isEnabled());
    QCOMPARE(start->text(), QString("Start"));
    QCOMPARE(charts.Graph(5)->data()->size(), 0);
    QCOMPARE(charts.Plot()->xAxis->range().upper, 100.0);
}

void TestVekCharts::unreadableFileLeavesPlaybackStopped()
{
    TempHome home;
    VekCharts charts;
    charts.SlotRdoClick(1);
    charts.SetDataFileName(home.path() + "/missing.xls");
    MessageLog log;
    // A file that cannot be opened logs one message and leaves the button on Start instead of
    // switching it to Stop.
    charts.findChild<QPushButton *>("btnStart")->click();
    QVERIFY(!charts.IsPlaying());
    QCOMPARE(log.Count("打开文件失败！"), 1);
    QCOMPARE(charts.findChild<QPushButton *>("btnStart")->text(), QString("Start"));
}

void TestVekCharts::retranslatesOnLanguageChange()
{
    VekCharts charts;
    QTranslator translator;
    // The translation file is taken from the folder named by an environment variable.
    QVERIFY(translator.load(qEnvironmentVariable("FERRA_BIN_DIR") + "/Ferra.qm"));
    QCoreApplication::installTranslator(&translator);
    // QTRY_COMPARE lets the language change reach the window through the event loop before the
    // title is read.
    QTRY_COMPARE(charts.windowTitle(), QString("数据分析"));
    QCOMPARE(charts.findChild<QPushButton *>("btnStart")->text(), QString("开始"));
    QCoreApplication::removeTranslator(&translator);
    QTRY_COMPARE(charts.windowTitle(), QString("DataAnalysis"));
}

QTEST_MAIN(TestVekCharts)
#include "tst_vekcharts.moc"
