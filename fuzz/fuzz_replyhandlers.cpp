// The link's reply handlers fed frames of every message identifier with random
// payloads of every length (and length bytes that may not match them). Whatever
// arrives: no crash and no undefined behaviour, and the telemetry record stays
// consistent: a telemetry message long enough for its group replaces that group
// with what its payload says, and nothing else in the record changes.

#include "link/framecodec.h"
#include "link/seriallink.h"

#include <QCoreApplication>
#include <QMetaEnum>

#include <fuzzer/FuzzedDataProvider.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

using Record = TelemetryRecord;

std::vector<quint8> Identifiers()
{
    std::vector<quint8> ids;
    const QMetaEnum keys = QMetaEnum::fromType<SerialLink::cmdtype>();
    for (int i = 0; i < keys.keyCount(); ++i)
        ids.push_back(quint8(keys.value(i)));
    // And a few without a key, which are skipped.
    for (quint8 id : {0x00, 0x3F, 0x40, 0x4A, 0xFF})
        ids.push_back(id);
    return ids;
}

template <class G> std::vector<qint64> FieldsOf(const G &group)
{
    std::vector<qint64> fields;
    G::visit(group, [&fields](const char *, const auto &field) { fields.push_back(qint64(field)); });
    return fields;
}

// The group as the record should hold it after `frame`: decoded from its
// payload when this is its message and the payload is long enough.
template <class G> void CheckGroup(const G &before, const G &after, const QByteArray &frame)
{
    G expected = before;
    if (quint8(frame.at(6)) == G::kId)
        Record::decode(SerialLink::payloadOf(frame), &expected);
    if (FieldsOf(after) != FieldsOf(expected)) {
        fprintf(stderr, "telemetry group %s inconsistent after message 0x%02X\n", G::kName,
                quint8(frame.at(6)));
        abort();
    }
}

void CheckRecord(const Record::Snapshot &before, const Record::Snapshot &after, const QByteArray &frame)
{
    CheckGroup(before.pri41, after.pri41, frame);
    CheckGroup(before.pos42, after.pos42, frame);
    CheckGroup(before.sta43, after.sta43, frame);
    CheckGroup(before.gps44, after.gps44, frame);
    CheckGroup(before.mcu45, after.mcu45, frame);
    CheckGroup(before.con46, after.con46, frame);
    CheckGroup(before.mot47, after.mot47, frame);
    CheckGroup(before.oth48, after.oth48, frame);
    CheckGroup(before.mission49, after.mission49, frame);
}

void Silent(QtMsgType, const QMessageLogContext &, const QString &) {}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    qInstallMessageHandler(Silent); // handlers report refusals in the debug output
    static QCoreApplication app(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const std::vector<quint8> ids = Identifiers();
    FuzzedDataProvider in(data, size);
    SerialLink link; // fresh per input, so every input replays alone
    if (in.ConsumeBool())
        link.dispatchFrame(
            framecodec::buildDownlinkFrame(SerialLink::_ConnectHeartbeat, QByteArray(1, '\0')));
    while (in.remaining_bytes() > 0) {
        const quint8 id = ids[in.ConsumeIntegralInRange<size_t>(0, ids.size() - 1)];
        const int length = in.ConsumeIntegralInRange<int>(0, 255);
        const bool honestLength = in.ConsumeBool();
        const quint8 lengthByte = honestLength ? quint8(length) : in.ConsumeIntegral<quint8>();
        const std::string payload = in.ConsumeBytesAsString(size_t(length));

        QByteArray frame = QByteArray::fromHex("eb90ffffffff");
        frame.append(char(id));
        frame.append(char(lengthByte));
        frame.append(payload.data(), int(payload.size()));
        const quint16 crc = framecodec::Crc16Modbus(frame);
        frame.append(char(crc & 0xFF));
        frame.append(char(crc >> 8));

        const Record::Snapshot before = link.telemetry().snapshot();
        link.dispatchFrame(frame);
        CheckRecord(before, link.telemetry().snapshot(), frame);
    }
    QCoreApplication::processEvents(); // whatever the handlers queued
    return 0;
}
