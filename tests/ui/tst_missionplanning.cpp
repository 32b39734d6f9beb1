// Mission planning in the whole station: the main window with its planning
// map and waypoint table, linked over a pseudo-terminal to the simulated
// aircraft. The database follows the map and the table, mission files load
// only when they are real missions, the upload puts exactly the table's rows
// into the aircraft, and the route turns from coming to passed as it flies.

#include "base/globalconfiguration.h"
#include "link/seriallink.h"
#include "link/serialport.h"
#include "mapengine/mapcontrol/mapgraphicitem.h"
#include "mapengine/mapcontrol/mappolygonitem.h"
#include "mapengine/mapcontrol/uavitem.h"
#include "mapengine/mapcontrol/waypointitem.h"
#include "mission/missiondatabase.h"
#include "mission/missionfile.h"
#include "tests/link/missionfixture.h"
#include "tests/support/modalanswer.h"
#include "tests/support/station/simstation.h"
#include "tests/support/temphome.h"
#include "ui/mainwindow.h"
#include "ui/missiondb.h"
#include "ui/mymapwidget.h"
#include "ui/vekglobalwpseting.h"
#include "ui/vepsqlmodel.h"
#include "ui/waypointseting.h"

#include <QCheckBox>
#include <QPushButton>
#include <QtTest>

#include <memory>

using internals::PointLatLng;
using mapcontrol::WayPointItem;
using stationmap::DoubleClickAt;
using stationmap::North;
using Station = SimStation;

namespace {

const PointLatLng kField(22.5431, 114.0579);

QByteArray Contents(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QList<MissionWaypoint> FileRows(const QString &path)
{
    QList<MissionWaypoint> rows;
    QString reason;
    if (!MissionFile::Read(path, &rows, &reason))
        qWarning() << reason;
    return rows;
}

} // namespace

class TestMissionPlanning : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void databaseFollowsMapAndTable();
    void loadRefusesBadFiles_data();
    void loadRefusesBadFiles();
    void loadReplacesRoute();
    void clickToFlyAsksFirst();
    void flightModeAndSwitches();
    void defaultsAndAreaPlanningEntry();
    void uploadAndFly();

private:
    std::unique_ptr<TempHome> home;
};

void TestMissionPlanning::init()
{
    home = std::make_unique<TempHome>();
    InitGlobalConfiguration();
    WriteConfigValue(ConfigFilePath(), "OperationNote/Language", "English");
    QVERIFY(InitMissionDb());
}

void TestMissionPlanning::cleanup()
{
    home.reset();
}

