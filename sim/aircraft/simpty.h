#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>

class QSocketNotifier;
class QTimer;

// The aircraft's end of the serial line: a pseudo-terminal it creates (the
// station opens the other side by its device path) or an existing terminal
// device. Raw mode, non-blocking, serviced from the event loop.
//
// A pseudo-terminal keeps its own handle on the station's side open, so a
// station that closes and reopens the port never leaves the line hung up.
// What cannot be written because nobody reads is kept up to a bound and then
// dropped, as a radio talks into the void.
class SimPty : public QObject
{
    Q_OBJECT

public:
    explicit SimPty(QObject *parent = nullptr);
    ~SimPty() override;

    bool openPty(QString *error);
    bool openDevice(const QString &path, QString *error);
    // The path the station opens.
    QString devicePath() const { return path; }

    // Throws away downlink bytes the station has not read yet.
    void discardUnread();

public slots:
    void write(const QByteArray &bytes);

signals:
    void received(const QByteArray &bytes);

private:
    bool setUp(int fd, QString *error);
    void readReady();
    void flush();

    int ioFd = -1;   // what this side reads and writes
    int keepFd = -1; // the station's side, held open (pseudo-terminal only)
    QString path;
    QByteArray outQueue;
    QSocketNotifier *readNotifier = nullptr;
    QSocketNotifier *writeNotifier = nullptr;
    QTimer *retryTimer = nullptr; // a hung-up device is polled, not spun on
};
