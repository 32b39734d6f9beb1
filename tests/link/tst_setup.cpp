/*
 * Checks the command side of SerialLink: what each send or request method puts on the wire, and
 * how each reply frame is handled. Table rows pair a call, wrapped as an Operation, with the
 * expected frame id and payload hex. Reply rows first issue a pending Operation, then dispatch a
 * reply built by Downlink. They then compare the signals recorded by LinkSignalLog, the
 * resendEnabled flag, and one stored setting. Further tests cover the firmware chunk lock-out, the
 * unanswered module-id request and resending only the last request.
 */
#include "linksignallog.h"

#include "link/seriallink.h"
#include "link/uavparams.h"

#include <QSignalSpy>
#include <QtTest>

#include <functional>

namespace {

// Wraps one SerialLink member call into an Operation, so a call with its arguments can sit in a
// QTest data column and run later against any link.
#define OP(call) Operation([](SerialLink &l) { l.call; })

// The settings a test can check, by name.
QMap<QString, qint64> ParamValues(const UavParams &p)
{
    // Flattens several multi-part settings into one number so a row can check them as
    // "name=value". Pairs use high*256+low, so gpsSetup {2,7} gives 519. Triples use
    // a*1000000+b*1000+c, so inductionDegrees {1,2,3} gives 1002003. fbwInfo 9046607 splits as
    // bytes[0]=9, word=0x1234 (4660*10) and byte7=7.
    return {{"model", p.model},
            {"gpsSetup", p.gpsSetup[0] * 256 + p.gpsSetup[1]},
            {"receiverType", p.receiverType},
            {"channelReverse", p.channelReverse},
            {"escCalibration", p.escCalibration},
            {"motorIdle", p.motorIdle},
            {"motorWheelbase", p.motorWheelbase},
            {"inductionDegrees",
             p.inductionDegrees[0] * 1000000LL + p.inductionDegrees[1] * 1000 + p.inductionDegrees[2]},
            {"lowVoltage", p.lowVoltage.first * 1000000LL + p.lowVoltage.second * 1000 + p.lowVoltage.action},
            {"runawayProtection", p.runawayProtection},
            {"fbwInfo", p.fbwInfo.bytes[0] * 1000000LL + p.fbwInfo.word * 10 + p.fbwInfo.byte7},
            {"version2", p.firmwareVersions[2]},
            {"heightLimit", p.heightLimit},
            {"returnHeight", p.returnHeight},
            {"onlineMonitoring", p.onlineMonitoring[0] * 256 + p.onlineMonitoring[1]},
            {"sprayWidth", p.sprayWidth},
            {"workSpeed", p.workSpeed},
            {"spraySpeed", p.spraySpeed},
            {"smallSpraySpeed", p.smallSpraySpeed},
            {"firmwareAckIndex", p.firmwareAckIndex}};
}

// Builds settings with distinct values so each send payload in operations_data can be traced byte
// by byte. For example, inductionDegrees[0]=0x0102 goes out low byte first as "0201", and
// heightLimit 0x01F4 goes out as "F401".
UavParams Filled()
{
    // Fields not assigned below, such as escCalibration, keep whatever UavParams gives them by
    // default.
    UavParams p;
    p.model = 3;
    p.gpsSetup[0] = 2;
    p.gpsSetup[1] = 7;
    p.receiverType = 4;
    p.channelReverse = 0x5A;
    p.motorIdle = 12;
    p.motorWheelbase = 65;
    p.inductionDegrees[0] = 0x0102;
    p.inductionDegrees[1] = 0x0304;
    p.inductionDegrees[2] = 0x0506;
    p.voltageCalibration.channel = 1;
    p.voltageCalibration.value = 0x0A0B;
    p.lowVoltage.first = 0x1122;
    p.lowVoltage.second = 0x3344;
    p.lowVoltage.action = 2;
    p.runawayProtection = 1;
    p.heightLimit = 0x01F4;
    p.returnHeight = 30;
    p.sprayWidth = 0x012C;
    p.workSpeed = 0x0032;
    p.spraySpeed = 0x40;
    p.smallSpraySpeed = 0x20;
    return p;
}

} // namespace

