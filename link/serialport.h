#pragma once

#include <QByteArray>
#include <QList>
#include <QSerialPort>
#include <QString>
#include <QStringList>

#include <functional>

class QTimerEvent;

// The byte transport to the flight controller's radio: finds the radio by its
// USB identity, opens it with the fixed line parameters, hands every received
// chunk on and writes the frames it is given. Knows nothing of frames.
// Lives on the GUI thread.
class SerialPort : public QSerialPort
{
    Q_OBJECT

public:
    // One enumerated port as the scan sees it.
    struct PortDescription
    {
        QString portName;
        bool hasIdentity = false; // USB vendor and product identifiers known
        quint16 vendorIdentifier = 0;
        quint16 productIdentifier = 0;
    };
    using PortLister = std::function<QList<PortDescription>()>;

    static constexpr quint16 kVendorId = 0x0483;
    static constexpr quint16 kProductId = 0x5740;
    static constexpr int kScanIntervalMs = 1000;

    explicit SerialPort(QObject *parent = nullptr);

    // Replaces the enumeration of the system's ports (tests feed their own).
    void setPortLister(PortLister lister);

    // Devices every scan offers after the USB-matched radios, in this order and
    // without an identity check: the --port devices and the simulated
    // aircraft's terminal. Set by the program's entry point (or a test), read
    // by every port's scan; GUI thread only.
    static void setExtraPorts(const QStringList &names);
    static QStringList extraPorts();
    static QList<PortDescription> systemPorts();

    void configurePort(const QString &name);
    bool openPort();
    void closePort();
    int scanPorts();
    QStringList portNames() const { return matchedPortNames; }
    void restartPortScan();

    bool isPortOpen() const { return isOpenFlag; }
    bool isScanning() const { return scanTimerRunning; }

signals:
    void SignalReadAll(QByteArray data);
    void SignalSerialPortError();
    void SignalUpdatePortList(uint8_t num);

public slots:
    void SlotWriteData(QByteArray data);
    void SlothandleError(QSerialPort::SerialPortError error);
    void readData();

protected:
    void timerEvent(QTimerEvent *event) override;

private:
    void startScanTimer();

    bool isOpenFlag = false;
    QList<PortDescription> portInfos;
    QStringList matchedPortNames; // the names offered to the connect cycle, in order
    int scanTimerId = 0;
    bool scanTimerRunning = false;
    PortLister lister;
};
