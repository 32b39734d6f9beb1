/*
 * Checks, without building any window, the pure functions that turn aircraft numbers and reply
 * codes into the texts and gauge values the station shows. It also checks the helpers for
 * plan-mode cycling, translation-file lookup and window dragging. Table-driven slots pair a _data
 * function with a body that fetches one row and makes one comparison. Several of the strings and
 * numbers fixed here reappear in tst_mainwindow, read back from the window's labels and popups.
 */
#include "ui/flightdisplay.h"
#include "ui/translationfile.h"
#include "ui/windowdragger.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using namespace flightdisplay;

class TestFlightDisplay : public QObject
{
    Q_OBJECT

private slots:
    void batteryPercent_data();
    void batteryPercent();
    void labelFormats();
    void instructReplies_data();
    void instructReplies();
    void returnConfirmation_data();
    void returnConfirmation();
    void modeCycle();
    void modeTextTranslation_data();
    void modeTextTranslation();
    void translationFileLookup();
    void dragFollowsMouse();
};

// Each pack size has its own voltage window. Inside it, the per-cell voltage picks a gauge step;
// outside every window (above a pack's top, between packs, or zero) the value passed in, 55 here,
// comes back unchanged. E.g. 889 is 8.89 V, 4.445 V a cell on two cells, and reads 100, while 890
// is past the two-cell top and keeps 55. The steps are uneven: 3.60 and 3.70 V a cell both read
// 20.
void TestFlightDisplay::batteryPercent_data()
{
    QTest::addColumn<int>("centivolts"); // bat_volt as the aircraft sends it
    QTest::addColumn<int>("expected");   // gauge after, starting from 55
    QTest::newRow("2S full") << 840 << 100;
    QTest::newRow("2S 8.89 V: 4.445 V a cell") << 889 << 100;
    QTest::newRow("2S 8.90 V: outside the window") << 890 << 55;
    QTest::newRow("2S at 7.0 V: outside") << 700 << 55;
    QTest::newRow("2S 7.01 V: 3.505 a cell") << 701 << 0;
    QTest::newRow("2S 7.20 V: 3.60 a cell") << 720 << 20;
    QTest::newRow("3S 12.30 V: 4.10 a cell") << 1230 << 90;
    QTest::newRow("3S 11.85 V: 3.95 a cell") << 1185 << 80;
    QTest::newRow("3S 11.70 V: 3.90") << 1170 << 70;
    QTest::newRow("3S 11.55 V: 3.85") << 1155 << 60;
    QTest::newRow("3S 11.40 V: 3.80") << 1140 << 50;
    QTest::newRow("3S 11.25 V: 3.75") << 1125 << 40;
    QTest::newRow("3S 11.10 V: 3.70, between steps") << 1110 << 20;
    QTest::newRow("3S 10.65 V: 3.55") << 1065 << 10;
    QTest::newRow("3S 10.52 V: 3.507") << 1052 << 0;
    QTest::newRow("3S at 13.25 V: outside") << 1325 << 55;
    QTest::newRow("between 3S and 4S") << 1380 << 55;
    QTest::newRow("4S 16.80 V") << 1680 << 100;
    QTest::newRow("4S 14.01 V") << 1401 << 0;
    QTest::newRow("4S 15.80 V: exactly 3.95 a cell") << 1580 << 80;
    QTest::newRow("6S 23.40 V: 3.90") << 2340 << 70;
    QTest::newRow("6S at 26.3 V: outside") << 2630 << 55;
    QTest::newRow("no battery") << 0 << 55;
}

void TestFlightDisplay::batteryPercent()
{
    QFETCH(int, centivolts);
    QFETCH(int, expected);
    // The table holds centivolts, so dividing by 100.0 gives volts, e.g. 1185 becomes 11.85.
    QCOMPARE(BatteryPercent(centivolts / 100.0, 55), expected);
}

void TestFlightDisplay::labelFormats()
{
    // FlightTimeText splits seconds into hours, minutes and seconds: 3725 is 1 h, 2 min and 5 s.
    QCOMPARE(FlightTimeText(0), QString("00:00:00"));
    QCOMPARE(FlightTimeText(59), QString("00:00:59"));
    QCOMPARE(FlightTimeText(3725), QString("01:02:05"));
    QCOMPARE(FlightTimeText(65535), QString("18:12:15")); // the largest the aircraft reports
    // TenthsText divides by ten, keeps one decimal and keeps the sign: -12 becomes -1.2.
    QCOMPARE(TenthsText(1234), QString("123.4"));
    QCOMPARE(TenthsText(-12), QString("-1.2"));
    QCOMPARE(TenthsText(0), QString("0.0"));
    // HorizontalSpeed takes the north and east components in decimetres a second and returns the
    // length of their sum in metres a second: 30 and -40 make 50 dm/s, i.e. 5.0.
    QCOMPARE(HorizontalSpeed(30, -40), 5.0);
    QCOMPARE(HorizontalSpeed(-128, 0), 12.8);
}

