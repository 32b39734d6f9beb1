/*
 * Drives a full MainWindow against FakeAircraft instances on pseudo-terminals. Each test makes a
 * fresh HOME and configuration and builds the window with a port lister that reports only the
 * fakes' devices. It waits for the handshake, acts through buttons, slots and signals, and checks
 * both the uplink frames the fake recorded and widgets found by object name. Scanning is shortened
 * to kScanMs a candidate so a silent port gives up quickly. AnswerNextModal is always armed before
 * the action that opens its box.
 */
#include "fakeaircraft.h"

#include "app/globalconfiguration.h"
#include "link/framecodec.h"
#include "link/seriallink.h"
#include "link/serialport.h"
#include "mapengine/internals/core.h"
#include "mapengine/mapcontrol/geomapwidget.h"
#include "mapengine/mapcontrol/homeitem.h"
#include "mapengine/mapcontrol/mapgraphicitem.h"
#include "tests/support/modalanswer.h"
#include "tests/support/temphome.h"
#include "ui/hint.h"
#include "ui/mainwindow.h"
#include "ui/timelyflydialog.h"

#include <QAction>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QtTest>

#include <memory>

namespace {

// Each port candidate gets this long before the scan moves on, so a silent first port costs well
// under kLinkTimeoutMs.
constexpr int kScanMs = 600; // the test's port-scan window
constexpr int kLinkTimeoutMs = 15000;
// These ids must agree with FakeAircraft's, since recorded frames are found by comparing them.
constexpr quint8 kCommandId = 0xC3;
constexpr quint8 kClickFlyId = 0xC4;

// A fresh configuration in the given language.
void PrepareHome(const QString &language = "English")
{
    // Every test creates its TempHome before calling this, so the configuration written here
    // starts from the temporary home.
    InitGlobalConfiguration();
    WriteConfigValue(ConfigFilePath(), "OperationNote/Language", language);
}

// A window whose port list holds the fakes' devices, as USB radios.
std::unique_ptr<MainWindow> NewWindow(const QList<FakeAircraft *> &fakes = {})
{
    auto window = std::make_unique<MainWindow>();
    QStringList devices;
    for (FakeAircraft *fake : fakes)
        devices << fake->device();
    // The device names are captured by value, so the lister keeps working after this function
    // returns; each port is reported with SerialPort's vendor and product ids.
    window->Port()->setPortLister([devices] {
        QList<SerialPort::PortDescription> ports;
        for (const QString &device : devices)
            ports.append({device, true, SerialPort::kVendorId, SerialPort::kProductId});
        return ports;
    });
    window->SetPortScanInterval(kScanMs);
    return window;
}

bool WaitLinked(MainWindow &window, int timeoutMs = kLinkTimeoutMs)
{
    // qWaitFor keeps processing events while polling and returns false once timeoutMs passes
    // without a handshake.
    return QTest::qWaitFor([&window] { return window.Link()->isHandshaked(); }, timeoutMs);
}

template <class T> T *Child(MainWindow &window, const char *name)
{
    // A missing widget only logs its name and yields null, which the callers use directly.
    T *child = window.findChild<T *>(name);
    if (!child)
        qWarning() << "no widget" << name;
    return child;
}

QString Text(MainWindow &window, const char *label)
{
    return Child<QLabel>(window, label)->text();
}

// Builds the exact frame the station should send for a command payload given as hex: "0400" is two
// bytes, 04 and 00, sent with length 2.
QByteArray CommandFrame(const QByteArray &hexPayload)
{
    const QByteArray payload = QByteArray::fromHex(hexPayload);
    return framecodec::buildFrame(kCommandId, quint8(payload.size()), payload);
}

// Counts recorded frames that match byte for byte, so repeats of the same frame are all counted.
int CountFrames(const FakeAircraft &fake, const QByteArray &whole)
{
    int count = 0;
    for (const FakeAircraft::Uplink &f : fake.frames())
        count += f.whole == whole;
    return count;
}

} // namespace

