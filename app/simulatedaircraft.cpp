/*
 * Runs ferra-sim as a child process and turns its first line of standard output into a device
 * path, which is added to SerialPort's extra ports. readOutput buffers output until the first
 * newline and then emits ready once. finished emits failed only when the child ends before any
 * device was read, and a failure to start also emits failed. stop asks the child to end, kills it
 * after two seconds, and is called again from the destructor.
 */
#include "app/simulatedaircraft.h"

#include "app/applog.h"
#include "link/serialport.h"

#include <QCoreApplication>

SimulatedAircraft::SimulatedAircraft(QObject *parent) : QObject(parent)
{
    // The simulator's own messages (its seed, its errors) belong in our log.
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    connect(&process, &QProcess::readyReadStandardOutput, this, &SimulatedAircraft::readOutput);
    connect(&process, QOverload<int, QProcess::ExitStatus>::of(&QProcess::finished), this,
            &SimulatedAircraft::finished);
    connect(&process, &QProcess::errorOccurred, this, [this](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart) {
            qCWarning(lcApp) << "simulated aircraft:" << process.errorString();
            emit failed(process.errorString());
        }
    });
}

SimulatedAircraft::~SimulatedAircraft()
{
    stop();
}

void SimulatedAircraft::start(const QStringList &extraArguments)
{
    // A start while the child is starting or running does nothing.
    if (process.state() != QProcess::NotRunning)
        return;
    firstLine.clear();
    device.clear();
    process.start(QCoreApplication::applicationDirPath() + "/ferra-sim",
                  QStringList{"--pty", "--stop-with-parent"} + extraArguments);
}

void SimulatedAircraft::stop()
{
    if (process.state() == QProcess::NotRunning)
        return;
    // Only at shutdown or on request: a short wait for a clean exit, then force.
    process.terminate();
    if (!process.waitForFinished(2000)) {
        process.kill();
        process.waitForFinished(1000);
    }
}

void SimulatedAircraft::readOutput()
{
    const QByteArray got = process.readAllStandardOutput();
    // Once the device is known, later output is still read, which drains it, and then dropped.
    if (!device.isEmpty())
        return; // the simulator says nothing more that matters
    // The first line may arrive in pieces: "/dev/pt" followed by "s/3\n" accumulates to the device
    // "/dev/pts/3".
    firstLine += got;
    const int end = firstLine.indexOf('\n');
    if (end < 0)
        return;
    device = QString::fromLocal8Bit(firstLine.left(end)).trimmed();
    SerialPort::setExtraPorts(SerialPort::extraPorts() << device);
    qCDebug(lcApp) << "simulated aircraft on" << device;
    emit ready(device);
}

void SimulatedAircraft::finished(int exitCode, QProcess::ExitStatus status)
{
    // An exit after ready is not reported; only a child that never named its device counts as
    // failed.
    if (device.isEmpty()) {
        const QString reason = status == QProcess::CrashExit
                                   ? QString("ferra-sim crashed")
                                   : QString("ferra-sim exited with %1").arg(exitCode);
        qCWarning(lcApp) << "simulated aircraft:" << reason;
        emit failed(reason);
    }
}