// Three double-clicks 0, 20 and 40 north of kField build the route; each one must appear at once
// on the map, in the model and in the working database file.
void TestMissionPlanning::databaseFollowsMapAndTable()
{
    Station station;
    MyMapWidget *map = station.map;
    const QString db = WorkingMissionDbPath();
    // Model columns as these checks use them: 0 number, 1 attribute, 2 longitude, 3 latitude, 4
    // altitude.
    VepSqlModel *model = MissionModel();
    for (int i = 0; i < 3; ++i)
        DoubleClickAt(map, North(kField, 20 * i));
    QCOMPARE(map->Waypoints().size(), 3);
    QCOMPARE(model->rowCount(), 3);
    QList<MissionWaypoint> rows = FileRows(db);
    QCOMPARE(rows.size(), 3);
    QCOMPARE(rows.at(2).number, 3);
    QCOMPARE(rows.at(2).lat, map->Waypoints().at(2)->Coord().Lat());
    QCOMPARE(rows.at(2).alt, 2.0); // the configured default height

    // A waypoint moved on the map: in the model at once, in the file on submit.
    WayPointItem *second = map->Waypoints().at(1);
    const PointLatLng moved(kField.Lat() + 0.0001, kField.Lng() + 0.0002);
    second->SetCoord(moved);
    QCOMPARE(model->data(model->index(1, 3)).toDouble(), moved.Lat());
    QCOMPARE(model->data(model->index(1, 2)).toDouble(), moved.Lng());
    // Before the submit, the file still holds the old latitude of the moved waypoint.
    QCOMPARE(FileRows(db).at(1).lat, rows.at(1).lat);
    // The submit writes the model to the file and also opens the waypoint table, as the visibility
    // check below confirms.
    station.window->SlotSubmitWP();
    QVERIFY(station.window->WayPointTable()->isVisible());
    QCOMPARE(FileRows(db).at(1).lat, moved.Lat());

    // An edit in the table moves the waypoint on the map.
    model->setData(model->index(0, 3), 22.5435);
    QCOMPARE(map->Waypoints().at(0)->Coord().Lat(), 22.5435);
    model->setData(model->index(0, 4), 7.5);
    QCOMPARE(map->Waypoints().at(0)->Altitude(), 7.5);
    model->setData(model->index(2, 1), 21);
    QCOMPARE(map->Waypoints().at(2)->Attribute(), 21);
    // The table is closed so that the deletions below run with the map alone.
    station.window->WayPointTable()->close();

    // Deleting the middle waypoint renumbers the rest, in the file too.
    const PointLatLng third = map->Waypoints().at(2)->Coord();
    map->Waypoints().at(1)->setSelected(true);
    map->SlotDelWayPoint();
    QCOMPARE(map->Waypoints().size(), 2);
    rows = FileRows(db);
    QCOMPARE(rows.size(), 2);
    QCOMPARE(rows.at(1).number, 2);
    QCOMPARE(rows.at(1).lat, third.Lat());
    QCOMPARE(rows.at(0).lat, 22.5435); // the table's edit was kept
    QCOMPARE(model->rowCount(), 2);
    QCOMPARE(model->data(model->index(1, 0)).toInt(), 2);

    // Clearing the map clears the database.
    map->SlotDelAllWayPoint();
    QVERIFY(FileRows(db).isEmpty());
    QCOMPARE(model->rowCount(), 0);
}

// One row per kind of unusable file: zero bytes, plain text, a database without the mission table,
// one row over the 128 limit, and a latitude out of range.
void TestMissionPlanning::loadRefusesBadFiles_data()
{
    QTest::addColumn<QString>("kind");
    for (const char *kind : {"empty", "text", "no table", "129 rows", "latitude 95"})
        QTest::newRow(kind) << kind;
}

// Each bad file must be refused with the "Illegal DB File!" box, and the working database, the map
// and the model must keep the two-waypoint route built first.
void TestMissionPlanning::loadRefusesBadFiles()
{
    QFETCH(QString, kind);
    Station station;
    for (int i = 0; i < 2; ++i)
        DoubleClickAt(station.map, North(kField, 15 * i));
    // The working database's bytes are saved before the load, so that a refused load can be shown
    // to leave it untouched.
    const QByteArray before = Contents(WorkingMissionDbPath());
    const QString path = home->path() + "/bad.db";
    QList<QVariantList> rows;
    // The row layout is number, attribute, longitude, latitude, altitude, heading, speed, hold and
    // a flag. For the "latitude 95" kind, row 2 gets 95.0 and every other row gets 22.54.
    for (int i = 1; i <= (kind == "129 rows" ? 129 : 3); ++i)
        rows << QVariantList{i,   16, 114.05, kind == "latitude 95" && i == 2 ? 95.0 : 22.54, 5.0, 0,
                             5.0, 0,  false};
    // "empty" leaves a zero-byte file. "text" writes tab-separated lines, so neither is a
    // database.
    if (kind == "empty" || kind == "text") {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        if (kind == "text")
            f.write("Number\tLat\tLon\n1\t22.5\t114.0\n");
    } else {
        // The "no table" kind passes false as WriteMission's third argument, and it is the only
        // kind here that does.
        QVERIFY(kind == "no table" ? WriteMission(path, {}, false) : WriteMission(path, rows));
    }
    QString seen;
    // The answer is armed before LoadMission, because the refusal box is modal and would otherwise
    // block the test.
    AnswerNextModal("Illegal DB File!", QMessageBox::Yes, &seen);
    QVERIFY(!station.window->LoadMission(path));
    QCOMPARE(seen, QString("Illegal DB File!"));
    QCOMPARE(Contents(WorkingMissionDbPath()), before);
    QCOMPARE(station.map->Waypoints().size(), 2);
    QCOMPARE(MissionModel()->rowCount(), 2);
}

