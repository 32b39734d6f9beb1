/*
 * Gives the aircraft a serial line: a new pseudo-terminal or an existing terminal device, switched
 * to raw mode and made non-blocking. setUp() hands the descriptor to two Qt notifiers. Reads are
 * drained and emitted as received(). Writes go into a bounded queue that flush() empties whenever
 * the kernel accepts bytes. A hang-up pauses reading for 200 ms instead of spinning.
 */
#include "sim/aircraft/simpty.h"

#include <QSocketNotifier>
#include <QTimer>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

namespace {

// Example: 65000 queued plus a 1000-byte write is 66000, so the oldest 464 bytes are dropped.
constexpr int kMaxQueued = 64 * 1024;

// Raw bytes at 115200 baud both ways; false with errno set if either termios call fails.
bool MakeRaw(int fd)
{
    termios tio{};
    if (tcgetattr(fd, &tio) != 0)
        return false;
    cfmakeraw(&tio);
    cfsetispeed(&tio, B115200);
    cfsetospeed(&tio, B115200);
    return tcsetattr(fd, TCSANOW, &tio) == 0;
}

} // namespace

SimPty::SimPty(QObject *parent) : QObject(parent) {}

// The notifiers are deleted before the descriptor they watch is closed.
SimPty::~SimPty()
{
    delete readNotifier;
    delete writeNotifier;
    if (ioFd >= 0)
        ::close(ioFd);
    if (keepFd >= 0)
        ::close(keepFd);
}

bool SimPty::openPty(QString *error)
{
    int master = -1, slave = -1;
    char name[256] = {};
    if (::openpty(&master, &slave, name, nullptr, nullptr) != 0) {
        *error = QString("openpty: %1").arg(std::strerror(errno));
        return false;
    }
    // The station's side is made raw, then kept open in keepFd so its closing never hangs up the
    // master.
    if (!MakeRaw(slave)) {
        *error = QString("raw mode: %1").arg(std::strerror(errno));
        ::close(master);
        ::close(slave);
        return false;
    }
    keepFd = slave;
    path = QString::fromLocal8Bit(name);
    return setUp(master, error);
}

bool SimPty::openDevice(const QString &devicePath, QString *error)
{
    const int fd = ::open(devicePath.toLocal8Bit().constData(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) {
        *error = QString("%1: %2").arg(devicePath, std::strerror(errno));
        return false;
    }
    // Only a terminal gets raw mode; any other file that opens is used as it is.
    if (isatty(fd) && !MakeRaw(fd)) {
        *error = QString("%1: raw mode: %2").arg(devicePath, std::strerror(errno));
        ::close(fd);
        return false;
    }
    path = devicePath;
    return setUp(fd, error);
}

bool SimPty::setUp(int fd, QString *error)
{
    // Needed for the pseudo-terminal master, which openpty does not open non-blocking.
    const int flags = fcntl(fd, F_GETFL);
    if (flags < 0 || fcntl(fd, F_SETFL, flags | O_NONBLOCK) != 0) {
        *error = QString("non-blocking: %1").arg(std::strerror(errno));
        ::close(fd);
        return false;
    }
    ioFd = fd;
    readNotifier = new QSocketNotifier(fd, QSocketNotifier::Read, this);
    connect(readNotifier, &QSocketNotifier::activated, this, &SimPty::readReady);
    writeNotifier = new QSocketNotifier(fd, QSocketNotifier::Write, this);
    // Armed only while bytes wait in the queue.
    writeNotifier->setEnabled(false);
    connect(writeNotifier, &QSocketNotifier::activated, this, &SimPty::flush);
    retryTimer = new QTimer(this);
    retryTimer->setSingleShot(true);
    retryTimer->setInterval(200);
    connect(retryTimer, &QTimer::timeout, this, [this] { readNotifier->setEnabled(true); });
    return true;
}

void SimPty::readReady()
{
    char buffer[4096];
    QByteArray got;
    for (;;) {
        const ssize_t n = ::read(ioFd, buffer, sizeof buffer);
        if (n > 0) {
            got.append(buffer, int(n));
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        // End of file or a hard error such as EIO: reading stops until the retry timer enables it
        // again. Bytes already read are still emitted.
        if (n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK)) {
            // Hung up (EIO: nobody holds the other side): look again later
            // instead of being woken for it in a tight loop.
            readNotifier->setEnabled(false);
            retryTimer->start();
        }
        break;
    }
    if (!got.isEmpty())
        emit received(got);
}

void SimPty::write(const QByteArray &bytes)
{
    if (ioFd < 0)
        return;
    outQueue.append(bytes);
    if (outQueue.size() > kMaxQueued)
        outQueue.remove(0, outQueue.size() - kMaxQueued);
    flush();
}

void SimPty::flush()
{
    while (!outQueue.isEmpty()) {
        const ssize_t n = ::write(ioFd, outQueue.constData(), size_t(outQueue.size()));
        if (n > 0) {
            outQueue.remove(0, int(n));
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        // EAGAIN keeps the rest for the write notifier; any other error drops it.
        if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK)
            outQueue.clear(); // the line is gone: what was said is lost
        break;
    }
    writeNotifier->setEnabled(!outQueue.isEmpty());
}

void SimPty::discardUnread()
{
    outQueue.clear();
    // TCIFLUSH on the held station side discards downlink bytes written but not yet read there.
    if (keepFd >= 0)
        tcflush(keepFd, TCIFLUSH);
    if (writeNotifier)
        writeNotifier->setEnabled(false);
}
