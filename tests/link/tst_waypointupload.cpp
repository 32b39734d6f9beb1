/*
 * Tests the waypoint upload path without a serial port. WayPointBound::fromTableRow scales a table
 * row into fixed-width wire fields, MissionUpload::readMission turns a mission database into a
 * route, and MissionUpload::start feeds that route to a SerialLink one frame per acknowledgement.
 * Outgoing frames are caught from SerialLink::SignalSendData with QSignalSpy, and replies are
 * injected with dispatchFrame. LinkSignalLog records the link's signals as text for comparison.
 * The same link also covers the resend flag, the single-waypoint download and the UTC time
 * request, and the mission file cases check that readMission rejects bad files and leaves every
 * file unchanged.
 */
#include "linksignallog.h"
#include "missionfixture.h"

#include "link/seriallink.h"
#include "link/waypointbound.h"
#include "tools/ferra-link/missionupload.h"

#include <QSignalSpy>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtTest>

namespace {

QList<QVariantList> ThreeRows()
{
    // Number, Attribute, Lon, Lat, Alt, Head, Velocity, Delay, WPTask. 32.0512345 is
    // stored a hair below its decimal form and truncates to ...344.
    return {{1, 16, 118.7645218, 32.0512345, 2.5, 359, 5.0, 3, false},
            {2, 18, 118.7646, 32.0513, 10.3, 90, 2.3, 0, false},
            {3, 21, -0.0000001, -33.8688197, 0.0, 0, 0.1, 36000, false}};
}

QByteArray SentPayload(const QSignalSpy &sent, int index)
{
    // Takes the first argument of one captured send, drops its last two bytes and lets
    // SerialLink::payloadOf extract the payload, so comparisons see only the command or waypoint
    // bytes.
    return SerialLink::payloadOf(sent.at(index).at(0).toByteArray().chopped(2)); // without the trailer
}

} // namespace

// Every test builds its own SerialLink and drives it by dispatching downlink frames. Only the
// temporary directory is shared between tests.
class TestWaypointUpload : public QObject
{
    Q_OBJECT

private slots:
    void encoding_data();
    void encoding();
    void recordLayout();
    void uploadSequence();
    void errorAcknowledgementKeepsResending();
    void lostAcknowledgementAnsweredByResend();
    void downloadedWaypoint();
    void utcTime();
    void missionFiles_data();
    void missionFiles();

private:
    // One directory for the whole class. Each mission file case writes a file named after its
    // kind, and uploadSequence writes three.db, so no two files collide.
    QTemporaryDir dir;
};

void TestWaypointUpload::encoding_data()
{
    QTest::addColumn<QVariantList>("row"); // number, attribute, lon, lat, alt, velocity, head, delay
    QTest::addColumn<QString>("field");
    QTest::addColumn<qint64>("wire");
    QTest::addColumn<QString>("warning");

    // Indices follow fromTableRow's argument order: 4 is altitude, 5 speed, 6 heading and 7 delay.
    // This differs from the database column order in ThreeRows, where Head comes before Velocity.
    const QVariantList base{1, 16, 0.0, 0.0, 0.0, 0.0, 0, 0};
    auto with = [&base](int i, const QVariant &v) {
        QVariantList r = base;
        r[i] = v;
        return r;
    };
    QTest::newRow("height 2.5 -> 25") << with(4, 2.5) << "WP_Alt" << qint64(25) << "";
    QTest::newRow("height 10.3 -> 103") << with(4, 10.3) << "WP_Alt" << qint64(103) << "";
    QTest::newRow("speed 5 -> 50") << with(5, 5.0) << "WP_V" << qint64(50) << "";
    QTest::newRow("speed 2.3 -> 23") << with(5, 2.3) << "WP_V" << qint64(23) << "";
    QTest::newRow("heading 359 -> 179") << with(6, 359) << "WP_Head" << qint64(179) << "";
    QTest::newRow("lon truncates") << with(2, 118.7645218) << "WP_Lon" << qint64(1187645217) << "";
    QTest::newRow("lat negative toward zero") << with(3, -33.8688197) << "WP_Lat" << qint64(-338688197) << "";
    // Values that do not fit their field are held at its limit, never wrapped.
    QTest::newRow("speed 30 saturates at 255, not 44") << with(5, 30.0) << "WP_V" << qint64(255) << "WP_V";
    // 25.5 × 10 is exactly 255, the top of the byte, so this row fits and expects no warning.
    QTest::newRow("speed 25.5 still fits") << with(5, 25.5) << "WP_V" << qint64(255) << "";
    QTest::newRow("negative speed held at 0") << with(5, -1.0) << "WP_V" << qint64(0) << "WP_V";
    QTest::newRow("height 4000 held at int16 max")
        << with(4, 4000.0) << "WP_Alt" << qint64(32767) << "WP_Alt";
    QTest::newRow("height -4000 held at int16 min")
        << with(4, -4000.0) << "WP_Alt" << qint64(-32768) << "WP_Alt";
    QTest::newRow("heading 600 held at 255") << with(6, 600) << "WP_Head" << qint64(255) << "WP_Head";
    QTest::newRow("delay 70000 held at 65535") << with(7, 70000) << "WP_Delay" << qint64(65535) << "WP_Delay";
    QTest::newRow("number 300 held at 255") << with(0, 300) << "WP_No" << qint64(255) << "WP_No";
}

