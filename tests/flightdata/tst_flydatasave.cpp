// The flight-data recorder: the line format and its arithmetic, the process-wide
// index, the file itself, and a line for every sensor message of the simulated
// aircraft.

#include "base/globalconfiguration.h"
#include "flightdata/flydataformat.h"
#include "flightdata/flydatasave.h"
#include "flightdata/vekwpdatarecord.h"
#include "link/framecodec.h"
#include "link/seriallink.h"
#include "sim/aircraft/simaircraft.h"
#include "tests/support/messagelog.h"
#include "tests/support/temphome.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <QtTest>

namespace {

// The header exactly as operators' spreadsheets expect it.
const char kHeader[] =
    "0-index\t1-timer\t2-rate_x\t3-rate_y\t4-rate_z\t5-acc_x\t6-acc_y\t7-acc_z\t8-mag_x\t9-mag_y\t10-mag_z\t"
    "11-roll\t12-Pitch\t13-yaw\t14-vel_n\t15-vel_e\t16-vel_u\t17-f_lat\t18-f_lon\t19-f_alt\t20-warning_code\t"
    "21-mean_throttle\t22-bat_volt\t23-flight_status\t24-shock_exp\t25-flight_time\t26-dist2home\t27-gps_"
    "num\t"
    "28-gps_lat\t29-gps_lon\t30-gps_alt\t31-gps_v_h\t32-gps_v_v\t33-gps_h_acc\t34-gps_fix_status\t"
    "35-eIMU_acc_x\t36-eIMU_acc_y\t37-eIMU_acc_z\t38-eIMU_roll\t39-eIMU_pitch\t40-eIMU_yaw\t41-rc_in_roll\t"
    "42-rc_in_pitch\t43-rc_in_thr\t44-rc_in_yaw\t45-rc_in_mode\t46-rc_in_CH6\t47-rc_in_CH7\t48-rc_in_CH8\t"
    "49-mot_1\t50-mot_2\t51-mot_3\t52-mot_4\t53-mot_5\t54-mot_6\t55-mot_7\t56-mot_8\t\n";

// Splits a header or data line on tabs; each line ends in a tab and a newline, so the last piece
// is "\n" and is dropped. For "a\tb\t\n" the result is a and b.
QStringList Fields(const QString &line)
{
    QStringList parts = line.split('\t');
    parts.removeLast(); // the "\n" after the last tab
    return parts;
}

// Reads a file as Latin-1 lines without their newlines; a missing or unreadable file gives an
// empty list.
QStringList FileLines(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QStringList lines = QString::fromLatin1(f.readAll()).split('\n');
    // The text ends in a newline, so split leaves an empty last piece; an empty file leaves only
    // that piece and comes out as no lines.
    lines.removeLast();
    return lines;
}

// A record with every field at a distinct, recognisable value.
TelemetryRecord::Snapshot SampleRecord()
{
    TelemetryRecord::Snapshot r;
    // Traced through values(): rate_x -1234 prints in hundredths as -12.34, f_lat 319741191 in
    // ten-millionths as 31.9741191, f_alt 123 in tenths as 12.3 and shock_exp 5 in thousandths as
    // 0.005.
    r.pri41.rate_x = -1234;
    r.pri41.mag_z = -7;
    r.pos42.roll = -5;
    r.pos42.yaw = 250;
    r.pos42.vel_u = -3;
    r.pos42.f_lat = 319741191;
    r.pos42.f_lon = -1187645218;
    r.pos42.f_alt = 123;
    r.sta43.bat_volt = 2480;
    // 0x0503 is 1283, and values() expects the status word written in decimal.
    r.sta43.flight_status = 0x0503;
    r.sta43.shock_exp = 5;
    r.gps44.gps_num = 14;
    // values() expects 65.535, so the top of the 16-bit range must not come out negative.
    r.gps44.gps_h_acc = 65535;
    r.mcu45.eIMU_yaw = 35999;
    r.con46.rc_in_CH8 = -100;
    r.mot47.mot_8 = 255;
    return r;
}

} // namespace

class TestFlyDataSave : public QObject
{
    Q_OBJECT

private slots:
    void headerLine();
    void values_data();
    void values();
    void gpsColumnsBeforeFirstGpsMessage();
    void fileNameFollowsConfiguration();
    void indexRunsAcrossRecorders();
    void unwritableFileLosesLineAndSaysSoOnce();
    void lineForEverySensorMessageOfTheAircraft();
};

void TestFlyDataSave::headerLine()
{
    // The header must match kHeader character for character, tabs and the final newline included.
    QCOMPARE(flydataformat::headerLine(), QString(kHeader));
}

