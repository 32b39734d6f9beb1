#pragma once

#include <QObject>
#include <QProcess>
#include <QString>
#include <QStringList>

// The simulated aircraft behind --simulate: `ferra-sim --pty` started from
// beside this executable as a child process. Its first line of output is the
// pseudo-terminal's device path, which is offered as one more port (appended to
// SerialPort::extraPorts()) for the port scan to find. The child is
// stopped when this object goes, and stops itself if the station dies without
// cleaning up, so it never outlives the station.
class SimulatedAircraft : public QObject
{
    Q_OBJECT

public:
    explicit SimulatedAircraft(QObject *parent = nullptr);
    ~SimulatedAircraft() override;

    // Starts the child; `extraArguments` go after --pty. The answer comes as
    // ready() or failed(), never by waiting here.
    void start(const QStringList &extraArguments = {});
    void stop();

    QString devicePath() const { return device; }
    qint64 processId() const { return process.processId(); }

signals:
    void ready(const QString &devicePath);
    void failed(const QString &reason);

private:
    void readOutput();
    void finished(int exitCode, QProcess::ExitStatus status);

    QProcess process;
    QByteArray firstLine;
    QString device;
};
