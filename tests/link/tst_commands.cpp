/*
 * Checks each uplink command SerialLink builds and how it handles the aircraft's reply to it.
 * Data-driven rows name an operation, the frame it must send, and the reply id and sub-code it
 * must then await. Other tests feed downlink frames through dispatchFrame, then compare the
 * signals LinkSignalLog records and the state linkState() reports. Every test builds its own
 * SerialLink, so nothing carries over between rows. The one test that waits for a timer resend
 * accepts the handshake first.
 */
#include "linksignallog.h"

#include "link/seriallink.h"

#include <QSignalSpy>
#include <QtTest>

#include <functional>

class TestCommands : public QObject
{
    Q_OBJECT

private slots:
    void operations_data();
    void operations();
    void stopFrameBytes();
    void clickFlyTruncates_data();
    void clickFlyTruncates();
    void instructionReplies_data();
    void instructionReplies();
    void crcErrorKeepsResending();
    void quickFlyReplies_data();
    void quickFlyReplies();
    void motorTestReply();
};

// Each row gives the operation, the frame id and hex payload it must send, the sub-code the link
// then awaits, and whether resending is enabled. In every 0xC3 row the sub-code is the first
// payload byte and a zero byte follows it. The motor test (0xC2) is the one row sent without
// resend.
void TestCommands::operations_data()
{
    QTest::addColumn<Operation>("op");
    QTest::addColumn<int>("id");
    QTest::addColumn<QByteArray>("payload");
    QTest::addColumn<int>("sub");
    QTest::addColumn<bool>("resend");

    QTest::newRow("sendOneKeyFly") << Operation([](SerialLink &l) { l.sendOneKeyFly(); }) << 0xC3
                                   << QByteArray("0000") << 0 << true;
    QTest::newRow("sendOneKeyReturn")
        << Operation([](SerialLink &l) { l.sendOneKeyReturn(); }) << 0xC3 << QByteArray("0100") << 1 << true;
    QTest::newRow("sendOneKeyLand") << Operation([](SerialLink &l) { l.sendOneKeyLand(); }) << 0xC3
                                    << QByteArray("0200") << 2 << true;
    QTest::newRow("sendWayPiontFly") << Operation([](SerialLink &l) { l.sendWayPiontFly(); }) << 0xC3
                                     << QByteArray("0300") << 3 << true;
    QTest::newRow("sendStop") << Operation([](SerialLink &l) { l.sendStop(); }) << 0xC3 << QByteArray("0400")
                              << 4 << true;
    QTest::newRow("sendContinue") << Operation([](SerialLink &l) { l.sendContinue(); }) << 0xC3
                                  << QByteArray("0500") << 5 << true;
    QTest::newRow("sendJump") << Operation([](SerialLink &l) { l.sendJump(); }) << 0xC3 << QByteArray("0600")
                              << 6 << true;
    QTest::newRow("sendCancel") << Operation([](SerialLink &l) { l.sendCancel(); }) << 0xC3
                                << QByteArray("0700") << 7 << true;
    QTest::newRow("sendCommand(8) mode")
        << Operation([](SerialLink &l) { l.sendCommand(8); }) << 0xC3 << QByteArray("0800") << 8 << true;
    // Only the low byte of the argument reaches the wire: 0x1205 is sent and awaited as 5.
    QTest::newRow("sendCommand low byte")
        << Operation([](SerialLink &l) { l.sendCommand(0x1205); }) << 0xC3 << QByteArray("0500") << 5 << true;
    // 1.0 and -2.0 degrees go out as 10000000 and -20000000, that is degrees times 10^7 as
    // clickFlyTruncates shows, in an 8-byte payload with longitude first.
    QTest::newRow("sendClickFly") << Operation([](SerialLink &l) { l.sendClickFly(1.0, -2.0); }) << 0xC4
                                  << QByteArray("8096980000D3CEFE") << 0 << true;
    QTest::newRow("sendMotorTest once")
        << Operation([](SerialLink &l) { l.sendMotorTest(); }) << 0xC2 << QByteArray("0F") << 0 << false;
}