void TestWaypointUpload::encoding()
{
    QFETCH(QVariantList, row);
    QFETCH(QString, field);
    QFETCH(qint64, wire);
    QFETCH(QString, warning);
    // QTest::ignoreMessage fails the test if the expected warning never arrives, so each
    // saturating row also checks that the overflow is reported.
    if (!warning.isEmpty())
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^" + warning + " .* does not fit its field"));
    if (field == "WP_No") // the next number does not fit either
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^WP2 .* does not fit its field"));
    // The route count of 1000 keeps WP2, the following waypoint number, in range for every row
    // except WP_No 300.
    const WayPointBound wp = WayPointBound::fromTableRow(
        row[0].toDouble(), row[1].toDouble(), row[2].toDouble(), row[3].toDouble(), row[4].toDouble(),
        row[5].toDouble(), row[6].toDouble(), row[7].toDouble(), 1000);
    // Widens every field to qint64 so that signed and unsigned fields compare against one column
    // type.
    const QMap<QString, qint64> fields{
        {"WP_No", wp.WP_No}, {"WP_Lon", wp.WP_Lon},   {"WP_Lat", wp.WP_Lat},    {"WP_Alt", wp.WP_Alt},
        {"WP_V", wp.WP_V},   {"WP_Head", wp.WP_Head}, {"WP_Delay", wp.WP_Delay}};
    QCOMPARE(fields.value(field), wire);
}

void TestWaypointUpload::recordLayout()
{
    // Waypoint 2 of a 3-waypoint route, with negative longitude and altitude so that signed fields
    // appear in the record. The task fields are set by hand so the record shows where they land.
    WayPointBound wp = WayPointBound::fromTableRow(2, 18, -1.0, 2.0, -0.5, 5.0, 358, 300, 3);
    wp.Task_Shutter = 1;
    // quint16(-90) stores the two's-complement bit pattern of -90 in the unsigned field.
    wp.Task_Pitch = quint16(-90);
    wp.Task_Azimuth = 180;
    wp.Task_Device = 4;
    // WP2 is the following number: waypoint 2 of 3 gives 3, and the last waypoint gives 0, as
    // checked below.
    QCOMPARE(wp.WP2, quint8(3));
    // No  ID  Lon         Lat         Alt   V   Head Delay task bytes ...............  WP2
    QCOMPARE(wp.uploadPayload().toHex(' '),
             QByteArray("02 12 80 69 67 ff 00 2d 31 01 fb ff 32 b3 2c 01 00 00 00 00 00 00 03"));
    // uploadPayload leaves bytes 16 to 21 zero even though the task fields are set, while
    // payload() carries them at those offsets.
    QCOMPARE(wp.payload().mid(16, 6).toHex(' '), QByteArray("01 a6 ff b4 00 04"));

    WayPointBound back;
    // A 22-byte buffer is one short of the 23-byte record and must be rejected. The full record
    // must round-trip byte for byte.
    QVERIFY(!WayPointBound::fromPayload(wp.payload().left(22), &back));
    QVERIFY(WayPointBound::fromPayload(wp.payload(), &back));
    QCOMPARE(back.payload(), wp.payload());
    QCOMPARE(WayPointBound::fromTableRow(3, 16, 0, 0, 0, 0, 0, 0, 3).WP2, quint8(0)); // the last waypoint
}

