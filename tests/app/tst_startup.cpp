// The real station started as a process: first start, the single-instance
// guard (including after a crash), the trace-log switch and the command line.

#include "tests/support/ferraprocess.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <signal.h>

namespace {

// Upper bound in milliseconds for each wait on a station process to start, write a file or exit.
const int kStartLimitMs = 30000;

// One station process with its own HOME and temporary directory. The process
// is killed, never left behind, when the object goes away.
struct Station
{
    Station(const QString &home, const QString &tmp) { PrepareFerraProcess(process, home, tmp); }
    ~Station()
    {
        // The process is killed rather than asked to quit, so a hung station never outlives the
        // test; the wait is capped at ten seconds.
        if (process.state() != QProcess::NotRunning) {
            process.kill();
            process.waitForFinished(10000);
        }
    }
    void start(const QStringList &args = {}) { process.start(FerraProgram("Ferra"), args); }
    // Everything the station wrote to standard error so far.
    QByteArray errors()
    {
        // Standard error is collected cumulatively, because readAllStandardError returns only what
        // arrived since the last read.
        errorText += process.readAllStandardError();
        return errorText;
    }
    QProcess process;
    QByteArray errorText;
};

QString ConfigFile(const QString &home)
{
    return home + "/Korvane/Ferra/data/Ini/GlobalConfiguration.ini";
}

QString LogFile(const QString &home)
{
    return home + "/Korvane/Ferra/data/log/log.txt";
}

void WriteTraceLogSwitch(const QString &home, bool on)
{
    QVERIFY(QDir().mkpath(home + "/Korvane/Ferra/data/Ini"));
    QFile f(ConfigFile(home));
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // The file holds only the log directory and the TraceLog switch, with CR LF line ends.
    f.write(QByteArray("[General]\r\nTLSavePath=/Korvane/Ferra/data/log\r\n[LOG]\r\nTraceLog=") +
            (on ? "true" : "false") + "\r\n");
}

int CountOf(const QString &path, const QByteArray &needle)
{
    QFile f(path);
    // A missing or unreadable file counts as zero occurrences, so polling before the log exists
    // simply keeps waiting.
    return f.open(QIODevice::ReadOnly) ? f.readAll().count(needle) : 0;
}

} // namespace

class TestStartup : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir home, tmp;

private slots:
    void init()
    {
        // Every case gets an empty home and its own single-instance key.
        QVERIFY(home.isValid() && tmp.isValid());
        // The directory objects live for the whole test class, so each case clears home's contents
        // and recreates the directory.
        QDir(home.path()).removeRecursively();
        QDir().mkpath(home.path());
    }

    void firstStartBuildsTheDataTree()
    {
        Station station(home.path(), tmp.path());
        station.start();
        // The configuration file appearing shows the station is up. The directories are each
        // polled rather than checked once.
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(ConfigFile(home.path())), kStartLimitMs);
        for (const char *dir : {"Ini", "db", "excel", "log"})
            QTRY_VERIFY_WITH_TIMEOUT(QDir(home.path() + "/Korvane/Ferra/data/" + dir).exists(), kStartLimitMs);
        QCOMPARE(station.process.state(), QProcess::Running);
    }

    void secondInstanceExitsSilentlyWithOne()
    {
        Station first(home.path(), tmp.path());
        first.start();
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(ConfigFile(home.path())), kStartLimitMs);

        Station second(home.path(), tmp.path());
        second.start();
        // The second station uses the same home and tmp as the first, so it meets the live guard
        // and must exit on its own.
        QVERIFY(second.process.waitForFinished(kStartLimitMs));
        QCOMPARE(second.process.exitStatus(), QProcess::NormalExit);
        QCOMPARE(second.process.exitCode(), 1);
        QCOMPARE(second.process.readAllStandardOutput(), QByteArray());
        QCOMPARE(first.process.state(), QProcess::Running);
    }

    void startAfterAKilledInstanceWorks()
    {
        {
            Station crashed(home.path(), tmp.path());
            crashed.start();
            QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(ConfigFile(home.path())), kStartLimitMs);
            ::kill(pid_t(crashed.process.processId()), SIGKILL);
            QVERIFY(crashed.process.waitForFinished(10000));
        }
        QVERIFY(QFile::remove(ConfigFile(home.path())));
        Station next(home.path(), tmp.path());
        next.start();
        // Only a station that got past the guard recreates the configuration.
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(ConfigFile(home.path())) ||
                                     next.process.state() == QProcess::NotRunning,
                                 kStartLimitMs);
        // The wait also ends if the process exits, so a station turned away fails here at once
        // instead of timing out.
        QCOMPARE(next.process.state(), QProcess::Running);
    }

    void traceLogOffWritesNoLog()
    {
        WriteTraceLogSwitch(home.path(), false);
        Station station(home.path(), tmp.path());
        station.start();
        QTRY_VERIFY_WITH_TIMEOUT(station.errors().contains("Ferra started") ||
                                     station.process.state() == QProcess::NotRunning,
                                 kStartLimitMs);
        // This is checked only after the startup message, so a log that should not exist has had
        // its chance to appear.
        QCOMPARE(station.process.state(), QProcess::Running);
        QVERIFY(!QFile::exists(LogFile(home.path())));
    }

    void traceLogOnAppendsAcrossRuns()
    {
        WriteTraceLogSwitch(home.path(), true);
        for (int run = 1; run <= 2; ++run) {
            Station station(home.path(), tmp.path());
            station.start();
            // Waiting for the count to reach run proves the second start appended a line instead
            // of truncating the file.
            QTRY_VERIFY_WITH_TIMEOUT(CountOf(LogFile(home.path()), "Ferra started") == run, kStartLimitMs);
        }
        QFile f(LogFile(home.path()));
        QVERIFY(f.open(QIODevice::ReadOnly));
        // The first line of the log is still the first run's output, in the trace-line format.
        QVERIFY(f.readLine().startsWith("Debug: File:("));
    }

    void badCommandLineExitsWithTwo_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::newRow("unknown option") << QStringList{"--nonsense"};
        QTest::newRow("missing value") << QStringList{"--port"};
    }
    void badCommandLineExitsWithTwo()
    {
        QFETCH(QStringList, args);
        Station station(home.path(), tmp.path());
        station.start(args);
        QVERIFY(station.process.waitForFinished(kStartLimitMs));
        // Exit code 2 with usage text on standard error, and no data tree, means the command line
        // is rejected before any configuration is built.
        QCOMPARE(station.process.exitCode(), 2);
        QVERIFY(station.errors().contains("usage: Ferra"));
        QVERIFY(!QFile::exists(ConfigFile(home.path())));
    }
};

QTEST_GUILESS_MAIN(TestStartup)
#include "tst_startup.moc"