// Loading a good mission replaces the drawn route and clears the area polygon; the plan mode ends
// up as MultiWP.
void TestMissionPlanning::loadReplacesRoute()
{
    Station station;
    MyMapWidget *map = station.map;
    for (int i = 0; i < 2; ++i)
        DoubleClickAt(map, North(kField, 15 * i));
    // An area vertex is added first, so that the load can be shown to remove it.
    map->AreaPolygon()->AddPoint(kField);
    const QString path = home->path() + "/mission.db";
    // The third row, (3, 21, 114.0583, 22.5435, 14.0, 270, 8.0, 10), must come back as the last
    // waypoint at (22.5435, 114.0583) with attribute 21, heading 270, speed 8 and hold 10.
    QVERIFY(WriteMission(path, {{1, 16, 114.0581, 22.5433, 12.5, 90, 6.5, 4, false},
                                {2, 18, 114.0582, 22.5434, 13.0, 180, 7.0, 0, false},
                                {3, 21, 114.0583, 22.5435, 14.0, 270, 8.0, 10, false}}));
    QVERIFY(station.window->LoadMission(path));
    QCOMPARE(map->Waypoints().size(), 3);
    QCOMPARE(map->AreaPolygon()->PointCount(), 0);
    QCOMPARE(map->planMode, int(MultiWP));
    WayPointItem *last = map->Waypoints().at(2);
    QCOMPARE(last->Coord(), PointLatLng(22.5435, 114.0583));
    QCOMPARE(last->Attribute(), 21);
    QCOMPARE(last->Heading(), 270.f);
    QCOMPARE(last->Speed(), 8.f);
    QCOMPARE(last->HoverTime(), 10);
    // The rebuilt route does not append rows of its own.
    QCOMPARE(FileRows(WorkingMissionDbPath()).size(), 3);
    // Byte equality shows that the working database is the loaded file itself, with nothing
    // rewritten by rebuilding the map.
    QCOMPARE(Contents(WorkingMissionDbPath()), Contents(path));
    QCOMPARE(MissionModel()->rowCount(), 3);
    QVERIFY(station.window->WayPointTable()->isVisible());
}

// In single-point mode a double-click asks before flying. "No" sends nothing, while "Yes" keeps
// one waypoint and sends fly-to frames.
void TestMissionPlanning::clickToFlyAsksFirst()
{
    Station station;
    // The link to the simulated aircraft may take up to 15 s to come up; frames are only counted
    // after that.
    QTRY_VERIFY_WITH_TIMEOUT(station.linked(), 15000);
    MyMapWidget *map = station.map;
    QSignalSpy sent(station.window->Link(), &SerialLink::SignalSendData);
    // This counts the sent frames whose byte at index 6 is 0xC4.
    auto flyToFrames = [&] {
        int n = 0;
        for (const QList<QVariant> &args : qAsConst(sent))
            n += quint8(args.at(0).toByteArray().at(6)) == 0xC4;
        return n;
    };
    station.window->findChild<QPushButton *>("pb_SingleWP")->click(); // MultiWP -> SingleWP
    QCOMPARE(map->planMode, int(SingleWP));
    QSignalSpy cleared(map, &MyMapWidget::SignalItemBeforeClear);
    const QString question = "Please confirm whether to fly to the target point along the current height!";
    QString seen;
    AnswerNextModal(question, QMessageBox::No, &seen);
    DoubleClickAt(map, North(kField, 30));
    QCOMPARE(seen, question);
    QCOMPARE(flyToFrames(), 0);
    // The clear happens even when the answer is No, so it comes before the question.
    QCOMPARE(cleared.count(), 1);
    AnswerNextModal(question, QMessageBox::Yes, &seen);
    DoubleClickAt(map, North(kField, 40));
    QCOMPARE(cleared.count(), 2);
    QCOMPARE(map->Waypoints().size(), 1);
    QCOMPARE(FileRows(WorkingMissionDbPath()).size(), 1);
    // The frame is sent asynchronously, so the check polls for up to 5 s.
    QTRY_COMPARE_WITH_TIMEOUT(flyToFrames() > 0, true, 5000);
}