void TestWaypointUpload::uploadSequence()
{
    const QString path = dir.filePath("three.db");
    // Writes the mission through WriteMission so that readMission parses a real database file
    // rather than a hand-built route.
    QVERIFY(WriteMission(path, ThreeRows()));
    QList<WayPointBound> route;
    QString error;
    QVERIFY2(MissionUpload::readMission(path, &route, &error), qPrintable(error));

    SerialLink link;
    LinkSignalLog log(&link);
    MissionUpload upload(&link);
    QSignalSpy sent(&link, &SerialLink::SignalSendData);
    QSignalSpy done(&upload, &MissionUpload::uploadDone);
    // start sends the announcement at once and sets the link to expect sub-code 2 in the reply.
    // Every waypoint after that is paced by the acknowledgements dispatched in the loop.
    upload.start(route);
    QCOMPARE(sent.count(), 1);
    QCOMPARE(SentPayload(sent, 0).toHex(' '), QByteArray("01 01 03"));
    QCOMPARE(int(link.linkState().expectedSub), 2);

    struct Expect
    {
        int no, id, wp2, alt, v, head, delay;
        qint32 lon, lat;
    };
    // Expected fields per row, derived from ThreeRows. Heading 90 halves to 45 and velocity 0.1
    // becomes 1. Latitude 32.0513 becomes 320512999 because the scaled double truncates just under
    // 320513000.
    const Expect expect[] = {{1, 16, 2, 25, 50, 179, 3, 1187645217, 320512344},
                             {2, 18, 3, 103, 23, 45, 0, 1187646000, 320512999},
                             {3, 21, 0, 0, 1, 0, 36000, 0, -338688197}};
    for (int k = 0; k < 3; ++k) {
        // Acknowledgement k is the index byte followed by a 00 status ("0000", "0100", "0200").
        // Each one must produce exactly one new frame, carrying row k. A nonzero status behaves
        // differently, as errorAcknowledgementKeepsResending shows with 05.
        link.dispatchFrame(Downlink(0x81, QByteArray::number(k, 16).rightJustified(2, '0') + "00"));
        QCOMPARE(sent.count(), k + 2);
        const QByteArray p = SentPayload(sent, k + 1);
        QCOMPARE(p.size(), 23);
        WayPointBound wp;
        QVERIFY(WayPointBound::fromPayload(p, &wp));
        QCOMPARE(int(wp.WP_No), expect[k].no);
        QCOMPARE(int(wp.WP_ID), expect[k].id);
        QCOMPARE(wp.WP_Lon, expect[k].lon);
        QCOMPARE(wp.WP_Lat, expect[k].lat);
        QCOMPARE(int(wp.WP_Alt), expect[k].alt);
        QCOMPARE(int(wp.WP_V), expect[k].v);
        QCOMPARE(int(wp.WP_Head), expect[k].head);
        QCOMPARE(int(wp.WP_Delay), expect[k].delay);
        // Rows read from the mission table are uploaded with all six task bytes zero.
        QCOMPARE(p.mid(16, 6), QByteArray(6, '\0'));
        QCOMPARE(int(wp.WP2), expect[k].wp2);
        // Resend stays on while rows remain, so a lost frame is repeated, and uploadDone must not
        // fire early.
        QVERIFY(link.linkState().resendEnabled);
        QCOMPARE(done.count(), 0);
    }
    // The fourth acknowledgement, index 3, answers the last row. It ends the upload, emits
    // uploadDone once and turns resend off.
    link.dispatchFrame(Downlink(0x81, "0300"));
    QCOMPARE(done.count(), 1);
    QCOMPARE(sent.count(), 4); // nothing after the last acknowledgement
    QVERIFY(!link.linkState().resendEnabled);
    // Each acknowledgement is logged as UploadReply with frame id 0x81 (129 in decimal) and its
    // index.
    QCOMPARE(log.lines, (QStringList{"UploadReply(129,0)", "UploadReply(129,1)", "UploadReply(129,2)",
                                     "UploadReply(129,3)"}));
}

