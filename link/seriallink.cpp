#include "link/seriallink.h"

#include "link/framecodec.h"
#include "link/serialport.h"

#include <QDate>
#include <QDateTime>
#include <QMetaEnum>
#include <QTime>
#include <QTimer>
#include <QTimerEvent>

namespace {
constexpr int kLinkIntervalMs = 500;
constexpr int kResendIntervalMs = 500;
constexpr int kSilenceLimitMs = 5000;
constexpr unsigned long kWorkerPassMs = 30;
constexpr quint8 kConnectHeartbeatId = SerialLink::_ConnectHeartbeat;
constexpr int kPayloadOffset = 8;

// Byte arrays share their data and count references with atomics inside Qt's
// own library, where ThreadSanitizer cannot see them. Whatever one thread hands
// to the other through the link's locked members is therefore a copy of the
// bytes, never shared data, so no buffer is ever released by a thread other
// than the one that last used it under the lock.
QByteArray DeepCopy(const QByteArray &bytes)
{
    return QByteArray(bytes.constData(), bytes.size());
}
} // namespace

SerialLink::SerialLink(QObject *parent) : QThread(parent)
{
    resendTimer = new QTimer(this);
    reconnectTimer = new QTimer(this);
    connect(resendTimer, &QTimer::timeout, this, &SerialLink::SlotResendData);
    connect(reconnectTimer, &QTimer::timeout, this, &SerialLink::SlotReconnect);
    connect(this, &SerialLink::SignalResendEnable, this, &SerialLink::SlotResendEnable);
}

SerialLink::~SerialLink()
{
    stopWorker();
}

void SerialLink::stopWorker()
{
    stopRequested = true;
    wait();
    // QThread::wait synchronises through Qt's own mutex, which ThreadSanitizer
    // cannot see; this acquire pairs with the release at the end of run(), so
    // everything the worker did is visibly finished before our members go.
    workerFinished.load(std::memory_order_acquire);
}

void SerialLink::attachPort(SerialPort *port)
{
    connect(port, &SerialPort::SignalReadAll, this, &SerialLink::SlotReceiveData);
    connect(port, &SerialPort::SignalSerialPortError, this, &SerialLink::SlotDisconnect);
    connect(this, &SerialLink::SignalSendData, port, &SerialPort::SlotWriteData);
}

bool SerialLink::isHandshaked() const
{
    std::lock_guard<std::mutex> lock(stateMutex);
    return handshaked;
}

SerialLink::LinkState SerialLink::linkState() const
{
    std::lock_guard<std::mutex> lock(stateMutex);
    LinkState state;
    state.expectedId = expectedId;
    state.expectedSub = expectedSub;
    state.resendEnabled = resendEnabled;
    state.lastFrame = DeepCopy(lastFrame);
    state.handshaked = handshaked;
    return state;
}

// ---- Sending (GUI thread) ----

QByteArray SerialLink::buildFrame(quint8 id, quint8 length, const QByteArray &payload) const
{
    return framecodec::buildFrame(id, length, payload);
}

void SerialLink::sendFrame(quint8 id, quint8 length, const QByteArray &payload)
{
    const QByteArray frame = buildFrame(id, length, payload);
    {
        std::lock_guard<std::mutex> lock(stateMutex);
        lastFrame = DeepCopy(frame);
    }
    emit SignalSendData(frame);
}

void SerialLink::expectReply(quint8 id, quint8 sub, bool resend)
{
    {
        std::lock_guard<std::mutex> lock(stateMutex);
        expectedId = id;
        expectedSub = sub;
        resendEnabled = resend;
    }
    emit SignalResendEnable(resend);
}

void SerialLink::sendExpecting(quint8 id, const QByteArray &payload, quint8 sub, bool resend)
{
    const QByteArray frame = buildFrame(id, quint8(payload.size()), payload);
    {
        // The frame and the reply it waits for change together: a reply handled
        // meanwhile on the worker matches either the previous command or this
        // one, and never clears this frame under the previous expectation.
        std::lock_guard<std::mutex> lock(stateMutex);
        lastFrame = DeepCopy(frame);
        expectedId = id;
        expectedSub = sub;
        resendEnabled = resend;
    }
    emit SignalSendData(frame);
    emit SignalResendEnable(resend);
}

void SerialLink::clearResend()
{
    {
        std::lock_guard<std::mutex> lock(stateMutex);
        resendEnabled = false;
        lastFrame.clear();
    }
    emit SignalResendEnable(false);
}

bool SerialLink::clearResendIfExpecting(quint8 id, quint8 sub)
{
    {
        std::lock_guard<std::mutex> lock(stateMutex);
        if (expectedId != id || expectedSub != sub)
            return false;
        resendEnabled = false;
        lastFrame.clear();
    }
    emit SignalResendEnable(false);
    return true;
}

void SerialLink::connectLine()
{
    if (!isRunning()) {
        stopRequested = false;
        workerFinished = false;
        start(QThread::InheritPriority);
    }
    // One link timer: the connect cycle calls this again for every port it
    // tries, and each extra timer would add another connect request per tick.
    if (heartbeatTimerId != 0)
        killTimer(heartbeatTimerId);
    heartbeatTimerId = startTimer(kLinkIntervalMs, Qt::CoarseTimer);
    sendConnect();
}