void TestFlyDataSave::values_data()
{
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("text");
    QTest::newRow("index") << 0 << "7";
    QTest::newRow("time") << 1 << "1700000000";
    QTest::newRow("negative hundredths") << 2 << "-12.34";
    // rate_y is never set in SampleRecord, and column 3 expects that zero printed with two
    // decimals all the same.
    QTest::newRow("zero hundredths") << 3 << "0.00";
    QTest::newRow("negative integer") << 10 << "-7";
    QTest::newRow("signed byte") << 11 << "-5";
    QTest::newRow("unsigned byte") << 13 << "250";
    QTest::newRow("negative tenths") << 16 << "-0.3";
    QTest::newRow("latitude keeps seven decimals") << 17 << "31.9741191";
    QTest::newRow("negative longitude") << 18 << "-118.7645218";
    QTest::newRow("altitude") << 19 << "12.3";
    QTest::newRow("voltage") << 22 << "24.80";
    QTest::newRow("status word as integer") << 23 << "1283";
    QTest::newRow("thousandths") << 24 << "0.005";
    QTest::newRow("satellites") << 27 << "14";
    QTest::newRow("unsigned accuracy") << 33 << "65.535";
    QTest::newRow("unsigned yaw hundredths") << 40 << "359.99";
    QTest::newRow("rc channel") << 48 << "-100";
    QTest::newRow("last motor") << 56 << "255";
}

void TestFlyDataSave::values()
{
    QFETCH(int, column);
    QFETCH(QString, text);
    // Index 7 and time 1700000000 fill columns 0 and 1; the record fills columns 2 to 56.
    const QString line = flydataformat::dataLine(7, 1700000000u, SampleRecord());
    QVERIFY(line.endsWith("\t\n"));
    QVERIFY(!line.contains('\r'));
    const QStringList fields = Fields(line);
    // 57 fields, matching the header's columns 0 to 56.
    QCOMPARE(fields.size(), 57);
    QCOMPARE(fields.at(column), text);
}

void TestFlyDataSave::gpsColumnsBeforeFirstGpsMessage()
{
    TelemetryRecord::Snapshot r = SampleRecord();
    r.gps44 = TelemetryRecord::GPS_44();
    const QStringList fields = Fields(flydataformat::dataLine(1, 0, r));
    // Columns 27 to 34 print zeros, each with its column's decimals: seven for latitude and
    // longitude, one for altitude, two for the speeds, three for accuracy.
    QCOMPARE(fields.mid(27, 8),
             (QStringList{"0", "0.0000000", "0.0000000", "0.0", "0.00", "0.00", "0.000", "0"}));
}

void TestFlyDataSave::fileNameFollowsConfiguration()
{
    TempHome home;
    InitGlobalConfiguration();
    // 14:05:09 on 2026-12-08 gives date14-05-09time2026-12-08, under data/excel of the home
    // directory.
    const QDateTime when(QDate(2026, 12, 8), QTime(14, 5, 9));
    QCOMPARE(flydataformat::fileName(flydataformat::configuredDirectory(), when, ".xls"),
             home.path() + "/Korvane/Ferra/data/excel/date14-05-09time2026-12-08.xls");

    // With FLSavePath set, the recorder's file lies in that directory, which this test expects
    // under the home path.
    WriteConfigValue(ConfigFilePath(), "FLSavePath", "/elsewhere");
    FlyDataSave recorder;
    VekWPDataReCord waypoints;
    QVERIFY2(recorder.FileName().startsWith(home.path() + "/elsewhere/date"),
             qPrintable(recorder.FileName()));
    QVERIFY(recorder.FileName().endsWith(".xls"));
    QVERIFY(waypoints.FileName().endsWith(".txt"));
    // Building the waypoint recorder names its file without creating it.
    QVERIFY(!QFile::exists(waypoints.FileName()));
}

