#include "link/serialport.h"

#include "link/linklog.h"

#include <QSerialPortInfo>
#include <QTimerEvent>

namespace {
QStringList &ExtraPortNames()
{
    static QStringList names;
    return names;
}
} // namespace

void SerialPort::setExtraPorts(const QStringList &names)
{
    ExtraPortNames() = names;
}

QStringList SerialPort::extraPorts()
{
    return ExtraPortNames();
}

SerialPort::SerialPort(QObject *parent) : QSerialPort(parent), lister(&SerialPort::systemPorts)
{
    // The port count travels as uint8_t, also through queued connections.
    qRegisterMetaType<uint8_t>("uint8_t");
    clearError();
    startScanTimer();
    connect(this, &QSerialPort::errorOccurred, this, &SerialPort::SlothandleError);
    connect(this, &QIODevice::readyRead, this, &SerialPort::readData);
}

void SerialPort::setPortLister(PortLister newLister)
{
    lister = newLister ? std::move(newLister) : PortLister(&SerialPort::systemPorts);
}

QList<SerialPort::PortDescription> SerialPort::systemPorts()
{
    QList<PortDescription> ports;
    const QList<QSerialPortInfo> infos = QSerialPortInfo::availablePorts();
    for (const QSerialPortInfo &info : infos) {
        PortDescription port;
        port.portName = info.portName();
        port.hasIdentity = info.hasVendorIdentifier() && info.hasProductIdentifier();
        port.vendorIdentifier = info.vendorIdentifier();
        port.productIdentifier = info.productIdentifier();
        ports.append(port);
    }
    return ports;
}

void SerialPort::configurePort(const QString &name)
{
    setPortName(name);
    setBaudRate(QSerialPort::Baud115200, QSerialPort::AllDirections);
    setDataBits(QSerialPort::Data8);
    setParity(QSerialPort::NoParity);
    setStopBits(QSerialPort::OneStop);
    setFlowControl(QSerialPort::NoFlowControl);
}

bool SerialPort::openPort()
{
    if (!isOpen())
        open(QIODevice::ReadWrite);
    isOpenFlag = isOpen();
    return isOpenFlag;
}

void SerialPort::closePort()
{
    if (isOpen())
        close();
}

int SerialPort::scanPorts()
{
    matchedPortNames.clear();
    portInfos = lister();
    int count = 0;
    for (const PortDescription &port : qAsConst(portInfos)) {
        if (port.hasIdentity && port.vendorIdentifier == kVendorId && port.productIdentifier == kProductId) {
            matchedPortNames.append(port.portName);
            ++count;
        }
    }
    // Devices named on the command line come after the radios found by their
    // identity; they are taken as they are (a simulator's pseudo-terminal has
    // no USB identity).
    for (const QString &name : qAsConst(ExtraPortNames())) {
        matchedPortNames.append(name);
        ++count;
    }
    const uint8_t num = uint8_t(count);
    if (num != 0)
        emit SignalUpdatePortList(num);
    return num;
}

void SerialPort::restartPortScan()
{
    startScanTimer();
}

void SerialPort::startScanTimer()
{
    // One scan timer at a time: a restart while a scan is still running would
    // otherwise leave a timer behind that nobody can stop.
    if (scanTimerRunning)
        killTimer(scanTimerId);
    scanTimerId = startTimer(kScanIntervalMs, Qt::CoarseTimer);
    scanTimerRunning = scanTimerId != 0;
}

void SerialPort::timerEvent(QTimerEvent *event)
{
    if (event->timerId() != scanTimerId) {
        QSerialPort::timerEvent(event);
        return;
    }
    if (scanPorts() > 0) {
        killTimer(scanTimerId); // the identifier stays stored
        scanTimerRunning = false;
    }
}

void SerialPort::SlotWriteData(QByteArray data)
{
    if (isOpenFlag && isOpen())
        write(data);
}

void SerialPort::SlothandleError(QSerialPort::SerialPortError error)
{
    if (error == QSerialPort::NoError || !isOpenFlag)
        return;
    emit SignalSerialPortError();
    startScanTimer();
    qCDebug(lcLink) << "SerialPortError :" << errorString();
    qCDebug(lcLink) << "Serial number:" << int(error);
    // Cleared last: a burst of errors from one failure is reported once.
    isOpenFlag = false;
}

void SerialPort::readData()
{
    const QByteArray data = readAll();
    if (!data.isEmpty())
        emit SignalReadAll(data);
}
