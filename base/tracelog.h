#pragma once

#include <QString>
#include <QtGlobal>

// Process-wide message handler that appends every debug, warning, critical and
// fatal message as one CR LF terminated line to <home><TLSavePath>/log.txt.
// Installed by the entry point when LOG/TraceLog is true at start.
void TraceLogHandler(QtMsgType type, const QMessageLogContext &context, const QString &message);

// The line written for one message (without the CR LF), exposed for tests.
QString TraceLogLine(QtMsgType type, const QMessageLogContext &context, const QString &message);
