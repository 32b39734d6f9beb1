#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>

class QSocketNotifier;

// A pseudo-terminal pair standing in for the aircraft's radio: the station
// opens the slave like any serial device (slaveName()), and the test plays the
// aircraft on the master side. Bytes the station writes are collected as they
// arrive (the event loop must run: wait with QTRY_* or QSignalSpy::wait).
class PtyPair : public QObject
{
    Q_OBJECT

public:
    explicit PtyPair(QObject *parent = nullptr);
    ~PtyPair() override;

    bool isValid() const { return masterFd >= 0; }
    QString slaveName() const { return slave; }

    // Writes to the station; false when the master is closed or the write fails.
    bool write(const QByteArray &bytes);

    // Everything the station has written so far, and the same split into
    // uplink frames (by their length byte: 12 bytes plus the payload). A
    // trailing partial frame stays in received() only.
    QByteArray received() const { return buffer; }
    QList<QByteArray> uplinkFrames() const;
    void clearReceived() { buffer.clear(); }

    // Unplugs the radio: the station's next read on the slave fails.
    void closeMaster();

signals:
    void bytesReceived();

private:
    void readMaster();

    int masterFd = -1;
    int slaveFd = -1; // held open so the pair outlives the station closing its side
    QString slave;
    QByteArray buffer;
    QSocketNotifier *notifier = nullptr;
};