// A fresh link for each row, so the awaited id and the resend state start clear and the spies see
// only this operation.
void TestCommands::operations()
{
    QFETCH(Operation, op);
    QFETCH(int, id);
    QFETCH(QByteArray, payload);
    QFETCH(int, sub);
    QFETCH(bool, resend);

    SerialLink link;
    VerifyOperation(link, op, id, payload, sub, resend);
}

// Checks the framing byte by byte: 0xEB 0x90, four 0xFF bytes, id 0xC3, length 2, then payload 04
// 00. The CRC fills bytes 10 and 11, so the CRC over the first 12 bytes comes out 0. The literal
// "QZ" ends the frame, giving 10 + 2 + 2 = 14 bytes.
void TestCommands::stopFrameBytes()
{
    SerialLink link;
    QSignalSpy sent(&link, &SerialLink::SignalSendData);
    link.sendStop();
    const QByteArray frame = sent.at(0).at(0).toByteArray();
    QCOMPARE(frame.left(10), QByteArray::fromHex("EB90FFFFFFFFC3020400"));
    QCOMPARE(frame.size(), 14);
    QCOMPARE(framecodec::Crc16Modbus(frame.left(12)), quint16(0));
    QCOMPARE(frame.right(2), QByteArray("QZ"));
}

// Coordinates are scaled by 10^7 and cut toward zero, not rounded: -0.00000019 becomes -1.9 and is
// sent as -1. Values beyond the qint32 range clamp to its ends.
void TestCommands::clickFlyTruncates_data()
{
    QTest::addColumn<double>("lon");
    QTest::addColumn<double>("lat");
    QTest::addColumn<qint32>("wireLon");
    QTest::addColumn<qint32>("wireLat");
    // 118.7645218 lies just below its decimal form in binary: one less.
    QTest::newRow("below decimal form") << 118.7645218 << 32.0 << 1187645217 << 320000000;
    QTest::newRow("negative toward zero") << -118.7645218 << -0.00000019 << -1187645217 << -1;
    QTest::newRow("out of range saturates") << 300.0 << -300.0 << 2147483647 << (-2147483647 - 1);
}

void TestCommands::clickFlyTruncates()
{
    QFETCH(double, lon);
    QFETCH(double, lat);
    QFETCH(qint32, wireLon);
    QFETCH(qint32, wireLat);
    // Only the saturating row exceeds 200 in longitude, and each of its two clamped values logs a
    // warning. Declaring them also makes the row fail if either warning is missing.
    if (std::abs(lon) > 200) {
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^Lon .* does not fit"));
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^Lat .* does not fit"));
    }
    SerialLink link;
    QSignalSpy sent(&link, &SerialLink::SignalSendData);
    link.sendClickFly(lon, lat);
    // The two trailing bytes are cut off before payloadOf reads the frame.
    const QByteArray payload = SerialLink::payloadOf(sent.at(0).at(0).toByteArray().chopped(2));
    QCOMPARE(payload.size(), 8);
    QCOMPARE(wirebytes::read<qint32>(payload, 0), wireLon); // longitude first
    QCOMPARE(wirebytes::read<qint32>(payload, 4), wireLat);
}

// A reply payload is the instruction byte followed by the reply byte. A reply naming the awaited
// instruction clears the pending frame whatever its reply value. A reply naming another
// instruction still raises InstructReply, but the pending command and its resends stay in place.
// Bytes are read signed, so 0xFF and 0xFE report -1 and -2.
void TestCommands::instructionReplies_data()
{
    QTest::addColumn<Operation>("pending");
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<QString>("signal");
    QTest::addColumn<bool>("stillResending");

    const Operation land([](SerialLink &l) { l.sendOneKeyLand(); });
    QTest::newRow("matching reply clears") << land << QByteArray("0200") << "InstructReply(2,0)" << false;
    QTest::newRow("refusal of the awaited command clears")
        << land << QByteArray("0202") << "InstructReply(2,2)" << false;
    QTest::newRow("reply for another instruction is shown, land still pending")
        << land << QByteArray("0301") << "InstructReply(3,1)" << true;
    QTest::newRow("signed bytes") << Operation([](SerialLink &l) { l.sendCommand(0xFF); })
                                  << QByteArray("FFFE") << "InstructReply(-1,-2)" << false;
}