class TestMainWindow : public QObject
{
    Q_OBJECT

private slots:
    void portCycleLinksOnTheAnsweringPort();
    void refusingAircraftNeverLinks();
    void afterHandshakeRequestsAndLinkLoss();
    void commandsUnlinkedSendNothing_data();
    void commandsUnlinkedSendNothing();
    void commandsLinked_data();
    void commandsLinked();
    void linkLostDuringConfirmationSendsNothing();
    void modeButtonCycles();
    void clickToFly();
    void replyPopups();
    void telemetryLabels();
    void languageSwitch();
    void mapPositionSurvivesRestart();
    void noOnExitKeepsWindow();
    void windowChrome();
};

// The silent fake is listed first, so the scan spends its window there before trying the answering
// one. portName lacks the /dev/ prefix that the pty slave name carries. Once linked, the scan
// stops at a later tick, and the 3 * kScanMs + 2000 limit leaves room for several ticks.
void TestMainWindow::portCycleLinksOnTheAnsweringPort()
{
    TempHome home;
    PrepareHome();
    FakeAircraft silent(FakeAircraft::Silent);
    FakeAircraft answering;
    QVERIFY(silent.isValid() && answering.isValid());
    auto window = NewWindow({&silent, &answering});

    QVERIFY(WaitLinked(*window));
    QCOMPARE("/dev/" + window->Port()->portName(), answering.device());
    QVERIFY(silent.connectRequests() > 0); // the first candidate had its window
    QTRY_VERIFY_WITH_TIMEOUT(!window->IsPortScanning(), 3 * kScanMs + 2000);

    // A new port list restarts the scan, which stops again at its next tick
    // because the link stands.
    window->Port()->scanPorts();
    QVERIFY(window->IsPortScanning());
    QTRY_VERIFY_WITH_TIMEOUT(!window->IsPortScanning(), 3 * kScanMs + 2000);
    QVERIFY(window->Link()->isHandshaked());
    QCOMPARE("/dev/" + window->Port()->portName(), answering.device());
}

// 1000 + 4 * kScanMs is 3400 ms, several scan windows on the only port. A refusal keeps the scan
// running, keeps the status label on Disconnect and keeps take-off disabled.
void TestMainWindow::refusingAircraftNeverLinks()
{
    TempHome home;
    PrepareHome();
    FakeAircraft refusing(FakeAircraft::Refusing);
    auto window = NewWindow({&refusing});

    QVERIFY(!WaitLinked(*window, 1000 + 4 * kScanMs));
    QVERIFY(refusing.connectRequests() > 0);
    QVERIFY(window->IsPortScanning());
    QCOMPARE(Text(*window, "lbConnect"), QString("Disconnect"));
    QVERIFY(!Child<QPushButton>(*window, "pb_Flight")->isEnabled());
}