// Rows are named instruct,reply. The instruct number matches the first byte of the command
// payloads in tst_mainwindow, e.g. 04 for pause. Reply 1 shares one GPS text across several
// instructs. Rows with an empty text are pairs for which InstructReplyText returns null.
void TestFlightDisplay::instructReplies_data()
{
    QTest::addColumn<int>("instruct");
    QTest::addColumn<int>("reply");
    QTest::addColumn<QString>("text"); // empty: nothing is shown
    const QString gps = "Please ensure good GPS signal, switch to GPS mode and repeat the command.";
    QTest::newRow("0,0") << 0 << 0 << "Start the motor and push the gas pedal to the middle point.";
    QTest::newRow("0,1") << 0 << 1 << gps;
    QTest::newRow("0,2") << 0 << 2 << "UAV has taken off, there's no need to repeat the command.";
    QTest::newRow("1,0")
        << 1 << 0 << "UAV is returning, please push the gas pedal to the low point after landing of UAV.";
    QTest::newRow("1,1") << 1 << 1 << gps;
    QTest::newRow("1,2") << 1 << 2 << "No return command without UAV's taking off.";
    QTest::newRow("1,4") << 1 << 4 << "UAV has returned to the home point already.";
    QTest::newRow("2,0")
        << 2 << 0 << "UAV is landing, please push the gas pedal to the low point after landing of UAV.";
    QTest::newRow("2,2") << 2 << 2 << "No landing command without UAV's taking off.";
    QTest::newRow("3,0")
        << 3 << 0
        << "If the motor does not start, start the motor and push the gas pedal to the middle point!";
    QTest::newRow("3,1") << 3 << 1 << gps;
    QTest::newRow("4,0") << 4 << 0 << "Task paused.";
    QTest::newRow("4,2") << 4 << 2 << "Without route tasks performing currently, No pause command can do.";
    QTest::newRow("5,0") << 5 << 0 << "Task continues.";
    QTest::newRow("5,1") << 5 << 1 << gps;
    QTest::newRow("5,2") << 5 << 2 << "Without tasks in suspended state, No continue command can do.";
    QTest::newRow("5,5") << 5 << 5 << "There is an unfinished task currently, do you want to continue?";
    QTest::newRow("6,0") << 6 << 0 << "UAV is Flighting to specified waypoint now.";
    QTest::newRow("6,1") << 6 << 1 << gps;
    QTest::newRow("6,2") << 6 << 2
                         << "The destination is not found, make sure that the destination number is correct.";
    QTest::newRow("6,3") << 6 << 3 << "No jump task.";
    QTest::newRow("7,0") << 7 << 0 << "The task was canceled.";
    QTest::newRow("7,2") << 7 << 2 << "No route task currently.";
    // Pairs without a text.
    QTest::newRow("2,1") << 2 << 1 << QString();
    QTest::newRow("4,1") << 4 << 1 << QString();
    QTest::newRow("7,1") << 7 << 1 << QString();
    QTest::newRow("mode change 8,0") << 8 << 0 << QString();
    QTest::newRow("negative") << -1 << 0 << QString();
}

void TestFlightDisplay::instructReplies()
{
    QFETCH(int, instruct);
    QFETCH(int, reply);
    QFETCH(QString, text);
    const char *found = InstructReplyText(instruct, reply);
    // Null becomes an empty QString, so it equals an empty expected text; a non-null result is
    // read as Latin-1.
    QCOMPARE(found ? QString::fromLatin1(found) : QString(), text);
}

// Height is in decimetres and return height in metres. 301 dm is 30.1 m, above 30 m, so the
// aircraft flies home at its present height, while exactly 300 dm is not above and gets the climb
// text. A return height of 0 (unknown) makes any height above zero count as above.
void TestFlightDisplay::returnConfirmation_data()
{
    QTest::addColumn<int>("heightDm");
    QTest::addColumn<int>("returnHeight");
    QTest::addColumn<bool>("atPresentHeight");
    QTest::newRow("above") << 301 << 30 << true;
    QTest::newRow("exactly at") << 300 << 30 << false;
    QTest::newRow("below") << 120 << 30 << false;
    QTest::newRow("return height unknown, on the ground") << 0 << 0 << false;
    QTest::newRow("return height unknown, flying") << 55 << 0 << true;
}

