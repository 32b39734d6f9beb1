// The data-server protocol as plain functions: the station's hello, the
// acknowledgement test, the file start record and the stored-line escape; and
// the reference server's splitting of the stream it receives.

#include "base/globalconfiguration.h"
#include "flightdata/dataserverprotocol.h"
#include "link/framecodec.h"
#include "sim/dataserver/dataserverstream.h"
#include "tests/support/temphome.h"

#include <QtTest>

// QFETCH of the QList<Kind> column needs the enum known to the meta-type system; without this
// declaration the serverStream rows could not be stored or fetched.
Q_DECLARE_METATYPE(DataServerStream::Item::Kind)

class TestDataServerProtocol : public QObject
{
    Q_OBJECT

private slots:
    void serverHello();
    void acknowledgement_data();
    void acknowledgement();
    void fileStartRecord();
    void storedLineRoundTrip_data();
    void storedLineRoundTrip();
    void serverStream_data();
    void serverStream();
    void serverAddress_data();
    void serverAddress();
};

void TestDataServerProtocol::serverHello()
{
    // The hello is pinned byte for byte (fourteen bytes), so any change in how it is built shows
    // up here.
    QCOMPARE(dataserverprotocol::ServerHello().toHex(' '),
             QByteArray("ff ff ff ff ff ff ff ff ff ff ff ff 31 83"));
    // The reference server builds its hello apart from the station's protocol code; both must give
    // the same bytes.
    QCOMPARE(DataServerStream::HelloBytes(), dataserverprotocol::ServerHello());
}

void TestDataServerProtocol::acknowledgement_data()
{
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("exact") << QByteArray("!?(RDZ)@&") << true;
    // The length is given because the char-pointer constructor stops at the first NUL: 9 text
    // bytes, the NUL and 4 junk bytes make 14. The row expects only the text before the NUL to
    // count.
    QTest::newRow("NUL ends the text") << QByteArray("!?(RDZ)@&\0junk", 14) << true;
    // The match is exact: a change of case, a trailing newline, a prefix or an empty reply all
    // fail.
    QTest::newRow("lower case") << QByteArray("!?(rdz)@&") << false;
    QTest::newRow("trailing newline") << QByteArray("!?(RDZ)@&\n") << false;
    QTest::newRow("half of it") << QByteArray("!?(RD") << false;
    QTest::newRow("empty") << QByteArray() << false;
}

void TestDataServerProtocol::acknowledgement()
{
    QFETCH(QByteArray, reply);
    QFETCH(bool, accepted);
    QCOMPARE(dataserverprotocol::IsAcknowledgement(reply), accepted);
}

void TestDataServerProtocol::fileStartRecord()
{
    // An eight-byte record for the given time in seconds; serverStream feeds the same record to
    // the parser and reads that time back.
    QCOMPARE(dataserverprotocol::FileStartRecord(1700000000u).toHex(' '),
             QByteArray("80 80 00 f1 53 65 80 80"));
}

void TestDataServerProtocol::storedLineRoundTrip_data()
{
    QTest::addColumn<QByteArray>("frame");
    QTest::addColumn<bool>("plain"); // stored as it is, as the older stations did
    // The payload holds 0x0a, so the built frame carries a line feed that a plain stored line
    // would split in two.
    const QByteArray frame =
        framecodec::buildDownlinkFrame(0x41, QByteArray::fromHex("0102030405060708090a0b0c"));
    QTest::newRow("line feed inside") << frame << false;
    QTest::newRow("ordinary frame") << framecodec::buildDownlinkFrame(0x42, QByteArray(18, 'A')) << true;
    // The rows from here on are raw bytes rather than built frames; among them a frame stays plain
    // only with no white space at either end and no leading 0x1B, while white space in the middle
    // is kept as it is.
    QTest::newRow("ends with a space") << QByteArray("\xEB\x90xyz ") << false;
    QTest::newRow("ends with CR") << QByteArray("\xEB\x90xyz\r") << false;
    QTest::newRow("starts with a tab") << QByteArray("\tabc") << false;
    // The literal is split so the hex escape ends after 1B; written as one, \x1Babc would be read
    // as a single longer escape.
    QTest::newRow("starts with the escape byte") << QByteArray("\x1B"
                                                               "abc")
                                                 << false;
    QTest::newRow("white space only inside") << QByteArray("\xEB\x90 \t\r\x0B\x0C\x90") << true;
}

void TestDataServerProtocol::storedLineRoundTrip()
{
    QFETCH(QByteArray, frame);
    QFETCH(bool, plain);
    // Whatever StoredLine chooses, the result is one line whose only line feed is its last byte,
    // and UploadMessage turns it back into the exact frame.
    const QByteArray line = dataserverprotocol::StoredLine(frame);
    QVERIFY(line.endsWith('\n'));
    QCOMPARE(line.count('\n'), 1);
    // A plain row is stored as the frame plus a newline; every other row must come out different
    // from that.
    QCOMPARE(line == frame + '\n', plain);
    QCOMPARE(dataserverprotocol::UploadMessage(line), frame);
}