void TestMainWindow::afterHandshakeRequestsAndLinkLoss()
{
    TempHome home;
    PrepareHome();
    FakeAircraft aircraft;
    aircraft.setReturnHeight(45);
    auto window = NewWindow({&aircraft});
    QVERIFY(WaitLinked(*window));

    // Return height, aircraft type, spray width, about 300 ms apart.
    QTRY_VERIFY_WITH_TIMEOUT(!aircraft.framesWithId(0x17).isEmpty(), 5000);
    const qint64 returnHeightAt = aircraft.framesWithId(0x12).value(0).atMs;
    const qint64 typeAt = aircraft.framesWithId(0x02).value(0).atMs;
    const qint64 widthAt = aircraft.framesWithId(0x17).value(0).atMs;
    // The requests must be at least 200 ms apart; the message prints the measured gap.
    QVERIFY2(typeAt - returnHeightAt >= 200, qPrintable(QString::number(typeAt - returnHeightAt)));
    QVERIFY2(widthAt - typeAt >= 200, qPrintable(QString::number(widthAt - typeAt)));
    QTRY_COMPARE(window->KnownReturnHeight(), 45);

    // Heartbeat answers repeat the handshake; the requests are not repeated.
    QTest::qWait(1500);
    // After 1.5 s more of heartbeats, every return-height request must still predate the type
    // request, so only the first one was made.
    for (const FakeAircraft::Uplink &f : aircraft.framesWithId(0x12))
        QVERIFY2(f.atMs < typeAt, "return height requested again after the link stood");

    QTRY_COMPARE(Text(*window, "lbConnect"), QString("Connect"));
    QVERIFY(Child<QLabel>(*window, "lbConnect")->isEnabled());
    // The connection light reports the link through its "linked" property.
    QCOMPARE(Child<QWidget>(*window, "wLightConnect")->property("linked").toBool(), true);
    for (const char *name : {"pb_Flight", "pb_Landing", "pb_Homeward", "pb_Pause", "pb_Continue"})
        QVERIFY2(Child<QPushButton>(*window, name)->isEnabled(), name);

    TelemetryRecord::Pos_42 pos;
    pos.roll = 7;
    pos.f_alt = 123;
    // sendGroup writes the fields in visit order, so roll 7 reaches the roll label as "7".
    aircraft.sendGroup(pos);
    QTRY_COMPARE(Text(*window, "lblRollValue"), QString("7"));

    // Unplugged: the display goes back to idle.
    aircraft.unplug();
    // Up to 8 s is allowed for the loss to show; the other idle values are then checked at once.
    QTRY_COMPARE_WITH_TIMEOUT(Text(*window, "lblRollValue"), QString("0"), 8000);
    QCOMPARE(Text(*window, "lblHeightValue"), QString("0"));
    QCOMPARE(Text(*window, "lbConnect"), QString("Disconnect"));
    QCOMPARE(Text(*window, "lblTimeValue"), QString("00:00:00"));
    // Runaway also appears for a warning code while linked, as telemetryLabels shows.
    QCOMPARE(Text(*window, "lbRCSignalValue"), QString("Runaway"));
    QVERIFY(!Child<QPushButton>(*window, "pb_Flight")->isEnabled());
    QCOMPARE(Child<QProgressBar>(*window, "ProBarValue")->value(), 0);
}

void TestMainWindow::commandsUnlinkedSendNothing_data()
{
    QTest::addColumn<QByteArray>("slot");
    QTest::newRow("take off") << QByteArray("on_pb_Flight_pressed");
    QTest::newRow("land") << QByteArray("on_pb_Landing_pressed");
    QTest::newRow("return") << QByteArray("on_pb_Homeward_pressed");
    QTest::newRow("pause") << QByteArray("on_pb_Pause_pressed");
    QTest::newRow("continue") << QByteArray("on_pb_Continue_pressed");
}

// The slot is invoked by name because the disabled button can't be clicked; the warning box must
// appear and SignalSendData must not fire.
void TestMainWindow::commandsUnlinkedSendNothing()
{
    QFETCH(QByteArray, slot);
    TempHome home;
    PrepareHome();
    auto window = NewWindow();
    QVERIFY(!Child<QPushButton>(*window, "pb_Flight")->isEnabled()); // the buttons are off, too
    QSignalSpy sent(window->Link(), &SerialLink::SignalSendData);

    QString seen;
    AnswerNextModal("Device not connect!", QMessageBox::Ok, &seen);
    // invokeMethod returns false for an unknown slot name, so a renamed slot fails here.
    QVERIFY(QMetaObject::invokeMethod(window.get(), slot.constData()));
    QCOMPARE(seen, QString("Device not connect!"));
    QCOMPARE(sent.count(), 0);
}