// Data-driven QtTest class: each *_data slot fills a table and the matching slot runs once per
// row.
class TestSetup : public QObject
{
    Q_OBJECT

private slots:
    void operations_data();
    void operations();
    void replies_data();
    void replies();
    void firmwareTransfer();
    void moduleIdRequestIsNeverAnswered();
    void onlyTheLastRequestIsResent();
};

// Each row gives the call, the expected frame id, the payload as hex text with an empty string for
// no body, and a sub value passed on to VerifyOperation.
void TestSetup::operations_data()
{
    QTest::addColumn<Operation>("op");
    QTest::addColumn<int>("id");
    QTest::addColumn<QByteArray>("payload");
    QTest::addColumn<int>("sub");

    QTest::newRow("requestUav_FbwInfomation")
        << OP(requestUav_FbwInfomation()) << 0x01 << QByteArray("") << 0;
    QTest::newRow("sendUav_UavType") << OP(sendUav_UavType()) << 0x02 << QByteArray("03") << 1;
    QTest::newRow("requestUav_UavType") << OP(requestUav_UavType()) << 0x02 << QByteArray("") << 2;
    QTest::newRow("sendUav_GpsSetup") << OP(sendUav_GpsSetup()) << 0x03 << QByteArray("0207") << 1;
    QTest::newRow("requestUav_GpsSetup") << OP(requestUav_GpsSetup()) << 0x03 << QByteArray("") << 2;
    QTest::newRow("sendUav_ReceiveType") << OP(sendUav_ReceiveType()) << 0x04 << QByteArray("04") << 1;
    QTest::newRow("requestUav_ReceiveType") << OP(requestUav_ReceiveType()) << 0x04 << QByteArray("") << 2;
    // The argument 0x103 is wider than a byte, yet the row expects only its low byte "03". The
    // rows for 0x07, 0x0E, 0x3F and 0xD3 check the same truncation.
    QTest::newRow("sendUav_RemoteCalibrate")
        << OP(sendUav_RemoteCalibrate(0x103)) << 0x05 << QByteArray("03") << 3;
    QTest::newRow("sendUav_RemoteChannelReverse")
        << OP(sendUav_RemoteChannelReverse()) << 0x06 << QByteArray("5A") << 1;
    QTest::newRow("requestUav_RemoteChannelReverse")
        << OP(requestUav_RemoteChannelReverse()) << 0x06 << QByteArray("") << 2;
    QTest::newRow("sendUav_EcsCalibration")
        << OP(sendUav_EcsCalibration(0x111)) << 0x07 << QByteArray("11") << 0;
    QTest::newRow("sendUav_MotorIdle") << OP(sendUav_MotorIdle()) << 0x08 << QByteArray("0C") << 1;
    QTest::newRow("requestUav_MotorIdle") << OP(requestUav_MotorIdle()) << 0x08 << QByteArray("") << 2;
    QTest::newRow("sendUav_MotorWheelbase") << OP(sendUav_MotorWheelbase()) << 0x09 << QByteArray("41") << 1;
    QTest::newRow("requestUav_MotorWheelbase")
        << OP(requestUav_MotorWheelbase()) << 0x09 << QByteArray("") << 2;
    // Three 16-bit words, each sent low byte first: 0x0102, 0x0304 and 0x0506 give 02 01 04 03 06
    // 05.
    QTest::newRow("sendUav_InductionDegrees")
        << OP(sendUav_InductionDegrees()) << 0x0A << QByteArray("020104030605") << 1;
    QTest::newRow("requestUav_InductionDegrees")
        << OP(requestUav_InductionDegrees()) << 0x0A << QByteArray("") << 6;
    // Channel byte 01 comes first, then value 0x0A0B low byte first.
    QTest::newRow("sendUav_VoltageColibration")
        << OP(sendUav_VoltageColibration()) << 0x0B << QByteArray("010B0A") << 0;
    // 0x1122 and 0x3344 low byte first, then the action byte 02.
    QTest::newRow("sendUav_LowVoltageProtection")
        << OP(sendUav_LowVoltageProtection()) << 0x0C << QByteArray("2211443302") << 1;
    QTest::newRow("requestUav_LowVoltageProtection")
        << OP(requestUav_LowVoltageProtection()) << 0x0C << QByteArray("") << 5;
    QTest::newRow("sendUav_RunawayProtection")
        << OP(sendUav_RunawayProtection()) << 0x0D << QByteArray("01") << 1;
    QTest::newRow("requestUav_RunawayProtection")
        << OP(requestUav_RunawayProtection()) << 0x0D << QByteArray("") << 2;
    QTest::newRow("sendUav_SensorCalibration")
        << OP(sendUav_SensorCalibration(0x202)) << 0x0E << QByteArray("02") << 0;
    QTest::newRow("requestUav_RestoreFactorySettings")
        << OP(requestUav_RestoreFactorySettings()) << 0x0F << QByteArray("01") << 0;
    QTest::newRow("requestUav_FirmwareVersion")
        << OP(requestUav_FirmwareVersion(2)) << 0x10 << QByteArray("02") << 2;
    QTest::newRow("sendUav_FlyingHeightLimit")
        << OP(sendUav_FlyingHeightLimit()) << 0x11 << QByteArray("F401") << 0;
    QTest::newRow("requestUav_FlyingHeightLimit")
        << OP(requestUav_FlyingHeightLimit()) << 0x11 << QByteArray("") << 0;
    QTest::newRow("sendUav_ReturnHeight") << OP(sendUav_ReturnHeight()) << 0x12 << QByteArray("1E") << 0;
    QTest::newRow("requestUav_ReturnHeight") << OP(requestUav_ReturnHeight()) << 0x12 << QByteArray("") << 0;
    QTest::newRow("requestUav_OnlineMonitoring")
        << OP(requestUav_OnlineMonitoring()) << 0x14 << QByteArray("") << 0;
    QTest::newRow("sendUav_SetSprayWidth") << OP(sendUav_SetSprayWidth()) << 0x17 << QByteArray("2C01") << 0;
    QTest::newRow("requestUav_SetSprayWidth")
        << OP(requestUav_SetSprayWidth()) << 0x17 << QByteArray("01") << 0;
    QTest::newRow("sendUav_SetWorkSpeed") << OP(sendUav_SetWorkSpeed()) << 0x18 << QByteArray("3200") << 0;
    QTest::newRow("requestUav_SetWorkSpeed")
        << OP(requestUav_SetWorkSpeed()) << 0x18 << QByteArray("01") << 0;
    // Four senders share id 0x19. The first payload byte tells them apart: 01 and 02 for the two
    // speeds, 11 and 12 for the End variants. The speed byte follows.
    QTest::newRow("sendUav_SpraySpeed") << OP(sendUav_SpraySpeed()) << 0x19 << QByteArray("0140") << 0;
    QTest::newRow("sendUav_SmallSpraySpeed")
        << OP(sendUav_SmallSpraySpeed()) << 0x19 << QByteArray("0220") << 0;
    QTest::newRow("sendUav_SpraySpeedEnd") << OP(sendUav_SpraySpeedEnd()) << 0x19 << QByteArray("1140") << 0;
    QTest::newRow("sendUav_SmallSpraySpeedEnd")
        << OP(sendUav_SmallSpraySpeedEnd()) << 0x19 << QByteArray("1220") << 0;
    QTest::newRow("requestUav_SpraySpeed") << OP(requestUav_SpraySpeed()) << 0x19 << QByteArray("01") << 1;
    QTest::newRow("requestUav_SmallSpraySpeed")
        << OP(requestUav_SmallSpraySpeed()) << 0x19 << QByteArray("02") << 1;
    QTest::newRow("requestUav_Mod_FCCID") << OP(requestUav_Mod_FCCID(0x1FF)) << 0x3F << QByteArray("FF") << 0;
    QTest::newRow("requestUav_SystemReset") << OP(requestUav_SystemReset()) << 0xD1 << QByteArray("01") << 0;
    QTest::newRow("requestUav_FirmwareUpdate")
        << OP(requestUav_FirmwareUpdate()) << 0xD2 << QByteArray("") << 0;
    QTest::newRow("requestUav_UpdateModuleAndVersion")
        << OP(requestUav_UpdateModuleAndVersion(0x101, 2, 0x303)) << 0xD3 << QByteArray("010203") << 0;
    // The 32-bit size 0x01020304 is expected little-endian, as 04 03 02 01.
    QTest::newRow("requestUav_FirmwareSize")
        << OP(requestUav_FirmwareSize(0x01020304)) << 0xD4 << QByteArray("04030201") << 0;
    // The 16-bit chunk index 0x0102 goes first, low byte first, followed by the raw chunk bytes.
    QTest::newRow("requestUav_SendFirmware") << OP(requestUav_SendFirmware(0x0102, QByteArray("\xAA\xBB", 2)))
                                             << 0xD5 << QByteArray("0201AABB") << 0;
    QTest::newRow("requestUav_SendFirmwareDone")
        << OP(requestUav_SendFirmwareDone()) << 0xD6 << QByteArray("") << 0;
}

