// A whole spraying mission, flown the way an operator flies it: the station
// finds the simulated aircraft by its port scan, the operator draws the field
// on the map in area mode, has the route generated, uploads and executes it,
// watches it flown and sprayed, and calls the aircraft home. Afterwards every
// sensor message is a row of the flight-data file and every telemetry frame
// reached the reference data server unchanged.
//
// A stall probe watches the window throughout (leaving out the test's own
// pictures); its figures are printed and kept with the artifacts (the tile
// server answers slowly, as a real one may).
// FERRA_E2E_TILE_DELAY_MS sets that delay (default 300).

#include "base/globalconfiguration.h"
#include "base/stallprobe.h"
#include "flightdata/flydatasave.h"
#include "flightdata/vekcharts.h"
#include "flightdata/vekseversenddate.h"
#include "flightdata/vekseversenddateoffline.h"
#include "flightdata/vektcpclient.h"
#include "link/protocol.h"
#include "link/seriallink.h"
#include "mapengine/mapcontrol/mappolygonitem.h"
#include "mapengine/mapcontrol/waypointitem.h"
#include "sim/dataserver/dataserver.h"
#include "sim/tileserver/tileserver.h"
#include "tests/support/modalanswer.h"
#include "tests/support/station/simstation.h"
#include "tests/support/temphome.h"
#include "ui/flightdisplay.h"
#include "ui/missiondb.h"
#include "ui/vekglobalwpseting.h"
#include "ui/vepsqlmodel.h"
#include "ui/waypointseting.h"

#include <QAction>
#include <QCheckBox>
#include <QGraphicsItemGroup>
#include <QMenu>
#include <QPushButton>
#include <QtTest>

using internals::PointLatLng;
using mapcontrol::WayPointItem;
using namespace stationmap;

namespace {

const PointLatLng kField(22.5431, 114.0579);
constexpr double kRate = 10; // simulated seconds per wall second

// An operator's hand is slower than the event loop: between two actions the
// station runs, so the probe sees each action's own cost rather than a
// test's whole script run without a break.
void OperatorPause()
{
    QTest::qWait(150);
}

QString ArtifactPath(const QString &name)
{
    const QString dir = QCoreApplication::applicationDirPath() + "/../artifacts";
    QDir().mkpath(dir);
    return dir + "/" + name;
}

int LineCount(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll().count('\n') : -1;
}

int PassedWaypoints(MyMapWidget *map)
{
    int n = 0;
    for (const WayPointItem *wp : map->Waypoints())
        n += wp->Reached();
    return n;
}

template <class T> T *Child(QObject *parent, const char *name)
{
    T *child = parent->findChild<T *>(name);
    if (!child)
        qWarning() << "no widget" << name;
    return child;
}

QAction *MenuAction(MyMapWidget *map, const QString &text)
{
    map->PrepareContextMenu(); // as a right click does
    for (QAction *action : map->ContextMenu()->actions()) {
        if (action->text() == text)
            return action;
    }
    qWarning() << "no menu action" << text;
    return nullptr;
}

// The offscreen platform cannot fade the station's popups and says so at every
// step of every fade; those lines would bury the test's own output.
QtMessageHandler testHandler = nullptr;
void QuietHandler(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (!message.contains("does not support setting window opacity"))
        testHandler(type, context, message);
}

} // namespace

class TestSprayingMission : public QObject
{
    Q_OBJECT

public:
    // The application is prepared as the station prepares its own.
    static void initMain() { MainWindow::PrepareApplication(); }

private slots:
    void initTestCase() { testHandler = qInstallMessageHandler(QuietHandler); }
    void wholeMission();
};