// With the return height set to 30 m, 500 dm (50 m) is above it and gets the above question. 300
// dm, exactly 30 m, and 120 dm get the climb question. Rows without a question send at once; a No
// answer must send nothing.
void TestMainWindow::commandsLinked_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<int>("heightDm"); // f_alt the aircraft reports; -1: none sent
    QTest::addColumn<QString>("question");
    QTest::addColumn<int>("answer");
    QTest::addColumn<QByteArray>("payload"); // empty: nothing may be sent

    const QString land = "Please confirm whether the UAV is going to land from where it is!";
    const QString above =
        "The aircraft will return to the takeoff point above after along the current height!";
    const QString climb =
        " drone climb up to preset return height,  then return over the start point and land.";
    const int yes = QMessageBox::Yes, no = QMessageBox::No;
    QTest::newRow("take off") << "pb_Flight" << -1 << QString() << yes << QByteArray("0000");
    QTest::newRow("pause") << "pb_Pause" << -1 << QString() << yes << QByteArray("0400");
    QTest::newRow("continue") << "pb_Continue" << -1 << QString() << yes << QByteArray("0500");
    QTest::newRow("land, yes") << "pb_Landing" << -1 << land << yes << QByteArray("0200");
    QTest::newRow("land, no") << "pb_Landing" << -1 << land << no << QByteArray();
    // Return height 30 m: above it the aircraft flies home at its height.
    QTest::newRow("return above, yes") << "pb_Homeward" << 500 << above << yes << QByteArray("0100");
    QTest::newRow("return at, yes") << "pb_Homeward" << 300 << climb << yes << QByteArray("0100");
    QTest::newRow("return below, no") << "pb_Homeward" << 120 << climb << no << QByteArray();
}

void TestMainWindow::commandsLinked()
{
    QFETCH(QString, button);
    QFETCH(int, heightDm);
    QFETCH(QString, question);
    QFETCH(int, answer);
    QFETCH(QByteArray, payload);

    TempHome home;
    PrepareHome();
    FakeAircraft aircraft;
    aircraft.setReturnHeight(30);
    auto window = NewWindow({&aircraft});
    window->show();
    QVERIFY(WaitLinked(*window));
    // The window must have learned the return height from the fake's answer before the return
    // button is tested.
    QTRY_COMPARE(window->KnownReturnHeight(), 30);
    if (heightDm >= 0) {
        TelemetryRecord::Pos_42 pos;
        pos.f_alt = qint16(heightDm);
        aircraft.sendGroup(pos);
        // Waits until the link's telemetry copy holds the reported height, so the button's
        // decision sees it.
        QTRY_COMPARE(int(window->Link()->telemetry().get<TelemetryRecord::Pos_42>().f_alt), heightDm);
    }
    QTest::qWait(700); // the settings requests are through
    // Only frames caused by the click below are kept.
    aircraft.clear();

    QString seen;
    if (!question.isEmpty())
        AnswerNextModal(question, QMessageBox::StandardButton(answer), &seen);
    QPushButton *pressed = Child<QPushButton>(*window, button.toLatin1().constData());
    QVERIFY(pressed->isEnabled());
    QTest::mouseClick(pressed, Qt::LeftButton);
    if (!question.isEmpty())
        QTRY_COMPARE(seen, question);

    if (payload.isEmpty()) {
        // A full second without any command frame passes the no-send rows.
        QVERIFY(!QTest::qWaitFor([&] { return !aircraft.framesWithId(kCommandId).isEmpty(); }, 1000));
    } else {
        QTRY_VERIFY(!aircraft.framesWithId(kCommandId).isEmpty());
        // Hex strings make a mismatch readable; the first command frame must equal the expected
        // bytes.
        QCOMPARE(aircraft.framesWithId(kCommandId).first().whole.toHex(), CommandFrame(payload).toHex());
    }
}

// A zero-delay timer queues the disconnect, so it runs only once events are processed, after the
// click has opened the question. The Yes answer then finds the link down: no command may go out,
// and the not-connected popup is shown instead.
void TestMainWindow::linkLostDuringConfirmationSendsNothing()
{
    TempHome home;
    PrepareHome();
    FakeAircraft aircraft;
    auto window = NewWindow({&aircraft});
    window->show();
    QVERIFY(WaitLinked(*window));
    QTest::qWait(700);
    QSignalSpy sent(window->Link(), &SerialLink::SignalSendData);

    // The link drops while the land question is open; the operator says Yes.
    QTimer::singleShot(0, window->Link(), &SerialLink::SlotDisconnect);
    QString seen;
    AnswerNextModal("land from where it is", QMessageBox::Yes, &seen);
    QTest::mouseClick(Child<QPushButton>(*window, "pb_Landing"), Qt::LeftButton);
    QVERIFY(!seen.isEmpty());
    // Offset 6 holds the frame id, as FakeAircraft reads it; no recorded send may carry the
    // command id.
    for (const QList<QVariant> &frame : qAsConst(sent))
        QVERIFY2(frame.at(0).toByteArray().at(6) != char(kCommandId), "a command went out unlinked");
    QCOMPARE(window->Popup()->Text(), QString("Device not connect!"));
    QVERIFY(window->Popup()->isVisible());
}