void TestWaypointUpload::errorAcknowledgementKeepsResending()
{
    SerialLink link;
    // A single waypoint loaded straight into the link, without MissionUpload, shows how the link
    // alone treats an error status.
    link.setWayPointBound(WayPointBound::fromTableRow(2, 16, 1, 1, 1, 1, 0, 0, 3));
    link.sendUav_WayPointBound();
    // Kept so the check below can show that the link still holds this exact frame for resending.
    const QByteArray frame = link.linkState().lastFrame;
    LinkSignalLog log(&link);
    QTest::ignoreMessage(QtDebugMsg, "WayPointBound Error = 5");
    // Status 05 is only logged at debug level. No signal is emitted, resend stays on and the held
    // frame is unchanged, so the same waypoint goes out again.
    link.dispatchFrame(Downlink(0x81, "0105"));
    QCOMPARE(log.lines, QStringList());
    QVERIFY(link.linkState().resendEnabled);
    QCOMPARE(link.linkState().lastFrame, frame);
}

void TestWaypointUpload::lostAcknowledgementAnsweredByResend()
{
    SerialLink link;
    Handshake(link);
    MissionUpload upload(&link);
    QSignalSpy sent(&link, &SerialLink::SignalSendData);
    upload.start({WayPointBound::fromTableRow(1, 16, 1, 1, 1, 1, 0, 0, 1)});
    // takeFirst removes the announcement from the spy, so the resend that follows becomes the
    // first entry.
    const QByteArray announcement = sent.takeFirst().at(0).toByteArray();
    // No acknowledgement: the announcement goes out again after 500 ms.
    QVERIFY(sent.wait(2000));
    QCOMPARE(sent.takeFirst().at(0).toByteArray(), announcement);
    // A repeated acknowledgement sends the same row again.
    link.dispatchFrame(Downlink(0x81, "0000"));
    link.dispatchFrame(Downlink(0x81, "0000"));
    QCOMPARE(sent.count(), 2);
    QCOMPARE(sent.at(0).at(0), sent.at(1).at(0));
    // Byte 8 of the whole frame, header included, holds the waypoint number. Row 0 was built with
    // number 1.
    QCOMPARE(int(quint8(sent.at(0).at(0).toByteArray().at(8))), 1); // WP_No of row 0
}

void TestWaypointUpload::downloadedWaypoint()
{
    SerialLink link;
    // Asks for waypoint 7. The link holds the request as lastFrame: id 0x81, sub-code 1, with the
    // number as the single payload byte.
    link.requestUav_WayPointBound(7);
    QCOMPARE(link.linkState().lastFrame, framecodec::buildFrame(0x81, 1, QByteArray(1, '\x07')));
    WayPointBound remote = WayPointBound::fromTableRow(7, 18, 120.5, 30.25, 12.5, 3.0, 180, 10, 9);
    remote.Task_Shutter = 2;
    remote.Task_Device = 9;
    LinkSignalLog log(&link);
    // A full 23-byte record arrives in a downlink frame. The link stores it as its wayPointBound
    // and emits nothing.
    link.dispatchFrame(framecodec::buildDownlinkFrame(0x81, remote.payload()));
    QCOMPARE(log.lines, QStringList()); // no signal
    QCOMPARE(link.wayPointBound().payload(), remote.payload());
    QVERIFY(link.linkState().resendEnabled);      // a 23-byte answer is not an acknowledgement
    link.dispatchFrame(Downlink(0x81, "010203")); // any other length: ignored
    QCOMPARE(log.lines, QStringList());
    QVERIFY(link.linkState().resendEnabled);
}

void TestWaypointUpload::utcTime()
{
    SerialLink link;
    QSignalSpy sent(&link, &SerialLink::SignalSendData);
    QTest::ignoreMessage(QtDebugMsg, "char(0)=  2");
    link.requestUav_UTCTime();
    QCOMPARE(SentPayload(sent, 0), QByteArray("\x01\x00", 2));
    QVERIFY(link.linkState().resendEnabled);
    // Only the low byte of 0x105 reaches the wire (05), after sub-code 2. This request turns
    // resend off and sets the expected reply id to 0x91.
    link.requestUav_wpUTCTime(0x105);
    QCOMPARE(SentPayload(sent, 1), QByteArray("\x02\x05", 2));
    QVERIFY(!link.linkState().resendEnabled);
    QCOMPARE(int(link.linkState().expectedId), 0x91);

    LinkSignalLog log(&link);
    // A reply whose first byte is 00 is ignored: no signal is logged and the stored year stays 0.
    link.dispatchFrame(Downlink(0x91, "00 E907 0C 0D 0E 0F 10 11"));
    QCOMPARE(log.lines, QStringList());
    QCOMPARE(int(link.utcTime().year), 0);
    // With first byte FF the reply is accepted. E9 07 reads little-endian as 0x07E9 = 2025, then
    // month 0x0C = 12, and so on up to second 0x10 = 16 and the extra byte 0x11 = 17. The log
    // shows id 0x91 as 145.
    link.dispatchFrame(Downlink(0x91, "FF E907 0C 0D 0E 0F 10 11"));
    QCOMPARE(log.lines, QStringList{"ReturnInfo(145,)"});
    const UTCTime t = link.utcTime();
    QCOMPARE(int(t.year), 2025);
    QCOMPARE(int(t.month), 12);
    QCOMPARE(int(t.second), 16);
    QCOMPARE(int(t.extra), 17);
}

