// The serial transport: the USB identity filter and the scan timer, the line
// parameters, reading and writing over a real pseudo-terminal, and the error
// path (one signal per burst, scanning again, writes dropped).

#include "link/serialport.h"
#include "tests/support/ptypair.h"

#include <QRegularExpression>
#include <QSignalSpy>
#include <QtTest>

using Ports = QList<SerialPort::PortDescription>;

namespace {

// Builds a description that carries a USB identity; the filter keeps a port only when both vendor
// and product equal the pair the matching rows use, so changing either value drops it, as the
// "same product, other vendor" row shows.
SerialPort::PortDescription Usb(const QString &name, quint16 vendor, quint16 product)
{
    SerialPort::PortDescription port;
    port.portName = name;
    port.hasIdentity = true;
    port.vendorIdentifier = vendor;
    port.productIdentifier = product;
    return port;
}

// Builds a description with a name alone; hasIdentity keeps its default, and the filter rows
// expect such a port to be skipped like any unmatched one.
SerialPort::PortDescription Plain(const QString &name)
{
    SerialPort::PortDescription port;
    port.portName = name;
    return port;
}

// A scan over a fixed list that also counts how often it was asked.
struct FakeLister
{
    Ports ports;
    int calls = 0;
    // The returned lambda captures this, so the FakeLister must outlive the SerialPort holding it;
    // each test declares the fake before the port, and the port is destroyed first. ports is read
    // on every call, so assigning fake.ports between scans changes what the next scan sees.
    SerialPort::PortLister lister()
    {
        return [this] {
            ++calls;
            return ports;
        };
    }
};

} // namespace

// Lets QTest::addColumn and QFETCH carry the list of descriptions as a data column.
Q_DECLARE_METATYPE(Ports)

class TestSerialPort : public QObject
{
    Q_OBJECT

private slots:
    // Runs after every test function; the extra ports are set on the class rather than on one
    // object, so clearing them keeps one row's command-line devices out of later scans.
    void cleanup() { SerialPort::setExtraPorts({}); }

    void usbFilter_data()
    {
        QTest::addColumn<Ports>("ports");
        QTest::addColumn<QStringList>("commandLine");
        QTest::addColumn<QStringList>("names");

        QTest::newRow("nothing attached") << Ports{} << QStringList{} << QStringList{};
        QTest::newRow("only the radio's identity, in order")
            << Ports{Usb("ttyACM1", 0x0483, 0x5740), Usb("ttyUSB0", 0x0403, 0x6001), Plain("ttyS0"),
                     Usb("ttyACM0", 0x0483, 0x5740)}
            << QStringList{} << QStringList{"ttyACM1", "ttyACM0"};
        QTest::newRow("same product, other vendor")
            << Ports{Usb("ttyACM3", 0x1234, 0x5740), Usb("ttyACM4", 0x0483, 0x5741)} << QStringList{}
            << QStringList{};
        // Extra devices follow the USB matches in the order given and are not checked against the
        // lister, so names it never listed still appear.
        QTest::newRow("command-line devices after USB matches, unchecked")
            << Ports{Plain("ttyS0"), Usb("ttyACM0", 0x0483, 0x5740)}
            << QStringList{"/dev/pts/9", "/dev/pts/4"} << QStringList{"ttyACM0", "/dev/pts/9", "/dev/pts/4"};
    }
    void usbFilter()
    {
        QFETCH(Ports, ports);
        QFETCH(QStringList, commandLine);
        QFETCH(QStringList, names);
        SerialPort::setExtraPorts(commandLine);
        FakeLister fake{ports};
        SerialPort port;
        port.setPortLister(fake.lister());
        QSignalSpy found(&port, &SerialPort::SignalUpdatePortList);

        // scanPorts returns the number of names kept; the signal fires once, only when something
        // matched, and carries that number as a uint8_t.
        QCOMPARE(port.scanPorts(), names.size());
        QCOMPARE(port.portNames(), names);
        QCOMPARE(found.count(), names.isEmpty() ? 0 : 1);
        if (!names.isEmpty())
            QCOMPARE(found.at(0).at(0).value<uint8_t>(), uint8_t(names.size()));

        // A second scan starts afresh instead of appending.
        port.scanPorts();
        QCOMPARE(port.portNames(), names);
    }