void TestFlightDisplay::returnConfirmation()
{
    QFETCH(int, heightDm);
    QFETCH(int, returnHeight);
    QFETCH(bool, atPresentHeight);
    const QString text = ReturnConfirmText(heightDm, returnHeight);
    // One comparison checks both directions: the above text must appear exactly when expected.
    // Otherwise the climb text must match, including its leading space and double space.
    QCOMPARE(text == "The aircraft will return to the takeoff point above after along the current height!",
             atPresentHeight);
    if (!atPresentHeight)
        QCOMPARE(
            text,
            QString(" drone climb up to preset return height,  then return over the start point and land."));
}

// NextPlanMode steps MultiWP, SingleWP, Region and back to MultiWP, so three steps return to the
// start.
void TestFlightDisplay::modeCycle()
{
    PlanMode mode = MultiWP;
    QStringList seen;
    for (int i = 0; i < 3; ++i) {
        mode = NextPlanMode(mode);
        seen << PlanModeText(mode);
    }
    QCOMPARE(seen, QStringList({"SingleWP", "Region", "MultiWP"}));
    QCOMPARE(mode, MultiWP);
}

// The three mode names translate both ways; text already in the target language, or text that is
// not a mode name, comes back unchanged.
void TestFlightDisplay::modeTextTranslation_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("chinese");
    QTest::addColumn<QString>("expected");
    QTest::newRow("MultiWP") << "MultiWP" << true << QString::fromUtf8("航路点");
    QTest::newRow("SingleWP") << "SingleWP" << true << QString::fromUtf8("即点即飞");
    QTest::newRow("Region") << "Region" << true << QString::fromUtf8("区域飞行");
    QTest::newRow("back MultiWP") << QString::fromUtf8("航路点") << false << "MultiWP";
    QTest::newRow("back SingleWP") << QString::fromUtf8("即点即飞") << false << "SingleWP";
    QTest::newRow("back Region") << QString::fromUtf8("区域飞行") << false << "Region";
    QTest::newRow("already Chinese") << QString::fromUtf8("航路点") << true << QString::fromUtf8("航路点");
    QTest::newRow("already English") << "Region" << false << "Region";
    QTest::newRow("other text kept") << "Manual" << true << "Manual";
}

void TestFlightDisplay::modeTextTranslation()
{
    QFETCH(QString, text);
    QFETCH(bool, chinese);
    QFETCH(QString, expected);
    QCOMPARE(RetranslateModeText(text, chinese), expected);
}

// Directories are searched in the order given and the first holding a file named Ferra.qm wins; an
// empty string means none was found.
void TestFlightDisplay::translationFileLookup()
{
    QTemporaryDir beside, current;
    QCOMPARE(FindTranslationFile({beside.path(), current.path()}), QString()); // none: English stays

    // Only the second directory has the file, so it is found there.
    QFile inCurrent(current.filePath("Ferra.qm"));
    QVERIFY(inCurrent.open(QIODevice::WriteOnly));
    inCurrent.close();
    QCOMPARE(FindTranslationFile({beside.path(), current.path()}), current.filePath("Ferra.qm"));

    // Now both directories have it, and the earlier one wins.
    QFile besideFile(beside.filePath("Ferra.qm"));
    QVERIFY(besideFile.open(QIODevice::WriteOnly));
    besideFile.close();
    QCOMPARE(FindTranslationFile({beside.path(), current.path()}), beside.filePath("Ferra.qm"));

    QTemporaryDir odd; // a directory of that name is no translation
    QVERIFY(QDir(odd.path()).mkdir("Ferra.qm"));
    QCOMPARE(FindTranslationFile({odd.path()}), QString());
}

// Press stores the offset from the window's top-left to the mouse: (110.5, 220.25) minus (100,
// 200) is (10.5, 20.25). WindowPosFor subtracts that offset from a later mouse position, so
// (150.5, 260.25) gives (140, 240).
void TestFlightDisplay::dragFollowsMouse()
{
    WindowDragger dragger;
    QVERIFY(!dragger.IsDragging());
    dragger.Press(QPointF(110.5, 220.25), QPoint(100, 200));
    QVERIFY(dragger.IsDragging());
    QCOMPARE(dragger.WindowPosFor(QPointF(150.5, 260.25)), QPoint(140, 240));
    // Halves round away from zero.
    QCOMPARE(dragger.WindowPosFor(QPointF(11.0, 20.75)), QPoint(1, 1));
    // (10.0, 19.75) less the offset is (-0.5, -0.5), which gives (-1, -1).
    QCOMPARE(dragger.WindowPosFor(QPointF(10.0, 19.75)), QPoint(-1, -1));
    dragger.Release();
    QVERIFY(!dragger.IsDragging());
}

QTEST_MAIN(TestFlightDisplay)
#include "tst_flightdisplay.moc"