// Each click on the mode button shows the next mode's text and sends the mode frame 08 00. After a
// full cycle the mode is MultiWP again and the waypoint added before is gone.
void TestMainWindow::modeButtonCycles()
{
    TempHome home;
    PrepareHome();
    FakeAircraft aircraft;
    auto window = NewWindow({&aircraft});
    window->show();
    QVERIFY(WaitLinked(*window));
    QPushButton *mode = Child<QPushButton>(*window, "pb_SingleWP");
    QCOMPARE(mode->text(), QString("MultiWP"));
    QCOMPARE(window->CurrentPlanMode(), MultiWP);
    // Added so that the check at the end shows the cycle removed it.
    window->MapWidget()->AddWaypoint(internals::PointLatLng(31.97, 118.76), 10);

    const QByteArray modeFrame = CommandFrame("0800");
    const QStringList texts{"SingleWP", "Region", "MultiWP"};
    for (const QString &text : texts) {
        // Frames are not cleared between clicks, so each click must raise the count above the one
        // taken just before it.
        const int before = CountFrames(aircraft, modeFrame);
        QTest::mouseClick(mode, Qt::LeftButton);
        QCOMPARE(mode->text(), text);
        QTRY_VERIFY2(CountFrames(aircraft, modeFrame) > before, qPrintable(text));
    }
    QCOMPARE(window->CurrentPlanMode(), MultiWP);
    QVERIFY(window->MapWidget()->Waypoints().isEmpty());
}

void TestMainWindow::clickToFly()
{
    TempHome home;
    PrepareHome();
    FakeAircraft aircraft;
    auto window = NewWindow({&aircraft});
    QVERIFY(WaitLinked(*window));
    QTest::qWait(700);

    // The payload holds longitude then latitude, each in degrees times 1e7 as a 32-bit integer,
    // e.g. 118.25 becomes 1182500000. PointLatLng takes latitude first, so the order flips.
    const auto clickFrame = [](double lon, double lat) {
        QByteArray payload;
        wirebytes::append(payload, qint32(lon * 1e7));
        wirebytes::append(payload, qint32(lat * 1e7));
        return framecodec::buildFrame(kClickFlyId, 8, payload);
    };

    // A click on the map: sent only on Yes.
    const internals::PointLatLng target(31.5, 118.25);
    QString seen;
    // No comes first and then Yes; exactly one frame afterwards shows that the No sent nothing.
    AnswerNextModal("fly to the target point", QMessageBox::No, &seen);
    window->SlotClickLocation(target);
    QVERIFY(!seen.isEmpty());
    AnswerNextModal("fly to the target point", QMessageBox::Yes, &seen);
    window->SlotClickLocation(target);
    QTRY_COMPARE(aircraft.framesWithId(kClickFlyId).size(), 1);
    QCOMPARE(aircraft.framesWithId(kClickFlyId).first().whole, clickFrame(118.25, 31.5));

    // Quick fly goes to the first waypoint, only in click-to-fly mode.
    aircraft.clear();
    // In MultiWP mode quick fly must send nothing within 700 ms.
    window->MapWidget()->AddWaypoint(internals::PointLatLng(31.25, 118.5), 10);
    emit window->QuickFly()->SignalTimelyFlyGo();
    QVERIFY(!QTest::qWaitFor([&] { return !aircraft.framesWithId(kClickFlyId).isEmpty(); }, 700));
    QMetaObject::invokeMethod(window.get(), "on_pb_SingleWP_pressed");
    QCOMPARE(window->CurrentPlanMode(), SingleWP);
    // The mode change clears waypoints, so the target is added again; quick fly then sends the
    // first waypoint.
    window->MapWidget()->AddWaypoint(internals::PointLatLng(31.25, 118.5), 10);
    emit window->QuickFly()->SignalTimelyFlyGo();
    QTRY_COMPARE(aircraft.framesWithId(kClickFlyId).size(), 1);
    QCOMPARE(aircraft.framesWithId(kClickFlyId).first().whole, clickFrame(118.5, 31.25));
}