void TestDataServerProtocol::serverStream_data()
{
    QTest::addColumn<QByteArray>("stream");
    QTest::addColumn<QList<DataServerStream::Item::Kind>>("kinds");
    QTest::addColumn<QList<bool>>("crcOk");
    using K = DataServerStream::Item::Kind;
    const QByteArray hello = dataserverprotocol::ServerHello();
    // The payload holds bytes that also appear in the hello and the start record; the expected
    // kinds show they stay inside the one Frame item.
    const QByteArray a = framecodec::buildDownlinkFrame(0x41, QByteArray::fromHex("0aeb90ff80800a"));
    QByteArray bad = framecodec::buildDownlinkFrame(0x43, QByteArray(14, '\x01'));
    // One byte is changed after the frame is built, so the parser still splits it out as a Frame
    // but reports crcOk false.
    bad[9] = 0x02;
    const QByteArray start = dataserverprotocol::FileStartRecord(1700000000u);
    // In every row only frames report a good CRC; hello and start-record items carry false.
    QTest::newRow("hello then frames")
        << hello + a + bad << QList<K>{K::Hello, K::Frame, K::Frame} << QList<bool>{false, true, false};
    QTest::newRow("upload") << hello + start + a + start + a
                            << QList<K>{K::Hello, K::StartRecord, K::Frame, K::StartRecord, K::Frame}
                            << QList<bool>{false, false, true, false, true};
    // Bytes that fit no item come out as Junk: the leading xyz and the two bytes between the
    // frames.
    QTest::newRow("junk between") << QByteArray("xyz") + a + QByteArray("\xFF\x01", 2) + a
                                  << QList<K>{K::Junk, K::Frame, K::Junk, K::Frame}
                                  << QList<bool>{false, true, false, true};
}

void TestDataServerProtocol::serverStream()
{
    QFETCH(QByteArray, stream);
    QFETCH(QList<DataServerStream::Item::Kind>, kinds);
    QFETCH(QList<bool>, crcOk);
    // Whole, in 7-byte pieces and byte by byte: the same messages each time.
    for (int piece : {int(stream.size()), 7, 1}) {
        DataServerStream parser;
        QList<DataServerStream::Item> items;
        for (int i = 0; i < stream.size(); i += piece)
            items += parser.Feed(stream.mid(i, piece));
        QByteArray joined;
        QList<DataServerStream::Item::Kind> gotKinds;
        QList<bool> gotCrc;
        for (const auto &item : items) {
            joined += item.bytes;
            gotKinds << item.kind;
            gotCrc << item.crcOk;
        }
        // Junk may be reported in pieces when it arrives in pieces; fold it.
        for (int i = gotKinds.size() - 1; i > 0; --i) {
            if (gotKinds[i] == DataServerStream::Item::Junk &&
                gotKinds[i - 1] == DataServerStream::Item::Junk) {
                gotKinds.removeAt(i);
                gotCrc.removeAt(i);
            }
        }
        QCOMPARE(gotKinds, kinds);
        QCOMPARE(gotCrc, crcOk);
        // Joining every item's bytes gives the stream back, so no byte is dropped or reported
        // twice, junk included.
        QCOMPARE(joined, stream);
        // Nothing may stay buffered once a whole stream has been fed.
        QCOMPARE(parser.Pending(), 0);
    }
    DataServerStream parser;
    // A start record fed alone yields one item carrying the time it was built with.
    const auto items = parser.Feed(dataserverprotocol::FileStartRecord(1700000000u));
    QCOMPARE(items.size(), 1);
    QCOMPARE(items.first().start, 1700000000u);
}

void TestDataServerProtocol::serverAddress_data()
{
    QTest::addColumn<QString>("option");
    QTest::addColumn<QString>("configured");
    QTest::addColumn<QString>("address");
    // The rows fix the order: the command line over the configuration, loopback when neither is
    // set.
    QTest::newRow("nothing set: loopback") << ""
                                           << ""
                                           << "127.0.0.1";
    QTest::newRow("configuration") << ""
                                   << "192.168.1.20"
                                   << "192.168.1.20";
    QTest::newRow("command line wins") << "10.0.0.5"
                                       << "192.168.1.20"
                                       << "10.0.0.5";
}

void TestDataServerProtocol::serverAddress()
{
    QFETCH(QString, option);
    QFETCH(QString, configured);
    QFETCH(QString, address);
    // Each row gets its own home and configuration, so the address written by one row is gone in
    // the next.
    TempHome home;
    InitGlobalConfiguration();
    if (!configured.isEmpty())
        WriteConfigValue(ConfigFilePath(), "DataServer/Address", configured);
    dataserverprotocol::SetCommandLineAddress(option);
    QCOMPARE(dataserverprotocol::ServerAddress(), address);
    // The command-line address is process-wide state; clearing it keeps it from reaching later
    // rows.
    dataserverprotocol::SetCommandLineAddress(QString());
}

QTEST_GUILESS_MAIN(TestDataServerProtocol)
#include "tst_dataserverprotocol.moc"
