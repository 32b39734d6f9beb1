#pragma once

#include "link/framecodec.h"
#include "link/seriallink.h"

#include <QObject>
#include <QSignalSpy>
#include <QStringList>
#include <QtTest>

#include <functional>

// Records the link's announcement signals in the order they are emitted, one
// readable line each, so a test can compare a whole sequence at once.
// (SignalSendData and SignalResendEnable are left to QSignalSpy.)
class LinkSignalLog : public QObject
{
public:
    QStringList lines;

    explicit LinkSignalLog(SerialLink *link)
    {
        auto add = [this](const QString &line) { lines << line; };
        connect(link, &SerialLink::SignalHandShaked, this,
                [add](bool ok) { add(QString("HandShaked(%1)").arg(ok)); });
        connect(link, &SerialLink::SignalReturnInfo, this,
                [add](int c, const QString &info) { add(QString("ReturnInfo(%1,%2)").arg(c).arg(info)); });
        connect(link, &SerialLink::SignalInstructReply, this,
                [add](int i, int r) { add(QString("InstructReply(%1,%2)").arg(i).arg(r)); });
        connect(link, &SerialLink::SignalUploadWPPathReply, this,
                [add](int t, int k) { add(QString("UploadReply(%1,%2)").arg(t).arg(k)); });
        connect(link, &SerialLink::SignalReply, this, [add](int a) { add(QString("Reply(%1)").arg(a)); });
        connect(link, &SerialLink::SignalFlightStatus, this,
                [add](const QString &m, const QString &s) { add(QString("Status(%1,%2)").arg(m, s)); });
        connect(link, &SerialLink::SignalFlightStatusValue, this,
                [add](int m, int s) { add(QString("StatusValue(%1,%2)").arg(m).arg(s)); });
        connect(link, &SerialLink::SignalFlightNextWayPoint, this,
                [add](int n) { add(QString("NextWP(%1)").arg(n)); });
        connect(link, &SerialLink::SignalReplyUAV, this,
                [add](const QString &s) { add("ReplyUAV(" + s + ")"); });
        connect(link, &SerialLink::SignalTlmtrData, this, [add](const QByteArray &) { add("TlmtrData"); });
        connect(link, &SerialLink::SignalWaterPumpSwitch, this,
                [add](bool on) { add(QString("Pump(%1)").arg(on ? "true" : "false")); });
        connect(link, &SerialLink::SignalTlmtrData_Pri_41_Downloaded, this, [add] { add("Pri_41"); });
        connect(link, &SerialLink::SignalTlmtrData_Pos_42_Downloaded, this, [add] { add("Pos_42"); });
        connect(link, &SerialLink::SignalTlmtrData_Sta_43_Downloaded, this, [add] { add("Sta_43"); });
        connect(link, &SerialLink::SignalTlmtrData_GPS_44_Downloaded, this, [add] { add("GPS_44"); });
        connect(link, &SerialLink::SignalTlmtrData_Mcu_45_Downloaded, this, [add] { add("Mcu_45"); });
        connect(link, &SerialLink::SignalTlmtrData_Con_46_Downloaded, this, [add] { add("Con_46"); });
        connect(link, &SerialLink::SignalTlmtrData_Mot_47_Downloaded, this, [add] { add("Mot_47"); });
        connect(link, &SerialLink::SignalTlmtrData_Oth_48_Downloaded, this, [add] { add("Oth_48"); });
    }
};

// A downlink frame from a hex payload ("05 01" or "0501").
inline QByteArray Downlink(quint8 id, const QByteArray &hexPayload)
{
    return framecodec::buildDownlinkFrame(id, QByteArray::fromHex(hexPayload));
}

// Accepts the handshake as the aircraft would, so resends go out.
inline void Handshake(SerialLink &link)
{
    link.dispatchFrame(Downlink(0xC1, "00"));
}

// A link operation, as a cell of a data table.
using Operation = std::function<void(SerialLink &)>;
Q_DECLARE_METATYPE(Operation)

// Runs `op` on `link` and checks the one frame it sends and the reply it then
// awaits. Check QTest::currentTestFailed() after it.
inline void VerifyOperation(SerialLink &link, const Operation &op, int id, const QByteArray &hexPayload,
                            int sub, bool resend)
{
    QSignalSpy sent(&link, &SerialLink::SignalSendData);
    QSignalSpy resendSpy(&link, &SerialLink::SignalResendEnable);
    op(link);
    const QByteArray bytes = QByteArray::fromHex(hexPayload);
    QCOMPARE(sent.count(), 1);
    QCOMPARE(sent.at(0).at(0).toByteArray(), framecodec::buildFrame(quint8(id), quint8(bytes.size()), bytes));
    const SerialLink::LinkState state = link.linkState();
    QCOMPARE(int(state.expectedId), id);
    QCOMPARE(int(state.expectedSub), sub);
    QCOMPARE(state.resendEnabled, resend);
    QCOMPARE(resendSpy.count(), 1);
    QCOMPARE(resendSpy.at(0).at(0).toBool(), resend);
}
