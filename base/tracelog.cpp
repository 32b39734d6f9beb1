#include "base/tracelog.h"

#include "base/globalconfiguration.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QLocale>
#include <QTextStream>

#include <cstdio>
#include <mutex>

namespace {

// Serialises reading the log path and appending, so lines from the GUI thread
// and the link's worker thread never interleave.
std::mutex logMutex;

// Set while this thread is inside the handler. Reading the path may recreate
// the configuration, and the messages of that recreation must not come back
// into the handler (they would deadlock on logMutex); they take the default
// output instead.
thread_local bool insideHandler = false;

QString LevelText(QtMsgType type)
{
    switch (type) {
    case QtDebugMsg:
        return QStringLiteral("Debug:");
    case QtWarningMsg:
        return QStringLiteral("Warning:");
    case QtCriticalMsg:
        return QStringLiteral("Critical:");
    case QtFatalMsg:
        return QStringLiteral("Fatal:");
    default:
        return QString();
    }
}

} // namespace

QString TraceLogLine(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    const QString location =
        QString("File:(%1) Line:(%2)").arg(QString::fromUtf8(context.file)).arg(context.line);
    const QString stamp = QLocale().toString(QDateTime::currentDateTime(), "yyyy-MM-dd hh:mm:ss ddd");
    return QString("%1 %2 %3 %4").arg(LevelText(type), location, message, QString("(%1)").arg(stamp));
}

void TraceLogHandler(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (insideHandler) {
        // Standard error, where the message would have gone with no handler.
        std::fprintf(stderr, "%s\n", qPrintable(qFormatLogMessage(type, context, message)));
        return;
    }
    insideHandler = true;
    const QString line = TraceLogLine(type, context, message);
    {
        std::lock_guard<std::mutex> lock(logMutex);
        const QString dir = ReadConfigValue(ConfigFilePath(), "TLSavePath").toString();
        QFile file(QDir::homePath() + dir + "/log.txt");
        // A file that cannot be opened loses this line only; the next message
        // tries again.
        if (file.open(QIODevice::WriteOnly | QIODevice::Append)) {
            QTextStream out(&file);
            out << line << "\r\n";
            out.flush();
            file.close();
        }
    }
    insideHandler = false;
}