// Display switches follow their controls, and the flight status reported to the window decides
// whether waypoints can be moved or added.
void TestMissionPlanning::flightModeAndSwitches()
{
    Station station;
    MyMapWidget *map = station.map;
    DoubleClickAt(map, North(kField, 10));
    auto *spray = station.window->findChild<QCheckBox *>("cbSprayWidthShow");
    QCOMPARE(map->sprayTrailShown, spray->isChecked());
    spray->click();
    QCOMPARE(map->sprayTrailShown, spray->isChecked());
    // The pump signal is emitted on the link directly, and the map's pumpOn must follow it.
    emit station.window->Link()->SignalWaterPumpSwitch(true);
    QVERIFY(map->pumpOn);

    // Route flight locks editing; so does guided flight, which also shows the distance.
    const auto movable = [&] {
        return bool(map->Waypoints().first()->flags() & QGraphicsItem::ItemIsMovable);
    };
    // The window copies the first argument into the map's flightModel. Both the double-click below
    // and the drag flag must then be refused.
    station.window->SlotFlightStatus(5, 1);
    QCOMPARE(map->flightModel, 5);
    QVERIFY(!movable());
    QVERIFY(map->IsDistanceLabelVisible());
    DoubleClickAt(map, North(kField, 30));
    QCOMPARE(map->Waypoints().size(), 1);
    station.window->SlotFlightStatus(4, 0);
    QVERIFY(!movable());
    // Status 2 releases the lock: waypoints can be moved again, the distance label hides, and a
    // double-click adds a second waypoint.
    station.window->SlotFlightStatus(2, 0);
    QVERIFY(movable());
    QVERIFY(!map->IsDistanceLabelVisible());
    DoubleClickAt(map, North(kField, 30));
    QCOMPARE(map->Waypoints().size(), 2);
}

// The route-defaults OK needs a route before it opens the table, and "Auto Generation" only opens
// the defaults dialog in area mode.
void TestMissionPlanning::defaultsAndAreaPlanningEntry()
{
    Station station;
    MainWindow *window = station.window.get();
    // In route mode the defaults' OK opens the table, or says there is no route.
    QString seen;
    // With no waypoints yet, this is the message that the defaults' OK is expected to show.
    AnswerNextModal("The area is too large to path planning!", QMessageBox::Ok, &seen);
    window->SlotWayPointGlobalSeting();
    QCOMPARE(seen, QString("The area is too large to path planning!"));
    QVERIFY(!window->WayPointTable()->isVisible());
    window->SlotAutoGeneration(true);
    QVERIFY(!window->GlobalSettings()->isVisible()); // only for an area
    DoubleClickAt(station.map, North(kField, 10));
    window->SlotWayPointGlobalSeting();
    QVERIFY(window->WayPointTable()->isVisible());
    window->WayPointTable()->close();

    // In area mode "Auto Generation" opens the defaults dialog.
    auto *mode = window->findChild<QPushButton *>("pb_SingleWP");
    mode->click();
    mode->click(); // MultiWP -> SingleWP -> Region
    // Entering Region leaves no waypoints on the map, so the polygon starts from empty.
    QCOMPARE(station.map->planMode, int(Region));
    QVERIFY(station.map->Waypoints().isEmpty());
    // Four double-clicks at pixel corners of the map viewport form the quadrilateral.
    for (const QPoint &p : {QPoint(300, 200), QPoint(500, 200), QPoint(500, 400), QPoint(300, 400)})
        QTest::mouseDClick(station.map->viewport(), Qt::LeftButton, Qt::NoModifier, p);
    QCOMPARE(station.map->AreaPolygon()->PointCount(), 4);
    station.map->SlotIsAutoGeneration();
    QVERIFY(window->GlobalSettings()->isVisible());
}