void TestSprayingMission::wholeMission()
{
    TempHome home;
    InitGlobalConfiguration();
    const QString config = ConfigFilePath();
    WriteConfigValue(config, "OperationNote/Language", "English");
    WriteConfigValue(config, "OperationNote/wp_Distance", 8); // pass spacing, metres
    WriteConfigValue(config, "OperationNote/wp_Height", 5);
    WriteConfigValue(config, "OperationNote/wp_Speed", 6);
    WriteConfigValue(config, "OperationNote/wp_Delay", 0);
    QVERIFY(InitMissionDb());

    TileServer tiles;
    QVERIFY(tiles.Start());
    tiles.SetDelayMs(qEnvironmentVariableIsSet("FERRA_E2E_TILE_DELAY_MS")
                         ? qEnvironmentVariableIntValue("FERRA_E2E_TILE_DELAY_MS")
                         : 300);
    qputenv("FERRA_TILE_SERVER", tiles.BaseUrl().toUtf8());
    DataServerOptions serverOptions;
    serverOptions.livePort = 0; // other suites may hold the station's fixed ports
    serverOptions.uploadPort = 0;
    DataServer dataServer(serverOptions);
    QVERIFY(dataServer.Start());

    SimStation::Options options;
    options.field = kField;
    options.rate = kRate;
    options.scanAtOnce = false;
    SimStation station(options);
    QVERIFY(station.ptyOk);
    MainWindow *window = station.window.get();
    MyMapWidget *map = station.map;
    StallProbe probe;
    probe.Start();

    // What the aircraft sends, as it leaves the radio.
    int sensorFramesSent = 0;
    QList<QByteArray> telemetrySent;
    QObject::connect(station.sim.get(), &SimAircraft::transmit, [&](const QByteArray &frame) {
        const quint8 id = protocol::MessageIdOf(frame);
        sensorFramesSent += id == protocol::kSensorRawData;
        if (id >= protocol::kFirstTelemetry && id <= protocol::kLastTelemetry)
            telemetrySent.append(frame);
    });

    // The station's data-server senders, pointed at this run's server; the
    // live stream must stand before the aircraft starts sending.
    auto *live = window->findChild<VekSeverSendDate *>();
    auto *offline = window->findChild<VekSeverSendDateOffline *>();
    QVERIFY(live && offline);
    live->ConnectToServer("127.0.0.1", dataServer.LivePort());
    offline->ConnectToServer("127.0.0.1", dataServer.UploadPort());
    QTRY_VERIFY_WITH_TIMEOUT(
        dataServer.Hellos() >= 1 && live->IsHandshaked() && live->Client()->IsConnected(), 10000);

    // The port scan finds the aircraft; the charts window stays open throughout.
    station.StartPortScan();
    QTRY_VERIFY_WITH_TIMEOUT(station.linked(), 20000);
    OperatorPause();
    QTest::keyClick(window, Qt::Key_F7, Qt::ControlModifier | Qt::AltModifier);
    auto *charts = window->findChild<VekCharts *>();
    QTRY_VERIFY(charts->isVisible());
    auto *swathShown = Child<QCheckBox>(window, "cbSprayWidthShow");
    OperatorPause();
    if (!swathShown->isChecked())
        swathShown->click();
    QVERIFY(map->sprayTrailShown);

    // Area mode; the field's four corners around the aircraft; the route generated.
    auto *mode = Child<QPushButton>(window, "pb_SingleWP");
    OperatorPause();
    mode->click();
    OperatorPause();
    mode->click(); // MultiWP -> SingleWP -> Region
    QCOMPARE(map->planMode, int(Region));
    const PointLatLng south = North(kField, -24), north = North(kField, 24);
    for (const PointLatLng &corner : {East(south, -32), East(south, 32), East(north, 32), East(north, -32)})
    {
        OperatorPause();
        DoubleClickAt(map, corner);
    }
    QCOMPARE(map->AreaPolygon()->PointCount(), 4);
    QAction *generate = MenuAction(map, "Auto Generation");
    QVERIFY(generate && generate->isEnabled());
    OperatorPause();
    generate->trigger();
    VekGlobalWPSeting *defaults = window->GlobalSettings();
    QVERIFY(defaults->isVisible());
    OperatorPause();
    Child<QPushButton>(defaults, "btnOK")->click();
    WayPointSeting *table = window->WayPointTable();
    QVERIFY(table->isVisible());
    const int count = map->Waypoints().size();
    QVERIFY2(count >= 8, qPrintable(QString::number(count)));
    VepSqlModel *model = MissionModel();
    QCOMPARE(model->rowCount(), count);

    // Upload: every row turns red, and the operator is told.
    QString seen;
    // One acknowledgement per row through a link busy with ten times the real
    // telemetry: generous on a loaded machine under the sanitizers.
    QElapsedTimer uploading;
    OperatorPause();
    uploading.start();
    AnswerNextModal("WayPoint upload complete!", QMessageBox::Ok, &seen, 150000);
    Child<QPushButton>(table, "pb_uploadWayPoint")->click();
    QTRY_COMPARE_WITH_TIMEOUT(seen, QString("WayPoint upload complete!"), 150000);
    qInfo() << "upload took" << uploading.elapsed() << "ms";
    for (int r = 0; r < count; ++r)
        QCOMPARE(model->data(model->index(r, 0), Qt::BackgroundRole).value<QBrush>().color(),
                 QColor(Qt::red));
    QCOMPARE(station.sim->model().route().size(), count);

    // Execute: the aircraft takes off and flies the route.
    OperatorPause();
    Child<QPushButton>(table, "pb_executeWayPoint")->click();
    QVERIFY(window->IsRouteExecuting());
    QTRY_VERIFY_WITH_TIMEOUT(station.sim->model().routeRunning(), 15000);
    QTRY_VERIFY_WITH_TIMEOUT(PassedWaypoints(map) >= 1, 30000);
    const double distanceAtFirst = map->RemainingDistance();
    QTRY_VERIFY_WITH_TIMEOUT(map->pumpOn, 30000);
    const int swathAtPumpOn = map->SprayTrailGroup()->childItems().size();
    QTRY_VERIFY_WITH_TIMEOUT(PassedWaypoints(map) >= count / 2, 60000);
    QVERIFY(map->RemainingDistance() < distanceAtFirst);
    QVERIFY(map->SprayTrailGroup()->childItems().size() > swathAtPumpOn);
    QVERIFY(!map->Waypoints().last()->Reached());
    // The README's picture of a mission under way.
    QVERIFY(window->grab().save(ArtifactPath("station-mid-mission.png")));
    probe.SkipElapsed();
    QTRY_VERIFY_WITH_TIMEOUT(map->Waypoints().last()->Reached(), 90000);
    QCOMPARE(PassedWaypoints(map), count);

    // Return, confirmed: home, and down.
    const int height = window->Link()->telemetry().get<TelemetryRecord::Pos_42>().f_alt;
    const QString question = QCoreApplication::translate(
        "MainWindow", flightdisplay::ReturnConfirmText(height, window->KnownReturnHeight()));
    OperatorPause();
    AnswerNextModal(question, QMessageBox::Yes, &seen);
    Child<QPushButton>(window, "pb_Homeward")->click();
    QCOMPARE(seen, question);
    const FlightModel &flight = station.sim->model();
    QTRY_VERIFY_WITH_TIMEOUT(flight.phase() == FlightModel::Phase::Return, 5000);
    QTRY_VERIFY_WITH_TIMEOUT(!flight.airborne(), 90000);
    QVERIFY(qAbs(flight.lat() - flight.homeLat()) < 2e-5);
    QVERIFY(qAbs(flight.lon() - flight.homeLon()) < 2e-5);

    // The mission on the map, kept with the test's artifacts.
    QVERIFY(map->grab().save(ArtifactPath("mission-map-snapshot.png")));
    probe.SkipElapsed();

    // The aircraft goes quiet; then everything it sent is accounted for.
    station.sim.reset();
    auto *recorder = window->findChild<FlyDataSave *>();
    QTRY_COMPARE_WITH_TIMEOUT(LineCount(recorder->FileName()) - 1, sensorFramesSent, 10000);
    QTRY_COMPARE_WITH_TIMEOUT(dataServer.LiveFrames().size(), telemetrySent.size(), 10000);
    QVERIFY(dataServer.LiveFrames() == telemetrySent);
    QVERIFY(sensorFramesSent > 0);

    probe.Stop();
    const QString report = probe.Report();
    qInfo().noquote() << report;
    QFile kept(ArtifactPath("stall-probe.txt"));
    QVERIFY(kept.open(QIODevice::WriteOnly | QIODevice::Truncate));
    kept.write(report.toUtf8() + '\n');
}

QTEST_MAIN(TestSprayingMission)
#include "tst_sprayingmission.moc"