// A fresh link loaded with Filled() makes every send payload in the table predictable.
void TestSetup::operations()
{
    QFETCH(Operation, op);
    QFETCH(int, id);
    QFETCH(QByteArray, payload);
    QFETCH(int, sub);
    SerialLink link;
    link.setUavParams(Filled());
    VerifyOperation(link, op, id, payload, sub, true);
}

// pending is the call issued before the reply, so the link has something outstanding. reply is hex
// text that may contain spaces. signals_ lists the lines LinkSignalLog should record. clears says
// whether resend is switched off afterwards.
void TestSetup::replies_data()
{
    QTest::addColumn<Operation>("pending");
    QTest::addColumn<int>("id");
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<QStringList>("signals_");
    QTest::addColumn<bool>("clears");
    QTest::addColumn<QString>("param"); // "name=value" after the reply, or empty

    // Helper that appends one row. The default param "" skips the settings check.
    auto row = [](const char *name, Operation op, int id, const char *reply, QStringList sig, bool clears,
                  const char *param = "") {
        QTest::newRow(name) << op << id << QByteArray(reply) << sig << clears << QString(param);
    };
    // Same shape as LinkSignalLog's ReturnInfo line: frame id, then the text carried by the
    // signal.
    const QString ri = "ReturnInfo(%1,%2)";
    // The common form: length 1 answers a send, length 2 a request.
    row("0x02 download (3,0)", OP(requestUav_UavType()), 0x02, "0300",
        {ri.arg(2).arg("Model information download success!")}, true, "model=3");
    row("0x02 download failed", OP(requestUav_UavType()), 0x02, "0301",
        {ri.arg(2).arg("Failed to download model!")}, true, "model=0");
    row("0x02 set ok", OP(sendUav_UavType()), 0x02, "00", {ri.arg(2).arg("Model setup successfully！")},
        true);
    row("0x02 set failed", OP(sendUav_UavType()), 0x02, "05", {ri.arg(2).arg("Model setup failed！")}, true);
    // The reply has the download form but a send is pending. The model is still stored, but resend
    // stays on.
    row("0x02 download while a send is pending", OP(sendUav_UavType()), 0x02, "0300",
        {ri.arg(2).arg("Model information download success!")}, false, "model=3");
    // A three-byte reply fits neither form: the text is empty, nothing is stored and resend stays
    // on.
    row("0x02 other length: empty text", OP(requestUav_UavType()), 0x02, "030000", {ri.arg(2).arg("")}, false,
        "model=0");
    row("0x04 set ok", OP(sendUav_ReceiveType()), 0x04, "00",
        {ri.arg(4).arg("Receiver type setting success！")}, true);
    row("0x04 download failed", OP(requestUav_ReceiveType()), 0x04, "0209",
        {ri.arg(4).arg("Receiver type fails to download!")}, true, "receiverType=0");
    row("0x06 download", OP(requestUav_RemoteChannelReverse()), 0x06, "5500",
        {ri.arg(6).arg("遥控器通道正反向设置信息下载成功")}, true, "channelReverse=85");
    row("0x06 set failed", OP(sendUav_RemoteChannelReverse()), 0x06, "01",
        {ri.arg(6).arg("遥控器通道正反向设置失败")}, true);
    row("0x08 set failed", OP(sendUav_MotorIdle()), 0x08, "01", {ri.arg(8).arg("电机怠速设置失败！")}, true);
    row("0x08 download", OP(requestUav_MotorIdle()), 0x08, "0F00", {ri.arg(8).arg("电机怠速值下载成功")},
        true, "motorIdle=15");
    row("0x09 download failed", OP(requestUav_MotorWheelbase()), 0x09, "4101",
        {ri.arg(9).arg("下载飞机轴距参数失败")}, true, "motorWheelbase=0");
    row("0x09 set ok", OP(sendUav_MotorWheelbase()), 0x09, "00", {ri.arg(9).arg("飞机轴距设置成功！")}, true);
    row("0x0D set ok", OP(sendUav_RunawayProtection()), 0x0D, "00",
        {ri.arg(13).arg("失控保护参数设置成功！")}, true);
    row("0x0D download", OP(requestUav_RunawayProtection()), 0x0D, "0200",
        {ri.arg(13).arg("失控保护参数下载成功")}, true, "runawayProtection=2");
    // The other forms.
    row("0x01 information, no signal", OP(requestUav_FbwInfomation()), 0x01, "05 09 00 00 3412 00 07", {},
        true, "fbwInfo=9046607");
    row("0x03 set ok", OP(sendUav_GpsSetup()), 0x03, "00", {ri.arg(3).arg("GPS setup successfully！")}, true);
    row("0x03 set failed", OP(sendUav_GpsSetup()), 0x03, "01", {ri.arg(3).arg("GPS setup failed！")}, true);
    row("0x03 download", OP(requestUav_GpsSetup()), 0x03, "0207",
        {ri.arg(3).arg("Download GPS Setup parameter success！")}, true, "gpsSetup=519");
    // The first byte 01 differs from the 02 of a normal download. Nothing is emitted or stored,
    // yet resend is cleared.
    row("0x03 download of another kind: nothing", OP(requestUav_GpsSetup()), 0x03, "0107", {}, true,
        "gpsSetup=0");
    row("0x05 received", OP(sendUav_RemoteCalibrate(3)), 0x05, "0300", {ri.arg(5).arg("指令已接收！")}, true);
    row("0x05 wrong", OP(sendUav_RemoteCalibrate(3)), 0x05, "0301", {ri.arg(5).arg("指令有误！")}, true);
    // The pending calibration asked for step 3 but the reply names step 2. The text is still
    // emitted, but resend stays on.
    row("0x05 another step", OP(sendUav_RemoteCalibrate(3)), 0x05, "0200", {ri.arg(5).arg("指令已接收！")},
        false);
    // After the start reply, escCalibration reads 1, the same as the pending call's argument.
    row("0x07 start", OP(sendUav_EcsCalibration(1)), 0x07, "00", {ri.arg(7).arg("开始校准电调！")}, true,
        "escCalibration=1");
    row("0x07 one done", OP(sendUav_EcsCalibration(1)), 0x07, "0A", {ri.arg(7).arg("单个电调校准完毕！")},
        true);
    row("0x07 all done", OP(sendUav_EcsCalibration(1)), 0x07, "10", {ri.arg(7).arg("所有电调校准完毕！")},
        true);
    // Reply byte 0x0B (11) gets the "not executed" text.
    row("0x07 answer 11", OP(sendUav_EcsCalibration(1)), 0x07, "0B", {ri.arg(7).arg("指令未执行！！！")},
        true);
    row("0x0A download", OP(requestUav_InductionDegrees()), 0x0A, "010002000300", {ri.arg(10).arg("")}, true,
        "inductionDegrees=1002003");
    row("0x0A set ok", OP(sendUav_InductionDegrees()), 0x0A, "00", {ri.arg(10).arg("")}, true);
    row("0x0B ok", OP(sendUav_VoltageColibration()), 0x0B, "00", {ri.arg(11).arg("电压校准成功！")}, true);
    row("0x0B failed", OP(sendUav_VoltageColibration()), 0x0B, "01", {ri.arg(11).arg("电压校准失败！")},
        true);
    row("0x0C set ok", OP(sendUav_LowVoltageProtection()), 0x0C, "00", {ri.arg(12).arg("低压保护设置成功！")},
        true);
    row("0x0C download", OP(requestUav_LowVoltageProtection()), 0x0C, "0100020003",
        {ri.arg(12).arg("低压保护参数下载成功！")}, true, "lowVoltage=1002003");
    row("0x0E received", OP(sendUav_SensorCalibration(1)), 0x0E, "00", {ri.arg(14).arg("指令已接收")}, true);
    row("0x0E failed", OP(sendUav_SensorCalibration(1)), 0x0E, "04", {ri.arg(14).arg("校准失败")}, true);
    row("0x0E error", OP(sendUav_SensorCalibration(1)), 0x0E, "02", {ri.arg(14).arg("指令接收错误")}, true);
    row("0x0F ok", OP(requestUav_RestoreFactorySettings()), 0x0F, "00",
        {ri.arg(15).arg("恢复出厂设置成功！")}, true);
    row("0x0F failure reported with 15", OP(requestUav_RestoreFactorySettings()), 0x0F, "01",
        {ri.arg(15).arg("恢复出厂设置失败！")}, true);
    // The first byte is the module number, then the version high byte first: 0x01,0x90 gives
    // 0x0190 = 400, stored in version slot 2.
    row("0x10 version high byte first", OP(requestUav_FirmwareVersion(2)), 0x10, "020190",
        {ri.arg(16).arg("2")}, true, "version2=400");
    // Module 3 answers a request for module 2. The text carries the module number, slot 2 stays 0
    // and resend stays on.
    row("0x10 another module", OP(requestUav_FirmwareVersion(2)), 0x10, "030190", {ri.arg(16).arg("3")},
        false, "version2=0");
    row("0x11 set ok", OP(sendUav_FlyingHeightLimit()), 0x11, "00", {ri.arg(17).arg("")}, true);
    // The download byte 05 is stored as 1 rather than 5, and resend stays on.
    row("0x11 download is a flag", OP(requestUav_FlyingHeightLimit()), 0x11, "0005", {ri.arg(17).arg("")},
        false, "heightLimit=1");
    row("0x12 set ok", OP(sendUav_ReturnHeight()), 0x12, "00", {ri.arg(18).arg("")}, true);
    row("0x12 value", OP(requestUav_ReturnHeight()), 0x12, "1E", {ri.arg(18).arg("")}, false,
        "returnHeight=30");
    // 0x14 has no text signal. The bytes 01,02 are stored and read back as 1*256+2 = 258.
    row("0x14 monitoring, no signal", OP(requestUav_OnlineMonitoring()), 0x14, "050102", {}, true,
        "onlineMonitoring=258");
    // Status 00, then 0x012C = 300 low byte first.
    row("0x17 width", OP(requestUav_SetSprayWidth()), 0x17, "002C01", {ri.arg(23).arg("")}, true,
        "sprayWidth=300");
    // A non-zero status byte makes the 0x17 read silent and leaves resend on. The 0x18 row below,
    // with the same status, still clears.
    row("0x17 refused: nothing", OP(requestUav_SetSprayWidth()), 0x17, "012C01", {}, false, "sprayWidth=0");
    row("0x18 speed", OP(requestUav_SetWorkSpeed()), 0x18, "000A00", {ri.arg(24).arg("")}, true,
        "workSpeed=10");
    row("0x18 refused clears, no text", OP(requestUav_SetWorkSpeed()), 0x18, "010A00", {}, true,
        "workSpeed=0");
    row("0x19 pump set", OP(sendUav_SpraySpeed()), 0x19, "0001", {ri.arg(25).arg("")}, true);
    // Status 00, selector 01 (main pump), speed 0x37 = 55.
    row("0x19 pump read", OP(requestUav_SpraySpeed()), 0x19, "000137", {ri.arg(25).arg("")}, true,
        "spraySpeed=55");
    row("0x19 small pump read", OP(requestUav_SmallSpraySpeed()), 0x19, "000237", {ri.arg(25).arg("")}, true,
        "smallSpraySpeed=55");
    // A refused pump read still emits its empty-text signal and clears resend, but stores nothing.
    row("0x19 read refused", OP(requestUav_SpraySpeed()), 0x19, "010137", {ri.arg(25).arg("")}, true,
        "spraySpeed=0");
    row("0xD1 reset", OP(requestUav_SystemReset()), 0xD1, "0100", {ri.arg(209).arg("系统准备复位!")}, true);
    row("0xD2 update", OP(requestUav_FirmwareUpdate()), 0xD2, "00", {ri.arg(210).arg("程序更新请求成功!")},
        true);
    // A refused update request emits nothing and keeps resend on.
    row("0xD2 refused", OP(requestUav_FirmwareUpdate()), 0xD2, "01", {}, false);
    // From 0xD3 on, the id is reported as a signed byte: 0xD3 = 211 becomes 211-256 = -45. 0xD1
    // and 0xD2 are still reported as 209 and 210.
    row("0xD3 module", OP(requestUav_UpdateModuleAndVersion(1, 2, 3)), 0xD3, "00",
        {ri.arg(-45).arg("程序更新部件设置成功!")}, true);
    row("0xD4 size", OP(requestUav_FirmwareSize(1000)), 0xD4, "00", {ri.arg(-44).arg("程序更新请求成功!")},
        true);
    row("0xD6 done", OP(requestUav_SendFirmwareDone()), 0xD6, "00", {ri.arg(-42).arg("程序更新请求成功!")},
        true);
}

