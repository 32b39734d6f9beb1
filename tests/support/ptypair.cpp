/*
 * Opens a raw pseudo-terminal pair and keeps the master non-blocking. A socket notifier on the
 * master drains all readable bytes into a buffer and emits bytesReceived once per batch. write
 * pushes a whole buffer to the station, and uplinkFrames splits the buffer by each frame's length
 * byte.
 */
#include "tests/support/ptypair.h"

#include <QSocketNotifier>

#include <cerrno>
#include <fcntl.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

PtyPair::PtyPair(QObject *parent) : QObject(parent)
{
    char name[256] = {};
    termios raw = {};
    cfmakeraw(&raw);
    // On failure both descriptors become -1, so isValid is false and slaveName stays empty.
    if (openpty(&masterFd, &slaveFd, name, &raw, nullptr) != 0) {
        masterFd = slaveFd = -1;
        return;
    }
    slave = QString::fromLocal8Bit(name);
    // Non-blocking, so the read loop in readMaster ends on EAGAIN instead of blocking the event
    // loop.
    fcntl(masterFd, F_SETFL, fcntl(masterFd, F_GETFL) | O_NONBLOCK);
    notifier = new QSocketNotifier(masterFd, QSocketNotifier::Read, this);
    connect(notifier, &QSocketNotifier::activated, this, &PtyPair::readMaster);
}

PtyPair::~PtyPair()
{
    closeMaster();
    if (slaveFd >= 0)
        ::close(slaveFd);
}

bool PtyPair::write(const QByteArray &bytes)
{
    if (masterFd < 0)
        return false;
    qint64 done = 0;
    while (done < bytes.size()) {
        // A short write leaves the rest to the next pass, and EINTR simply retries. A zero or
        // error result gives up with false.
        const ssize_t n = ::write(masterFd, bytes.constData() + done, size_t(bytes.size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += n;
    }
    return true;
}

QList<QByteArray> PtyPair::uplinkFrames() const
{
    QList<QByteArray> frames;
    int pos = 0;
    while (pos + 8 <= buffer.size()) {
        // The length byte sits at offset 7. For example, a length of 23 makes a 35-byte frame.
        const int size = 12 + quint8(buffer.at(pos + 7));
        if (pos + size > buffer.size())
            break;
        frames.append(buffer.mid(pos, size));
        pos += size;
    }
    return frames;
}

void PtyPair::closeMaster()
{
    if (masterFd < 0)
        return;
    // The notifier goes first so it never watches a closed descriptor.
    delete notifier;
    notifier = nullptr;
    ::close(masterFd);
    masterFd = -1;
}

void PtyPair::readMaster()
{
    char chunk[4096];
    bool any = false;
    for (;;) {
        const ssize_t n = ::read(masterFd, chunk, sizeof chunk);
        if (n > 0) {
            buffer.append(chunk, int(n));
            any = true;
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        break; // EAGAIN: drained; EIO: no slave open right now
    }
    if (any)
        emit bytesReceived();
}