// Needs no aircraft. Each instruct reply replaces the current popup, so the QPointer to the old
// one turns null. A pair without text leaves a hidden popup, and SlotReplyUAV shows whatever text
// it is given.
void TestMainWindow::replyPopups()
{
    TempHome home;
    PrepareHome();
    auto window = NewWindow();
    window->show();

    window->SlotInstructReply(0, 0);
    QPointer<hint> first = window->Popup();
    QVERIFY(first && first->isVisible());
    QCOMPARE(first->Text(), QString("Start the motor and push the gas pedal to the middle point."));

    window->SlotInstructReply(4, 0);
    QVERIFY(first.isNull()); // replaced at once, within its two seconds
    QCOMPARE(window->Popup()->Text(), QString("Task paused."));
    QVERIFY(window->Popup()->isVisible());

    QPointer<hint> second = window->Popup();
    window->SlotInstructReply(3, 4); // no text for this pair
    QVERIFY(second.isNull());
    QVERIFY(!window->Popup()->isVisible());

    window->SlotReplyUAV("Please reupload the target point!");
    QCOMPARE(window->Popup()->Text(), QString("Please reupload the target point!"));
    QVERIFY(window->Popup()->isVisible());
}

void TestMainWindow::telemetryLabels()
{
    TempHome home;
    PrepareHome();
    FakeAircraft aircraft;
    auto window = NewWindow({&aircraft});
    QVERIFY(WaitLinked(*window));

    TelemetryRecord::Pos_42 pos;
    pos.roll = -5;
    pos.Pitch = 12;
    pos.yaw = 91;   // 2 degrees a unit
    pos.vel_n = 30; // decimetres a second
    pos.vel_e = -40;
    pos.vel_u = -12;
    pos.f_alt = 1234;
    aircraft.sendGroup(pos);
    QTRY_COMPARE(Text(*window, "lblYawValue"), QString("182"));
    QCOMPARE(Text(*window, "lblRollValue"), QString("-5"));
    QCOMPARE(Text(*window, "lblPitchValue"), QString("12"));
    // Velocities of 30 and -40 dm/s give 5.0 m/s, vel_u -12 gives -1.2 and f_alt 1234 gives 123.4,
    // all in tenths.
    QCOMPARE(Text(*window, "lblFlySpeedValue"), QString("5.0"));
    QCOMPARE(Text(*window, "lblClimbSpeedValue"), QString("-1.2"));
    QCOMPARE(Text(*window, "lblHeightValue"), QString("123.4"));

    TelemetryRecord::Sta_43 sta;
    sta.warning_code = 0x04;
    sta.bat_volt = 1200; // 3 cells at 4.0 V
    sta.flight_time = 3725;
    sta.dist2home = 321;
    aircraft.sendGroup(sta);
    QTRY_COMPARE(Text(*window, "lblTimeValue"), QString("01:02:05"));
    // Warning code 0x04 shows Runaway; the code 0 sent next shows Normal.
    QCOMPARE(Text(*window, "lbRCSignalValue"), QString("Runaway"));
    // Centivolts are shown in volts with two decimals: 1200 becomes 12.00.
    QCOMPARE(Text(*window, "lbVoltageValue"), QString("12.00"));
    QCOMPARE(Text(*window, "lblDistanceValue"), QString("321"));
    QProgressBar *gauge = Child<QProgressBar>(*window, "ProBarValue");
    // This is the same staircase tst_flightdisplay checks, and this cell voltage reads 80.
    QCOMPARE(gauge->value(), 80);

    sta.warning_code = 0;
    sta.bat_volt = 890; // outside every window: the gauge keeps its value
    aircraft.sendGroup(sta);
    QTRY_COMPARE(Text(*window, "lbVoltageValue"), QString("8.90"));
    QCOMPARE(Text(*window, "lbRCSignalValue"), QString("Normal"));
    QCOMPARE(gauge->value(), 80);
    sta.bat_volt = 889; // 4.445 V a cell
    aircraft.sendGroup(sta);
    QTRY_COMPARE(gauge->value(), 100);

    TelemetryRecord::GPS_44 gps;
    gps.gps_num = 5; // not enough for a position
    aircraft.sendGroup(gps);
    QTRY_COMPARE(Text(*window, "lbSatelliteValue"), QString("5"));
    QCOMPARE(Text(*window, "lbLatValue"), QString());

    // Coordinates are degrees times 1e7: 319741191 shows as 31.9741191.
    pos.f_lat = 319741191;
    pos.f_lon = 1187645218;
    aircraft.sendGroup(pos);
    gps.gps_num = 11;
    gps.gps_lat = 319741191;
    gps.gps_lon = 1187645218;
    const auto centre = [&window] { return window->MapWidget()->Core()->CurrentPosition(); };
    const internals::PointLatLng elsewhere(22.0, 114.0);
    // The first three good fixes centre the map; later ones leave the view alone.
    for (int fix = 1; fix <= 4; ++fix) {
        // Each round first moves the map away, so only a recentring brings it back. Clearing the
        // satellite label at the end makes the next round wait for the new fix.
        window->MapWidget()->Map()->SetCurrentPosition(elsewhere);
        aircraft.sendGroup(gps);
        QTRY_COMPARE(Text(*window, "lbSatelliteValue"), QString("11"));
        QTRY_COMPARE(Text(*window, "lbLatValue"), QString("31.9741191"));
        QCOMPARE(Text(*window, "lbLonValue"), QString("118.7645218"));
        // The 100 ms wait gives a recentring time to happen before the check.
        QTest::qWait(100);
        // A centre within 1e-6 degrees of the fix counts as centred.
        const bool centred = qAbs(centre().Lat() - 31.9741191) < 1e-6;
        QVERIFY2(centred == (fix <= 3), qPrintable(QString("fix %1").arg(fix)));
        window->findChild<QLabel *>("lbSatelliteValue")->clear();
    }
}