// Issues the pending call before the log attaches, so only signals caused by the reply are
// recorded.
void TestSetup::replies()
{
    QFETCH(Operation, pending);
    QFETCH(int, id);
    QFETCH(QByteArray, reply);
    QFETCH(QStringList, signals_);
    QFETCH(bool, clears);
    QFETCH(QString, param);

    SerialLink link;
    pending(link);
    LinkSignalLog log(&link);
    // Spaces are stripped from the hex before framing. dispatchFrame must return true for every
    // row here.
    QVERIFY(link.dispatchFrame(Downlink(quint8(id), reply.replace(" ", ""))));
    QCOMPARE(log.lines, signals_);
    // clears=true means the reply must leave resend disabled.
    QCOMPARE(link.linkState().resendEnabled, !clears);
    if (!param.isEmpty()) {
        const QStringList kv = param.split('=');
        // Unknown names yield -1, so a misspelt param fails the comparison instead of matching 0.
        QCOMPARE(ParamValues(link.uavParams()).value(kv.at(0), -1), kv.at(1).toLongLong());
    }
}

// Checks that an unacknowledged firmware chunk blocks every other sender, that oversized chunks
// are refused, and how the 0xD5 acknowledgement releases the lock.
void TestSetup::firmwareTransfer()
{
    SerialLink link;
    QSignalSpy sent(&link, &SerialLink::SignalSendData);
    // A 253-byte chunk plus the 2-byte index makes a 255-byte payload, the largest that fits one
    // length byte. The frame adds 12 bytes around it.
    link.requestUav_SendFirmware(7, QByteArray(253, 'x'));
    QCOMPARE(sent.count(), 1);
    QCOMPARE(sent.at(0).at(0).toByteArray().size(), 12 + 255);
    QVERIFY(link.isFirmwareSending());

    // While the chunk is unacknowledged every other sender is silent.
    link.sendUav_UavType();
    link.sendOneKeyLand();
    link.requestUav_ReturnHeight();
    link.sendUav_GlobalWayPointBound();
    link.sendUav_WayPointBound();
    link.sendConnect();
    QCOMPARE(sent.count(), 1);

    // A chunk that cannot fit the length byte is refused, not cut.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("firmware chunk of 254 bytes"));
    link.requestUav_SendFirmware(7, QByteArray(254, 'x'));
    QCOMPARE(sent.count(), 1);

    LinkSignalLog log(&link);
    // A non-zero first reply byte logs "pkg err" and emits nothing. The chunk stays unacknowledged
    // and resend stays on.
    QTest::ignoreMessage(QtDebugMsg, "pkg err");
    link.dispatchFrame(Downlink(0xD5, "010500"));
    QCOMPARE(log.lines, QStringList());
    QVERIFY(link.isFirmwareSending());
    QVERIFY(link.linkState().resendEnabled);

    // Status 00, then chunk index 0x0105 = 261 low byte first. 0xD5 is reported as signed -43.
    link.dispatchFrame(Downlink(0xD5, "000501"));
    QCOMPARE(log.lines, (QStringList{"ReturnInfo(-43,程序更新请求成功!)", "InstructReply(-43,261)"}));
    QVERIFY(!link.isFirmwareSending());
    QVERIFY(!link.linkState().resendEnabled);
    QCOMPARE(link.uavParams().firmwareAckIndex, quint16(261));
    // Once the acknowledgement clears the sending flag, other senders work again, so this call
    // goes out.
    link.requestUav_SendFirmwareDone();
    QCOMPARE(sent.count(), 2);
}

