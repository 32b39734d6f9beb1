/*
 * While an instance lives, a global message handler stores every non-fatal message text in it
 * under a mutex. Fatal messages still go to the handler that was installed before. The constructor
 * and destructor install and restore that handler, and only one instance can be active at a time.
 */
#include "tests/support/messagelog.h"

namespace {
MessageLog *active = nullptr;
} // namespace

MessageLog::MessageLog()
{
    active = this;
    previous = qInstallMessageHandler(&MessageLog::Handler);
}

MessageLog::~MessageLog()
{
    qInstallMessageHandler(previous);
    active = nullptr;
}

void MessageLog::Handler(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    // Fatal messages are handed to the previous handler, so Qt's usual fatal handling still
    // happens.
    if (type == QtFatalMsg && active && active->previous) {
        active->previous(type, context, message);
        return;
    }
    // A message arriving when no instance is active is dropped.
    if (!active)
        return;
    std::lock_guard<std::mutex> locker(active->mutex);
    active->messages.append(message);
}

QStringList MessageLog::Messages() const
{
    std::lock_guard<std::mutex> locker(mutex);
    return messages;
}

int MessageLog::Count(const QString &text) const
{
    std::lock_guard<std::mutex> locker(mutex);
    return int(messages.count(text));
}

int MessageLog::CountContaining(const QString &part) const
{
    std::lock_guard<std::mutex> locker(mutex);
    int n = 0;
    for (const QString &m : messages)
        n += m.contains(part);
    return n;
}