// Triggering a language action saves the choice at once and retranslates the button, status and
// mode texts without a restart.
void TestMainWindow::languageSwitch()
{
    TempHome home;
    PrepareHome("English");
    auto window = NewWindow();
    QPushButton *takeOff = Child<QPushButton>(*window, "pb_Flight");
    QPushButton *mode = Child<QPushButton>(*window, "pb_SingleWP");
    QCOMPARE(takeOff->text(), QString("Take off"));
    QCOMPARE(mode->text(), QString("MultiWP"));

    window->LanguageAction("Chinese")->trigger();
    QCOMPARE(ReadConfigValue(ConfigFilePath(), "OperationNote/Language").toString(), QString("Chinese"));
    QCOMPARE(takeOff->text(), QString::fromUtf8("起飞"));
    QCOMPARE(Text(*window, "lbConnect"), QString::fromUtf8("未连接"));
    QCOMPARE(mode->text(), QString::fromUtf8("航路点"));

    window->LanguageAction("English")->trigger();
    QCOMPARE(takeOff->text(), QString("Take off"));
    QCOMPARE(Text(*window, "lbConnect"), QString("Disconnect"));
    QCOMPARE(mode->text(), QString("MultiWP"));
}

// The first window is closed with Yes to the exit question. The second, built without any
// aircraft, must start centred on the saved home at the saved zoom.
void TestMainWindow::mapPositionSurvivesRestart()
{
    TempHome home;
    PrepareHome();
    const internals::PointLatLng field(22.5431, 114.0579);
    FakeAircraft aircraft;
    {
        // Scoped so the first window is destroyed before the second is built.
        auto window = NewWindow({&aircraft});
        window->show();
        QVERIFY(WaitLinked(*window));
        window->MapWidget()->Home()->SetCoord(field);
        window->MapWidget()->Map()->ZoomTo(15);
        QString seen;
        AnswerNextModal("The program is runing, sure to exit?", QMessageBox::Yes, &seen);
        QVERIFY(window->close());
        QCOMPARE(seen, QString("The program is runing, sure to exit?"));
    }
    // The aircraft heard the goodbye although the window went at once.
    const QByteArray goodbye = framecodec::buildFrame(0xC1, 0, QByteArray());
    QTRY_VERIFY(CountFrames(aircraft, goodbye) == 1);

    auto window = NewWindow();
    const internals::PointLatLng centre = window->MapWidget()->Core()->CurrentPosition();
    QVERIFY(qAbs(centre.Lat() - field.Lat()) < 1e-6);
    QVERIFY(qAbs(centre.Lng() - field.Lng()) < 1e-6);
    QVERIFY(qAbs(window->MapWidget()->Home()->Coord().Lat() - field.Lat()) < 1e-6);
    // The saved zoom 15 comes back as a double.
    QCOMPARE(window->MapWidget()->Map()->ZoomTotal(), 15.0);
}