// A reply to the module-id request is not handled: dispatchFrame returns false and the request
// stays armed for resending.
void TestSetup::moduleIdRequestIsNeverAnswered()
{
    SerialLink link;
    link.requestUav_Mod_FCCID(1);
    QVERIFY(!link.dispatchFrame(Downlink(0x3F, "00")));
    QVERIFY(link.linkState().resendEnabled);
}

// The station asks for three settings after each handshake; an aircraft that
// answers none of them gets only the last one repeated.
void TestSetup::onlyTheLastRequestIsResent()
{
    // The handshake runs before the spy attaches, so its frames are not counted.
    SerialLink link;
    Handshake(link);
    QSignalSpy sent(&link, &SerialLink::SignalSendData);
    link.requestUav_ReturnHeight();
    link.requestUav_UavType();
    link.requestUav_SetSprayWidth();
    QCOMPARE(sent.count(), 3);
    // Byte 6 of each sent frame holds the command id, so the three requests can be told apart.
    QCOMPARE(quint8(sent.at(0).at(0).toByteArray().at(6)), quint8(0x12));
    QCOMPARE(quint8(sent.at(1).at(0).toByteArray().at(6)), quint8(0x02));
    const QByteArray last = sent.at(2).at(0).toByteArray();
    QCOMPARE(quint8(last.at(6)), quint8(0x17));
    sent.clear();
    // Clears the three originals, then waits up to 3 s for at least two resends. Every resend must
    // equal the last request.
    QTRY_VERIFY_WITH_TIMEOUT(sent.count() >= 2, 3000);
    for (const QList<QVariant> &s : qAsConst(sent))
        QCOMPARE(s.at(0).toByteArray(), last);
}

// Builds main() on QCoreApplication. The .moc include is required because Q_OBJECT is declared in
// this .cpp.
QTEST_GUILESS_MAIN(TestSetup)
#include "tst_setup.moc"
