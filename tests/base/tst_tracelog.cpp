// The trace log: line format, where the lines go, two threads, re-entrancy.

#include "base/baselog.h"
#include "base/globalconfiguration.h"
#include "base/tracelog.h"
#include "tests/support/temphome.h"

#include <QFile>
#include <QRegularExpression>
#include <QThread>
#include <QtTest>

namespace {

// Matches the parenthesised timestamp at the end of each line: a date, a time, then one more
// non-space field.
const QString kStamp = R"(\(\d{4}-\d\d-\d\d \d\d:\d\d:\d\d \S+\))";

// Reads log.txt under dir, relative to home. A file that does not end in CR LF comes back as a
// single marker line, so the comparison fails visibly.
QStringList LogLines(const QString &home, const QString &dir = "/Korvane/Ferra/data/log")
{
    QFile f(home + dir + "/log.txt");
    if (!f.open(QIODevice::ReadOnly))
        return {};
    const QString text = QString::fromUtf8(f.readAll());
    if (!text.endsWith("\r\n"))
        return {"<missing CR LF at end>"};
    QStringList lines = text.split("\r\n");
    // Splitting on the final CR LF leaves an empty last element, which is dropped here.
    lines.removeLast();
    return lines;
}

// Routes messages to the handler for the lifetime of the object.
struct HandlerInstalled
{
    // Saves the previous handler so the destructor restores it, even if a check fails inside the
    // scope.
    HandlerInstalled() { previous = qInstallMessageHandler(TraceLogHandler); }
    ~HandlerInstalled() { qInstallMessageHandler(previous); }
    QtMessageHandler previous;
};

} // namespace