void SerialLink::sendConnect()
{
    if (firmwareSending)
        return;
    const QDateTime now = QDateTime::currentDateTime();
    const QDate date = now.date();
    const QTime time = now.time();
    QByteArray payload;
    payload.append(char(heartbeatByte));
    payload.append(char(date.year() % 100));
    payload.append(char(date.month()));
    payload.append(char(date.day()));
    payload.append(char(time.hour()));
    payload.append(char(time.minute()));
    payload.append(char(time.second()));
    // The connect request is repeated by the link timer, not by the resend timer.
    sendExpecting(kConnectHeartbeatId, payload, 0, false);
}

void SerialLink::sendHeartbeat(ulong flagBit)
{
    const QByteArray payload(1, char(flagBit & 0xFF));
    emit SignalSendData(buildFrame(kConnectHeartbeatId, 1, payload));
}

void SerialLink::sendDisconnect()
{
    emit SignalSendData(buildFrame(kConnectHeartbeatId, 0, QByteArray()));
    // Quietly back to connecting: the link timer sends connect requests again.
    setHandshaked(false);
}

void SerialLink::timerEvent(QTimerEvent *event)
{
    if (!isHandshaked()) {
        sendConnect();
        return;
    }
    if (event->timerId() == heartbeatTimerId)
        sendHeartbeat(heartbeatByte);
}

// ---- Link state slots (GUI thread) ----

void SerialLink::SlotReceiveData(QByteArray data)
{
    {
        std::lock_guard<std::mutex> lock(rxMutex);
        rxBuffer.append(data.constData(), data.size()); // a copy: see DeepCopy
    }
    reconnectTimer->start(kSilenceLimitMs);
}

void SerialLink::resetLink()
{
    {
        std::lock_guard<std::mutex> lock(stateMutex);
        handshaked = false;
        resendEnabled = false;
        lastFrame.clear();
    }
    firmwareSending = false;
    emit SignalHandShaked(false);
    emit SignalResendEnable(false);
}

void SerialLink::SlotDisconnect()
{
    resetLink();
}

void SerialLink::SlotReconnect()
{
    reconnectTimer->stop();
    resetLink();
}

void SerialLink::SlotResendData()
{
    QByteArray frame;
    {
        std::lock_guard<std::mutex> lock(stateMutex);
        if (!handshaked || !resendEnabled)
            return;
        frame = DeepCopy(lastFrame);
    }
    // Nothing to repeat once a reply has cleared the frame.
    if (!frame.isEmpty())
        emit SignalSendData(frame);
}

void SerialLink::SlotResendEnable(bool)
{
    // The signal only says that the resend state changed. A call queued by the
    // worker (a reply that cleared an older command) can arrive after the GUI
    // thread has sent a newer command, so the timer follows the state as it is
    // now, never the value the call carried.
    bool enable = false;
    {
        std::lock_guard<std::mutex> lock(stateMutex);
        enable = resendEnabled;
    }
    if (enable && !resendTimer->isActive())
        resendTimer->start(kResendIntervalMs);
    else if (!enable && resendTimer->isActive())
        resendTimer->stop();
}

void SerialLink::setHandshaked(bool value)
{
    std::lock_guard<std::mutex> lock(stateMutex);
    handshaked = value;
}

// ---- Worker thread ----

void SerialLink::run()
{
    while (!stopRequested) {
        processReceived();
        QThread::msleep(kWorkerPassMs);
    }
    workerFinished.store(true, std::memory_order_release);
}

int SerialLink::processReceived()
{
    QList<QByteArray> frames;
    {
        std::lock_guard<std::mutex> lock(rxMutex);
        frames = framecodec::extractFrames(decoder, rxBuffer);
        rxBuffer.clear();
    }
    // The decoder lists the newest frame first; handle them as they arrived.
    for (int i = frames.size() - 1; i >= 0; --i)
        dispatchFrame(frames.at(i));
    return frames.size();
}

framecodec::DropCounts SerialLink::decoderDrops() const
{
    std::lock_guard<std::mutex> lock(rxMutex);
    return decoder.drops;
}

const std::vector<QMetaMethod> &SerialLink::handlerTable()
{
    std::call_once(handlerTableOnce, [this] {
        handlers.assign(256, QMetaMethod());
        const QMetaObject *meta = metaObject();
        const QMetaEnum keys = QMetaEnum::fromType<cmdtype>();
        for (int i = 0; i < keys.keyCount(); ++i) {
            const QByteArray signature = QByteArray("replyUav") + keys.key(i) + "(QByteArray)";
            const int index = meta->indexOfMethod(signature.constData());
            if (index >= 0)
                handlers[size_t(keys.value(i) & 0xFF)] = meta->method(index);
        }
    });
    return handlers;
}

bool SerialLink::dispatchFrame(const QByteArray &frame)
{
    if (frame.size() <= protocol::kIdOffset)
        return false;
    const QMetaMethod &handler = handlerTable()[protocol::MessageIdOf(frame)];
    if (!handler.isValid())
        return false; // no key, or no handler for it
    return handler.invoke(this, Qt::DirectConnection, Q_ARG(QByteArray, frame));
}

// ---- Handshake and heartbeat replies (worker thread) ----

void SerialLink::replyUav_ConnectHeartbeat(const QByteArray &frame)
{
    clearResendIfExpecting(kConnectHeartbeatId, 0);
    if (frame.size() <= kPayloadOffset + 2)
        return; // no payload byte
    if (frame.at(kPayloadOffset) == 0) {
        setHandshaked(true);
        emit SignalHandShaked(true);
    }
}