void TestCommands::instructionReplies()
{
    QFETCH(Operation, pending);
    QFETCH(QByteArray, reply);
    QFETCH(QString, signal);
    QFETCH(bool, stillResending);

    SerialLink link;
    pending(link);
    // Kept to check that a command still pending keeps exactly the frame it sent.
    const QByteArray frame = link.linkState().lastFrame;
    // Attached after the command, so the log holds only what the reply causes.
    LinkSignalLog log(&link);
    link.dispatchFrame(Downlink(0xC3, reply));
    QCOMPARE(log.lines, QStringList{signal});
    const SerialLink::LinkState state = link.linkState();
    QCOMPARE(state.resendEnabled, stillResending);
    QCOMPARE(state.lastFrame, stillResending ? frame : QByteArray());
}

// The link treats a 0xC3 reply with payload 04 as a CRC error. It raises no signal and leaves the
// command pending, so the timer sends the same frame again.
void TestCommands::crcErrorKeepsResending()
{
    SerialLink link;
    Handshake(link);
    QSignalSpy sent(&link, &SerialLink::SignalSendData);
    link.sendOneKeyReturn();
    // takeFirst empties the spy, so the wait below counts only the resend.
    const QByteArray frame = sent.takeFirst().at(0).toByteArray();
    LinkSignalLog log(&link);
    QTest::ignoreMessage(QtDebugMsg, "FCC CRC check error!");
    link.dispatchFrame(Downlink(0xC3, "04"));
    QCOMPARE(log.lines, QStringList());
    QVERIFY(link.linkState().resendEnabled);
    // The resend timer repeats the command.
    QVERIFY(sent.wait(2000));
    QCOMPARE(sent.takeFirst().at(0).toByteArray(), frame);
}

// Reply codes 0 to 2 to a click fly each add an explanatory text through SignalReplyUAV after
// Reply; code 3 adds none.
void TestCommands::quickFlyReplies_data()
{
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<QStringList>("signals_");
    QTest::newRow("0") << QByteArray("00")
                       << QStringList{"Reply(0)",
                                      "ReplyUAV(If the motor does not start, please start the motor and push "
                                      "the throttle to the middle point!)"};
    QTest::newRow("1") << QByteArray("01")
                       << QStringList{"Reply(1)",
                                      "ReplyUAV(Please make sure the UAV has taken off and under GPS mode.)"};
    QTest::newRow("2") << QByteArray("02")
                       << QStringList{"Reply(2)", "ReplyUAV(Please reupload the target point!)"};
    QTest::newRow("3: no text") << QByteArray("03") << QStringList{"Reply(3)"};
}

void TestCommands::quickFlyReplies()
{
    QFETCH(QByteArray, reply);
    QFETCH(QStringList, signals_);
    SerialLink link;
    // A click fly is made pending so the 0xC4 reply has a command to answer. Resending stops after
    // any of these replies.
    link.sendClickFly(118.0, 32.0);
    LinkSignalLog log(&link);
    link.dispatchFrame(Downlink(0xC4, reply));
    QCOMPARE(log.lines, signals_);
    QVERIFY(!link.linkState().resendEnabled);
}

// A motor-test reply is reported through SignalReply as a signed byte, so 0xFF gives -1. It also
// clears the stored frame.
void TestCommands::motorTestReply()
{
    SerialLink link;
    link.sendMotorTest();
    LinkSignalLog log(&link);
    link.dispatchFrame(Downlink(0xC2, "FF"));
    QCOMPARE(log.lines, QStringList{"Reply(-1)"});
    QVERIFY(link.linkState().lastFrame.isEmpty());
}

QTEST_GUILESS_MAIN(TestCommands)
#include "tst_commands.moc"