// No keeps the window: close returns false, the window stays visible and the zoom change is not
// written to the configuration.
void TestMainWindow::noOnExitKeepsWindow()
{
    TempHome home;
    PrepareHome();
    const QVariant zoomBefore = ReadConfigValue(ConfigFilePath(), "OperationNote/MapZoom");
    auto window = NewWindow();
    window->show();
    window->MapWidget()->Map()->ZoomTo(12);
    QString seen;
    AnswerNextModal("The program is runing, sure to exit?", QMessageBox::No, &seen);
    QVERIFY(!window->close());
    QCOMPARE(seen, QString("The program is runing, sure to exit?"));
    QVERIFY(window->isVisible());
    QCOMPARE(ReadConfigValue(ConfigFilePath(), "OperationNote/MapZoom"), zoomBefore);
}

// The maximize button toggles the window and swaps its picture pair in the style sheet. The
// sidebar button hides and shows the panel, flipping its arrow text each time.
void TestMainWindow::windowChrome()
{
    TempHome home;
    PrepareHome();
    auto window = NewWindow();
    window->show();
    QPushButton *max = Child<QPushButton>(*window, "Max_Button");
    QVERIFY(max->styleSheet().contains(":/images/maximize.png"));
    QTest::mouseClick(max, Qt::LeftButton);
    QTRY_VERIFY(window->isMaximized());
    QVERIFY(max->styleSheet().contains(":/images/mize.png"));
    QVERIFY(max->styleSheet().contains(":/images/mize_hover.png"));
    QTest::mouseClick(max, Qt::LeftButton);
    QTRY_VERIFY(!window->isMaximized());
    QVERIFY(max->styleSheet().contains(":/images/maximize_hover.png"));

    QPushButton *sidebar = Child<QPushButton>(*window, "pbSidebar");
    QWidget *panel = Child<QWidget>(*window, "wSidebar");
    QTest::mouseClick(sidebar, Qt::LeftButton);
    QVERIFY(panel->isHidden());
    QCOMPARE(sidebar->text(), QString(">>"));
    QTest::mouseClick(sidebar, Qt::LeftButton);
    QVERIFY(!panel->isHidden());
    QCOMPARE(sidebar->text(), QString("<<"));

    // The pictures the style names are compiled in.
    for (const char *picture : {"maximize", "maximize_hover", "mize", "mize_hover", "minimize", "close",
                                "light_on", "light_off", "light_alarm"})
        QVERIFY2(QFile::exists(QString(":/images/%1.png").arg(picture)), picture);
}

QTEST_MAIN(TestMainWindow)
#include "tst_mainwindow.moc"