class TestTraceLog : public QObject
{
    Q_OBJECT

private slots:
    void lineFormat_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("level");
        QTest::newRow("debug") << int(QtDebugMsg) << "Debug:";
        QTest::newRow("warning") << int(QtWarningMsg) << "Warning:";
        QTest::newRow("critical") << int(QtCriticalMsg) << "Critical:";
        QTest::newRow("fatal") << int(QtFatalMsg) << "Fatal:";
        // QtInfoMsg has no level word, so its line starts with a space before File:.
        QTest::newRow("info, an unlisted type") << int(QtInfoMsg) << "";
    }
    void lineFormat()
    {
        QFETCH(int, type);
        QFETCH(QString, level);
        // The context gives a file, line, function and category, but only the file and line appear
        // in the output line.
        const QMessageLogContext context("link/seriallink.cpp", 42, "f", "default");
        const QString line = TraceLogLine(QtMsgType(type), context, "hello world");
        const QRegularExpression expected("^" + QRegularExpression::escape(level) +
                                          R"( File:\(link/seriallink\.cpp\) Line:\(42\) hello world )" + kStamp +
                                          "$");
        QVERIFY2(expected.match(line).hasMatch(), qPrintable(line));
        if (level.isEmpty())
            QVERIFY(line.startsWith(' '));
    }

    void contextWithoutFileOrLine()
    {
        const QMessageLogContext none;
        const QString line = TraceLogLine(QtDebugMsg, none, "x");
        // A default context prints an empty File:() and Line:(0) rather than failing.
        QVERIFY2(line.startsWith("Debug: File:() Line:(0) x ("), qPrintable(line));
    }

    // A library's category goes through the same handler in the same line;
    // silencing it leaves every other category's messages alone.
    void categoryMessagesShareTheLineAndCanBeSilencedAlone()
    {
        TempHome home;
        // Builds the configuration whose TLSavePath the handler reads to find the log directory.
        InitGlobalConfiguration();
        {
            HandlerInstalled on;
            qCDebug(lcBase) << "from the base category";
            // Turning off ferra.base debug affects lcBase only; the default category below still
            // logs.
            QLoggingCategory::setFilterRules("ferra.base.debug=false");
            qCDebug(lcBase) << "silenced";
            qDebug() << "default category";
            // Resets the filter rules so later tests see every category again.
            QLoggingCategory::setFilterRules(QString());
        }
        const QStringList lines = LogLines(home.path());
        // There are two lines because the silenced message never reaches the file.
        QCOMPARE(lines.size(), 2);
        QVERIFY2(
            QRegularExpression(
                R"(^Debug: File:\(.*tst_tracelog\.cpp\) Line:\(\d+\) from the base category )" + kStamp + "$")
                .match(lines[0])
                .hasMatch(),
            qPrintable(lines[0]));
        QVERIFY2(lines[1].contains(" default category "), qPrintable(lines[1]));
    }

    void handlerAppendsLinesToTheConfiguredDirectory()
    {
        TempHome home;
        InitGlobalConfiguration();
        {
            HandlerInstalled on;
            // A debug and a warning, both appended to the same log in order.
            qDebug() << "first";
            qWarning("second");
        }
        const QStringList lines = LogLines(home.path());
        QCOMPARE(lines.size(), 2);
        QVERIFY2(QRegularExpression("^Debug: File:\\(.*\\) Line:\\(\\d+\\) first " + kStamp + "$")
                     .match(lines[0])
                     .hasMatch(),
                 qPrintable(lines[0]));
        QVERIFY(lines[1].startsWith("Warning: "));

        // The directory is read again for every message.
        QVERIFY(QDir().mkpath(home.path() + "/elsewhere"));
        // TLSavePath is a top-level key, taken relative to home like the default.
        WriteConfigValue(ConfigFilePath(), "TLSavePath", "/elsewhere");
        {
            HandlerInstalled on;
            qDebug() << "third";
        }
        // The old log keeps its two lines, and the new directory gets the third.
        QCOMPARE(LogLines(home.path()).size(), 2);
        QCOMPARE(LogLines(home.path(), "/elsewhere").size(), 1);
    }

    void linesFromTwoThreadsNeverInterleave()
    {
        TempHome home;
        InitGlobalConfiguration();
        const int perThread = 300;
        {
            HandlerInstalled on;
            auto writer = [perThread](const char *who) {
                for (int i = 0; i < perThread; ++i)
                    qDebug("%s line %d with some padding to make torn writes visible", who, i);
            };
            // Both threads log at once: the worker runs the lambda while the GUI thread calls it
            // directly.
            QThread *other = QThread::create(writer, "worker");
            other->start();
            writer("gui");
            // A 60 s cap keeps a deadlocked handler from hanging the run.
            QVERIFY(other->wait(60000));
            delete other;
        }
        const QStringList lines = LogLines(home.path());
        QCOMPARE(lines.size(), 2 * perThread);
        const QRegularExpression whole("^Debug: File:\\(.*\\) Line:\\(\\d+\\) (gui|worker) line \\d+ with some "
                                       "padding to make torn writes visible " +
                                       kStamp + "$");
        // Every line must match in full; a torn write would leave a fragment or a joined line that
        // fails.
        for (const QString &line : lines)
            QVERIFY2(whole.match(line).hasMatch(), qPrintable(line));
    }

    void recreatingTheConfigurationDoesNotReenter()
    {
        TempHome home;
        // No configuration yet, and the mission directory is blocked by a
        // file: the handler's own read recreates the configuration, which
        // reports a failure through the debug output while inside the handler.
        QVERIFY(QDir().mkpath(home.path() + "/Korvane/Ferra/data"));
        QFile blocker(home.path() + "/Korvane/Ferra/data/db");
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        {
            HandlerInstalled on;
            qDebug() << "while recreating";
        }
        // Reaching here without hanging shows the handler's nested message did not re-enter; the
        // file shows the configuration was rebuilt.
        QVERIFY(QFile::exists(ConfigFilePath()));
    }

    void unopenableFileLosesOnlyThatLine()
    {
        TempHome home;
        InitGlobalConfiguration();
        // Points the log at a directory that does not exist under home.
        WriteConfigValue(ConfigFilePath(), "TLSavePath", "/missing/dir");
        {
            HandlerInstalled on;
            qDebug() << "lost";
        }
        // The missing directory is not created for the log.
        QVERIFY(!QFile::exists(home.path() + "/missing/dir/log.txt"));
        WriteConfigValue(ConfigFilePath(), "TLSavePath", "/Korvane/Ferra/data/log");
        {
            HandlerInstalled on;
            qDebug() << "kept";
        }
        const QStringList lines = LogLines(home.path());
        // Only "kept" is in the log: the lost line was dropped, not queued for later.
        QCOMPARE(lines.size(), 1);
        QVERIFY(lines[0].contains(" kept "));
    }
};

QTEST_GUILESS_MAIN(TestTraceLog)
#include "tst_tracelog.moc"
