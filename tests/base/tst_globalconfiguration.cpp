// The data tree and the configuration file: first start, an existing file,
// a file deleted while running, failures, and the access functions.

#include "base/globalconfiguration.h"
#include "tests/support/temphome.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTimer>
#include <QtTest>

namespace {

QByteArray ReadAll(const QString &path)
{
    QFile f(path);
    // An unopenable file reads as empty, so the comparisons fail on content rather than aborting.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QByteArray DefaultConfig()
{
    // The default configuration compiled into the Qt resource system, which Init writes to disk
    // unchanged.
    return ReadAll(":/resource/Ini/GlobalConfiguration.ini");
}

} // namespace

class TestGlobalConfiguration : public QObject
{
    Q_OBJECT

private slots:
    void pathsFollowTheHomeDirectory()
    {
        TempHome home;
        // DataRootPath ends with a separator, so callers append names directly, as the frames.dat
        // test below does.
        QCOMPARE(DataRootPath(), home.path() + "/Korvane/Ferra/data/");
        // The doubled separator is harmless: it names the file Init builds.
        QCOMPARE(QFileInfo(ConfigFilePath()).absoluteFilePath(),
                 home.path() + "/Korvane/Ferra/data/Ini/GlobalConfiguration.ini");
        // The waypoint path keeps its doubled separator as returned; only the configuration path
        // above is normalised before comparing.
        QCOMPARE(WaypointTextPath(), home.path() + "/Korvane/Ferra/data//excel/wpData.txt");
    }

    void defaultResourceHasCrLfLinesAndEveryKey()
    {
        const QByteArray text = DefaultConfig();
        QVERIFY(!text.isEmpty());
        // Equal counts of CR LF and LF mean that no line ends with a bare LF.
        QCOMPARE(text.count("\r\n"), text.count('\n'));
        for (const char *line :
             {"ConfigPath=/Korvane/Ferra/data/Ini", "WPSavePath=/Korvane/Ferra/data/db",
              "FLSavePath=/Korvane/Ferra/data/excel", "TLSavePath=/Korvane/Ferra/data/log", "TraceLog=false",
              "FlightLog=false", "Language=Chinese", "wp_Attribute=16", "wp_Distance=20", "wp_Height=2",
              "wp_Speed=5", "wp_Delay=4", "TFHeight=8", "TFSpeed=10", "MapZoom=18",
              "MapLat=31.974119099999999", "MapLon=118.7645218"})
            QVERIFY2(text.contains(QByteArray(line) + "\r\n"), line);
        // wp_Spacing is absent from the defaults, so it only ever comes from a user's file.
        QVERIFY(!text.contains("wp_Spacing"));
    }

    void firstStartBuildsTreeAndPrivateFile()
    {
        TempHome home;
        InitGlobalConfiguration();
        for (const char *dir : {"Ini", "db", "excel", "log"})
            QVERIFY2(QDir(home.path() + "/Korvane/Ferra/data/" + dir).exists(), dir);
        // The file on disk is byte-identical to the resource, CR LF endings included.
        QCOMPARE(ReadAll(ConfigFilePath()), DefaultConfig());
        const QFile::Permissions perms = QFile::permissions(ConfigFilePath());
        // Owner read and write are required; every other bit, owner execute included, must be
        // clear.
        QVERIFY(perms.testFlag(QFile::ReadOwner) && perms.testFlag(QFile::WriteOwner));
        const QFile::Permissions others = QFile::ExeOwner | QFile::ReadGroup | QFile::WriteGroup |
                                          QFile::ExeGroup | QFile::ReadOther | QFile::WriteOther |
                                          QFile::ExeOther;
        QCOMPARE(perms & others, QFile::Permissions());
    }

    void existingFileIsNeverOverwritten()
    {
        TempHome home;
        QVERIFY(QDir().mkpath(home.path() + "/Korvane/Ferra/data/Ini"));
        // The file has a key the defaults lack and lacks most default keys, so any merge or
        // overwrite would show.
        const QByteArray mine = "[OperationNote]\r\nLanguage=English\r\nwp_Spacing=7.5\r\n";
        {
            QFile f(ConfigFilePath());
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(mine);
        }
        InitGlobalConfiguration();
        QCOMPARE(ReadAll(ConfigFilePath()), mine);
        QCOMPARE(ReadConfigValue(ConfigFilePath(), "OperationNote/wp_Spacing").toDouble(), 7.5);
        // A key the user's file lacks reads as invalid, not as the default.
        QVERIFY(!ReadConfigValue(ConfigFilePath(), "OperationNote/wp_Height").isValid());
        // Keeping the user's file does not skip building the rest of the tree.
        QVERIFY(QDir(home.path() + "/Korvane/Ferra/data/log").exists());
    }