    // With 256 matches the reported count wraps to 0, so scanPorts returns 0 and no signal is
    // emitted even though all 256 names are kept.
    void countIsReportedModulo256()
    {
        Ports many;
        for (int i = 0; i < 256; ++i)
            many.append(Usb(QString("ttyACM%1").arg(i), 0x0483, 0x5740));
        FakeLister fake{many};
        SerialPort port;
        port.setPortLister(fake.lister());
        QSignalSpy found(&port, &SerialPort::SignalUpdatePortList);
        QCOMPARE(port.scanPorts(), 0);
        QCOMPARE(port.portNames().size(), 256);
        QCOMPARE(found.count(), 0);
    }

    void scanRepeatsUntilARadioAppears()
    {
        FakeLister fake;
        SerialPort port;
        port.setPortLister(fake.lister());
        QSignalSpy found(&port, &SerialPort::SignalUpdatePortList);
        // A newly built port is already scanning on its own timer; two lister calls with no match
        // show the scan repeats until a radio appears.
        QVERIFY(port.isScanning());
        QTRY_VERIFY_WITH_TIMEOUT(fake.calls >= 2, 10000);
        QCOMPARE(found.count(), 0);
        QVERIFY(port.isScanning());

        fake.ports = {Usb("ttyACM0", 0x0483, 0x5740), Usb("ttyACM1", 0x0483, 0x5740)};
        QVERIFY(found.wait(10000));
        QCOMPARE(found.at(0).at(0).value<uint8_t>(), uint8_t(2));
        QCOMPARE(port.portNames(), (QStringList{"ttyACM0", "ttyACM1"}));
        // A scan that finds a match stops the timer.
        QVERIFY(!port.isScanning());

        // Started again on request; a restart leaves one timer running.
        fake.ports.clear();
        const int before = fake.calls;
        // Calling restartPortScan twice in a row must not stack timers; the lister still has to be
        // called again afterwards.
        port.restartPortScan();
        port.restartPortScan();
        QVERIFY(port.isScanning());
        QTRY_VERIFY_WITH_TIMEOUT(fake.calls >= before + 2, 10000);
    }

    void configuresLineParameters()
    {
        PtyPair pty;
        QVERIFY(pty.isValid());
        SerialPort port;
        port.configurePort(pty.slaveName());
        QVERIFY(!port.isOpen());                                  // configuring does not open
        QVERIFY(pty.slaveName().endsWith("/" + port.portName())); // shown without /dev/
        QCOMPARE(port.baudRate(QSerialPort::Input), 115200);
        QCOMPARE(port.baudRate(QSerialPort::Output), 115200);
        QCOMPARE(port.dataBits(), QSerialPort::Data8);
        QCOMPARE(port.parity(), QSerialPort::NoParity);
        QCOMPARE(port.stopBits(), QSerialPort::OneStop);
        QCOMPARE(port.flowControl(), QSerialPort::NoFlowControl);
    }

    void readsAndWritesOverPty()
    {
        PtyPair pty;
        QVERIFY(pty.isValid());
        SerialPort port;
        port.setPortLister([] { return Ports{}; });
        port.configurePort(pty.slaveName());

        // Nothing goes out before the port is opened.
        port.SlotWriteData("early");
        QVERIFY(port.openPort());
        QVERIFY(port.isPortOpen());
        QVERIFY(port.openPort()); // already open: still true

        QByteArray got;
        connect(&port, &SerialPort::SignalReadAll, this, [&got](const QByteArray &data) { got += data; });
        QVERIFY(pty.write("\xEB\x90 from the aircraft"));
        QTRY_COMPARE_WITH_TIMEOUT(got, QByteArray("\xEB\x90 from the aircraft"), 10000);

        port.SlotWriteData("to the aircraft");
        // "early", written before openPort, is absent from this exact comparison, which proves
        // that write was dropped.
        QTRY_COMPARE_WITH_TIMEOUT(pty.received(), QByteArray("to the aircraft"), 10000);

        // Closing keeps the flag; writes to a closed device are dropped.
        port.closePort();
        QVERIFY(!port.isOpen());
        QVERIFY(port.isPortOpen());
        port.SlotWriteData("after close");
        // Reopening lets writes through again; the received bytes show "after close" never reached
        // the device.
        QVERIFY(port.openPort());
        port.SlotWriteData("!");
        QTRY_COMPARE_WITH_TIMEOUT(pty.received(), QByteArray("to the aircraft!"), 10000);
    }