void TestWaypointUpload::missionFiles_data()
{
    // Each kind names how the file is prepared. error is a substring that the reason from
    // readMission must contain; an empty error means readMission must succeed.
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("error");
    QTest::newRow("missing") << "missing"
                             << "cannot read";
    QTest::newRow("empty file") << "empty"
                                << "Illegal DB File!";
    QTest::newRow("text file") << "text"
                               << "Illegal DB File!";
    QTest::newRow("database without the waypoint table") << "notable"
                                                         << "Illegal DB File!";
    QTest::newRow("no waypoints") << "norows"
                                  << "the mission has no waypoints";
    QTest::newRow("text in a numeric column") << "badvalue"
                                              << "Illegal DB File! (row 2: Lat";
    // The station's table cannot hold 30 m/s; the encoder's saturation is
    // only the last safety net.
    QTest::newRow("speed outside the table's range") << "fast"
                                                     << "Illegal DB File! (row 2: Velocity";
    // 129 rows is one past the 128-waypoint limit named in the expected message.
    QTest::newRow("more than a route holds") << "toomany"
                                             << "Illegal DB File! (129 waypoints, at most 128";
    QTest::newRow("good") << "good"
                          << "";
}

void TestWaypointUpload::missionFiles()
{
    QFETCH(QString, kind);
    QFETCH(QString, error);
    const QString path = dir.filePath(kind + ".db");
    // An empty file and a text file both exist on disk but are not databases.
    if (kind == "empty" || kind == "text") {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        if (kind == "text")
            f.write("waypoints: 1, 2, 3\n");
    } else if (kind == "notable") {
        // The false argument makes WriteMission create a database without the waypoint table, as
        // this kind's row label describes.
        QVERIFY(WriteMission(path, {}, false));
    } else if (kind == "norows") {
        QVERIFY(WriteMission(path, {}));
    } else if (kind == "badvalue") {
        QList<QVariantList> rows = ThreeRows();
        // Column 3 is Lat, so row 2 gets a word where a number belongs. The expected message names
        // that row and column.
        rows[1][3] = "north";
        QVERIFY(WriteMission(path, rows));
    } else if (kind == "fast") {
        QList<QVariantList> rows = ThreeRows();
        // Column 6 is Velocity. 30 is beyond what the table accepts, so readMission must reject it
        // before any encoder saturation applies.
        rows[1][6] = 30.0;
        QVERIFY(WriteMission(path, rows));
    } else if (kind == "toomany") {
        QList<QVariantList> rows;
        for (int i = 1; i <= 129; ++i)
            rows << QVariantList{i, 16, 1.0, 1.0, 1.0, 0, 1.0, 0, false};
        QVERIFY(WriteMission(path, rows));
    } else if (kind == "good") {
        QVERIFY(WriteMission(path, ThreeRows()));
    }
    // Snapshot of the file's bytes, taken only if the file exists. The missing and empty kinds
    // leave it empty, so the comparison further down is skipped for them.
    const QByteArray before = QFile::exists(path) ? [&] {
        QFile f(path);
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }()
                                                  : QByteArray();
    QList<WayPointBound> route;
    QString reason;
    const bool ok = MissionUpload::readMission(path, &route, &reason);
    QCOMPARE(ok, error.isEmpty());
    if (!ok)
        QVERIFY2(reason.contains(error), qPrintable(reason));
    else
        QCOMPARE(route.size(), 3);
    // The file is only read.
    if (!before.isEmpty()) {
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), before);
    }
    // readMission must not create a file at a missing path, and every other kind's file must still
    // be there.
    QCOMPARE(QFile::exists(path), kind != "missing");
}

QTEST_GUILESS_MAIN(TestWaypointUpload)
#include "tst_waypointupload.moc"