// The full path from drawn route through table edits and upload to a simulated flight, checking
// that each row arrives as written and that waypoint states advance.
void TestMissionPlanning::uploadAndFly()
{
    // The defaults are written before the Station is built, so the three double-clicked waypoints
    // get height 4, speed 8 and hold 0.
    WriteConfigValue(ConfigFilePath(), "OperationNote/wp_Height", 4);
    WriteConfigValue(ConfigFilePath(), "OperationNote/wp_Speed", 8);
    WriteConfigValue(ConfigFilePath(), "OperationNote/wp_Delay", 0);
    Station station(4); // quick, yet slow enough to see each leg on a loaded machine
    QTRY_VERIFY_WITH_TIMEOUT(station.linked(), 15000);
    MyMapWidget *map = station.map;
    for (int i = 1; i <= 3; ++i)
        DoubleClickAt(map, North(kField, 25 * i));
    QCOMPARE(map->Waypoints().size(), 3);
    station.window->SlotSubmitWP();
    WayPointSeting *table = station.window->WayPointTable();
    VepSqlModel *model = MissionModel();
    // Model column 6 is speed and column 7 is hold. SlotSubmit stores both edits before the
    // upload.
    model->setData(model->index(1, 6), 6.5); // a speed edited in the table
    model->setData(model->index(2, 7), 2);   // and a hold
    table->SlotSubmit();

    QString seen;
    AnswerNextModal("WayPoint upload complete!", QMessageBox::Ok, &seen, 20000);
    table->findChild<QPushButton *>("pb_uploadWayPoint")->click();
    // The upload button stays disabled from the click until the completion box, and is enabled
    // again after it.
    QVERIFY(!table->findChild<QPushButton *>("pb_uploadWayPoint")->isEnabled());
    QTRY_COMPARE_WITH_TIMEOUT(seen, QString("WayPoint upload complete!"), 20000);
    QVERIFY(table->findChild<QPushButton *>("pb_uploadWayPoint")->isEnabled());
    for (int r = 0; r < 3; ++r)
        QVERIFY(model->UploadMark(r));

    // The aircraft holds exactly the table's rows.
    const QVector<SimWaypoint> route = station.sim->model().route();
    QCOMPARE(route.size(), 3);
    for (int r = 0; r < 3; ++r) {
        const WayPointItem *wp = map->Waypoints().at(r);
        QCOMPARE(route.at(r).number, r + 1);
        // Coordinates are compared within 2e-7 degrees rather than for equality, while height,
        // speed and hold must match exactly.
        QVERIFY(qAbs(route.at(r).lat - wp->Coord().Lat()) < 2e-7);
        QVERIFY(qAbs(route.at(r).lon - wp->Coord().Lng()) < 2e-7);
        QCOMPARE(route.at(r).height, 4.0);
        QCOMPARE(route.at(r).speed, r == 1 ? 6.5 : 8.0);
        QCOMPARE(route.at(r).delay, r == 2 ? 2.0 : 0.0);
    }

    // A reply naming the count ends the upload, whatever its type.
    QSignalSpy ended(station.window.get(), &MainWindow::SignalUploadWPEnd);
    // The completion box appears again for the injected reply, so it needs a fresh answer.
    AnswerNextModal("WayPoint upload complete!", QMessageBox::Ok, &seen);
    seen.clear();
    station.window->SlotUploadWPPathReply(0x42, 3);
    QCOMPARE(ended.count(), 1);
    QCOMPARE(seen, QString("WayPoint upload complete!"));

    // Execute: the route turns from coming to passed as the aircraft flies it.
    table->findChild<QPushButton *>("pb_executeWayPoint")->click();
    QVERIFY(station.window->IsRouteExecuting());
    QVERIFY(!table->isVisible());
    QTRY_VERIFY_WITH_TIMEOUT(map->Waypoints().at(0)->WillArrive() || map->Waypoints().at(0)->Reached(),
                             30000);
    // Distance and time are sampled once the first leg has begun, so that their later values can
    // be shown to shrink.
    const double distanceAtStart = map->RemainingDistance();
    const double timeAtStart = map->RemainingTime();
    QTRY_VERIFY_WITH_TIMEOUT(map->Waypoints().at(0)->Reached(), 60000);
    QVERIFY(map->Waypoints().at(2)->NotReached() || map->Waypoints().at(2)->WillArrive());
    QVERIFY(map->RemainingDistance() < distanceAtStart);
    QVERIFY(map->RemainingTime() < timeAtStart);
    // Waiting up to 90 s for the last waypoint lets the slowed simulation finish all three legs.
    QTRY_VERIFY_WITH_TIMEOUT(map->Waypoints().at(2)->Reached(), 90000);
    QVERIFY(map->Waypoints().at(1)->Reached());
}

QTEST_MAIN(TestMissionPlanning)
#include "tst_missionplanning.moc"