    void fileDeletedWhileRunningComesBackOnNextRead()
    {
        TempHome home;
        InitGlobalConfiguration();
        // WriteConfigValue takes a section/key path. 9.5 replaces the default 2, so the later read
        // can tell the two apart.
        WriteConfigValue(ConfigFilePath(), "OperationNote/wp_Height", 9.5);
        QCOMPARE(ReadConfigValue(ConfigFilePath(), "OperationNote/wp_Height").toDouble(), 9.5);
        QVERIFY(QFile::remove(ConfigFilePath()));
        // Removing the file loses the written 9.5; the next read rebuilds the defaults and returns
        // wp_Height=2.
        QCOMPARE(ReadConfigValue(ConfigFilePath(), "OperationNote/wp_Height").toDouble(), 2.0);
        QCOMPARE(ReadAll(ConfigFilePath()), DefaultConfig());
    }

    void writeIsVisibleToTheNextReader()
    {
        TempHome home;
        // There is no Init call first: the write itself has to build the file from the defaults.
        WriteConfigValue(ConfigFilePath(), "OperationNote/Language", "English");
        QCOMPARE(ReadConfigValue(ConfigFilePath(), "OperationNote/Language").toString(), QString("English"));
        // TraceLog=false from the defaults shows that the write kept the other keys.
        QCOMPARE(ReadConfigValue(ConfigFilePath(), "LOG/TraceLog").toBool(), false);
        QVERIFY(!ReadConfigValue(ConfigFilePath(), "OperationNote/NoSuchKey").isValid());
        QVERIFY(!ReadConfigValue(ConfigFilePath(), "OperationNote/wp_Spacing").isValid());
    }

    void severalValuesWrittenTogether()
    {
        // Into a missing file: the defaults come first, the keys on top, and
        // the keys not named keep their values.
        TempHome home;
        WriteConfigValues(ConfigFilePath(), {{"OperationNote/wp_Height", 25.5},
                                             {"OperationNote/wp_Speed", 7.5},
                                             {"OperationNote/wp_Delay", 11}});
        QCOMPARE(ReadConfigValue(ConfigFilePath(), "OperationNote/wp_Height").toDouble(), 25.5);
        QCOMPARE(ReadConfigValue(ConfigFilePath(), "OperationNote/wp_Speed").toDouble(), 7.5);
        QCOMPARE(ReadConfigValue(ConfigFilePath(), "OperationNote/wp_Delay").toInt(), 11);
        QCOMPARE(ReadConfigValue(ConfigFilePath(), "LOG/TraceLog").toBool(), false);
    }

    void directoryThatCannotBeCreatedIsReportedAndStopsTheTree()
    {
        TempHome home;
        // "db" is a plain file, so the mission directory cannot be created;
        // the Ini file is still made, and excel/log are not attempted.
        QVERIFY(QDir().mkpath(home.path() + "/Korvane/Ferra/data"));
        QFile blocker(home.path() + "/Korvane/Ferra/data/db");
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        // ignoreMessage both silences the message and requires it; if the message never comes, the
        // test fails.
        QTest::ignoreMessage(QtDebugMsg,
                             QRegularExpression("^\".*/Korvane/Ferra/data/db\" Failed to create directory!$"));
        InitGlobalConfiguration();
        QVERIFY(QFile::exists(ConfigFilePath()));
        QVERIFY(!QDir(home.path() + "/Korvane/Ferra/data/excel").exists());
        QVERIFY(!QDir(home.path() + "/Korvane/Ferra/data/log").exists());
    }

    void unwritableHomeCreatesNothing()
    {
        TempHome home;
        QFile blocker(home.path() + "/Korvane");
        // A plain file named Korvane blocks the whole path, so not even Ini can be made.
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        QTest::ignoreMessage(QtDebugMsg, QRegularExpression("Ini\" Failed to create directory!$"));
        InitGlobalConfiguration();
        // With no Ini directory, the configuration file cannot be written either.
        QVERIFY(!QFile::exists(ConfigFilePath()));
    }

    void appendFileBytesAppendsAndBuildsTheTree()
    {
        TempHome home;
        const QString file = DataRootPath() + "log/frames.dat";
        // Binary bytes with a NUL check that the append is byte-exact; the explicit length keeps
        // the NUL.
        AppendFileBytes(file, QByteArray("\xEB\x90\x00", 3));
        AppendFileBytes(file, "tail");
        QCOMPARE(ReadAll(file), QByteArray("\xEB\x90\x00tail", 7));
        // Appending into a fresh home also builds the tree and the configuration file.
        QVERIFY(QFile::exists(ConfigFilePath()));
    }

    void waitMsKeepsProcessingEvents()
    {
        bool fired = false;
        QTimer::singleShot(20, [&] { fired = true; });
        QElapsedTimer clock;
        clock.start();
        // WaitMs must keep running the event loop, or the 20 ms timer would not fire.
        WaitMs(150);
        QVERIFY(fired);
        // Allows 10 ms of slack under the requested 150 ms.
        QVERIFY(clock.elapsed() >= 140);
    }
};

QTEST_GUILESS_MAIN(TestGlobalConfiguration)
#include "tst_globalconfiguration.moc"
