#pragma once

#include <QStringList>
#include <QtGlobal>

#include <mutex>

// Collects the text of every debug, warning and critical message while it
// lives (from any thread), in place of the usual output. One at a time.
class MessageLog
{
public:
    MessageLog();
    ~MessageLog();

    QStringList Messages() const;
    int Count(const QString &text) const; // messages exactly equal to `text`
    int CountContaining(const QString &part) const;

private:
    static void Handler(QtMsgType type, const QMessageLogContext &context, const QString &message);

    mutable std::mutex mutex; // guards messages
    QStringList messages;
    QtMessageHandler previous;
};