    void openFailsForMissingDevice()
    {
        SerialPort port;
        // Configuring a path that does not exist still succeeds; only openPort fails, and the flag
        // stays false.
        port.configurePort("/dev/ferra-no-such-device");
        QVERIFY(!port.openPort());
        QVERIFY(!port.isPortOpen());
    }

    void unplugGivesOneErrorAndScansAgain()
    {
        auto pty = std::make_unique<PtyPair>();
        QVERIFY(pty->isValid());
        // The single match makes scanPorts stop the timer, so isScanning after the error shows
        // that the error path restarted it.
        FakeLister fake{{Usb("ttyACM0", 0x0483, 0x5740)}};
        SerialPort port;
        port.setPortLister(fake.lister());
        QCOMPARE(port.scanPorts(), 1);
        port.configurePort(pty->slaveName());
        QVERIFY(port.openPort());
        QSignalSpy errors(&port, &SerialPort::SignalSerialPortError);

        // ignoreMessage makes the test fail if the error path stops printing these two debug
        // lines.
        QTest::ignoreMessage(QtDebugMsg, QRegularExpression("^SerialPortError : \".+\"$"));
        QTest::ignoreMessage(QtDebugMsg, QRegularExpression("^Serial number: \\d+$"));
        // Closing the master end stands in for an unplugged device; the error arrives through the
        // event loop, so the spy waits for it.
        pty->closeMaster();
        QVERIFY(errors.wait(10000));
        QVERIFY(!port.isPortOpen());
        QVERIFY(port.isScanning());
        QVERIFY(port.isOpen()); // the device itself is left for the owner to close

        // Further errors of the same failure are not reported again.
        port.SlothandleError(QSerialPort::ReadError);
        // Both later errors are swallowed because the flag is already cleared, leaving exactly one
        // signal for the whole burst.
        port.SlothandleError(QSerialPort::ResourceError);
        QCOMPARE(errors.count(), 1);
        const int before = fake.calls;
        QTRY_VERIFY_WITH_TIMEOUT(fake.calls > before, 10000);
    }

    void errorDropsWritesWhileDeviceStaysOpen()
    {
        PtyPair pty;
        QVERIFY(pty.isValid());
        SerialPort port;
        port.setPortLister([] { return Ports{}; });
        port.configurePort(pty.slaveName());
        QVERIFY(port.openPort());
        QSignalSpy errors(&port, &SerialPort::SignalSerialPortError);

        // NoError is filtered out: no signal, no debug output, and the flag stays set.
        port.SlothandleError(QSerialPort::NoError); // not an error: nothing happens
        QCOMPARE(errors.count(), 0);
        QVERIFY(port.isPortOpen());

        QTest::ignoreMessage(QtDebugMsg, QRegularExpression("^SerialPortError : \".*\"$"));
        QTest::ignoreMessage(QtDebugMsg, "Serial number: 7");
        // A real error emits the signal once and clears the flag, but the device itself stays
        // open.
        port.SlothandleError(QSerialPort::WriteError);
        QCOMPARE(errors.count(), 1);
        QVERIFY(port.isOpen());

        port.SlotWriteData("dropped");
        // openPort on a device that is already open returns true and sets the flag again, so
        // "sent" goes out while "dropped" does not.
        QVERIFY(port.openPort()); // reopening (already open) sets the flag again
        port.SlotWriteData("sent");
        QTRY_COMPARE_WITH_TIMEOUT(pty.received(), QByteArray("sent"), 10000);
    }
};

// Runs the tests with a QCoreApplication and no GUI; the event loop it provides drives the scan
// timer and the serial port's signals.
QTEST_GUILESS_MAIN(TestSerialPort)
#include "tst_serialport.moc"