void TestFlyDataSave::indexRunsAcrossRecorders()
{
    TempHome home;
    InitGlobalConfiguration();
    const TelemetryRecord::Snapshot r = SampleRecord();

    // The row index belongs to the process, not to a recorder, so the second recorder continues
    // where the first stopped.
    FlyDataSave first;
    QSignalSpy lines(&first, &FlyDataSave::SignalRealtimeData);
    first.RecordRow(r);
    first.RecordRow(r);
    FlyDataSave second;
    QSignalSpy secondLines(&second, &FlyDataSave::SignalRealtimeData);
    second.RecordRow(r);

    QCOMPARE(lines.size(), 2);
    // start is whatever index the process has reached by now, so only the steps of one from it are
    // checked.
    const quint32 start = Fields(lines.at(0).at(0).toString()).at(0).toUInt();
    QCOMPARE(Fields(lines.at(1).at(0).toString()).at(0).toUInt(), start + 1);
    QCOMPARE(Fields(secondLines.at(0).at(0).toString()).at(0).toUInt(), start + 2);
    const quint32 now = quint32(QDateTime::currentSecsSinceEpoch());
    // Column 1 is the time in seconds; two seconds of slack allow for a second boundary passing
    // during the test.
    QVERIFY(qAbs(qint64(Fields(secondLines.at(0).at(0).toString()).at(1).toUInt()) - now) <= 2);

    // Both recorders append to the file of their second; the emitted line is
    // what is on disk.
    const QStringList onDisk = FileLines(second.FileName());
    // At least the header and the second recorder's row; if both recorders fell in the same
    // second, the first one's rows are here too.
    QVERIFY(onDisk.size() >= 2);
    QCOMPARE(onDisk.last() + "\n", secondLines.at(0).at(0).toString());
    const QStringList firstFile = FileLines(first.FileName());
    QCOMPARE(firstFile.first() + "\n", QString(kHeader));
    // The emitted line ends in a newline that FileLines strips, hence chopped(1).
    QVERIFY(firstFile.contains(lines.at(1).at(0).toString().chopped(1)));
}

void TestFlyDataSave::unwritableFileLosesLineAndSaysSoOnce()
{
    TempHome home;
    InitGlobalConfiguration();
    // The directory does not exist, so every write fails until it is made.
    WriteConfigValue(ConfigFilePath(), "FLSavePath", "/missing");

    {
        MessageLog log;
        FlyDataSave recorder;
        QSignalSpy lines(&recorder, &FlyDataSave::SignalRealtimeData);
        recorder.RecordRow(SampleRecord());
        recorder.RecordRow(SampleRecord());
        QCOMPARE(lines.size(), 2); // the charts still get every line
        // Two failed rows give a single log message, and it names the file.
        QCOMPARE(log.Messages().size(), 1);
        QVERIFY2(log.Messages().first().contains(recorder.FileName()), qPrintable(log.Messages().first()));

        // Once the directory exists the next line gets through (without its header).
        QVERIFY(QDir().mkpath(home.path() + "/missing"));
        recorder.RecordRow(SampleRecord());
        // The file now holds just this row; the two earlier rows are lost.
        QCOMPARE(FileLines(recorder.FileName()).size(), 1);
        // A successful write adds no message.
        QCOMPARE(log.Messages().size(), 1);
    }
}

void TestFlyDataSave::lineForEverySensorMessageOfTheAircraft()
{
    TempHome home;
    InitGlobalConfiguration();
    SimAircraftOptions options;
    options.lat = 31.9741191;
    options.lon = 118.7645218;
    SimAircraft aircraft(options);
    SerialLink link;
    FlyDataSave recorder;

    // The station's wiring: every decoded 0x41 makes a row of the whole record.
    connect(&link, &SerialLink::SignalTlmtrData_Pri_41_Downloaded, &recorder,
            [&] { recorder.RecordRow(link.telemetry().snapshot()); });
    // The decoder keeps partial frames in pending between transmit calls; byte 6 of each frame is
    // compared with 0x41 to count the sensor messages.
    int sensorFrames = 0;
    framecodec::DecoderState pending;
    connect(&aircraft, &SimAircraft::transmit, [&](const QByteArray &bytes) {
        const QList<QByteArray> frames = framecodec::extractFrames(pending, bytes);
        for (int i = frames.size() - 1; i >= 0; --i) {
            sensorFrames += quint8(frames.at(i).at(6)) == 0x41;
            link.dispatchFrame(frames.at(i));
        }
    });
    aircraft.receive(framecodec::buildFrame(0xC1, 7, QByteArray::fromHex("FF1A0C0C0D2800")));
    // Six simulated seconds in 100 ms steps; at 0, 500, ... 5500 ms a one-byte 0xC1 command is
    // sent, twelve times in all.
    for (int ms = 0; ms < 6000; ms += 100) {
        aircraft.advance(100);
        if (ms % 500 == 0)
            aircraft.receive(framecodec::buildFrame(0xC1, 1, QByteArray("\xFF", 1)));
    }

    const QStringList lines = FileLines(recorder.FileName());
    QVERIFY(sensorFrames >= 10);
    // One header line plus one row per sensor message, so none was lost or recorded twice.
    QCOMPARE(lines.size(), 1 + sensorFrames);
    // After the GPS fix the aircraft's position shows with all its decimals.
    const QStringList last = Fields(lines.last() + "\n");
    QCOMPARE(last.size(), 57);
    // A prefix of the aircraft's starting position is compared, which leaves the last decimals
    // free.
    QCOMPARE(last.at(28).left(7), QString("31.9741"));
    QCOMPARE(last.at(29).left(8), QString("118.7645"));
}

QTEST_GUILESS_MAIN(TestFlyDataSave)
#include "tst_flydatasave.moc"
