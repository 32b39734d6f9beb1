#include "flightdata/dataserverprotocol.h"

#include "base/globalconfiguration.h"
#include "link/framecodec.h"

#include <QtEndian>

namespace dataserverprotocol {
namespace {

// ESC: never the first byte of a telemetry frame (they begin EB 90), and not
// white space, so it survives the stripping of an uploaded line.
constexpr char kEscape = '\x1B';

bool IsWhiteSpace(char byte)
{
    return (byte >= 0x09 && byte <= 0x0D) || byte == 0x20;
}

bool NeedsEscape(const QByteArray &frame)
{
    if (frame.isEmpty())
        return false;
    return frame.contains('\n') || IsWhiteSpace(frame.front()) || IsWhiteSpace(frame.back()) ||
           frame.front() == kEscape;
}

} // namespace

QByteArray ServerHello()
{
    QByteArray hello(12, char(0xFF));
    const quint16 crc = framecodec::Crc16Modbus(hello);
    hello.append(char(crc & 0xFF));
    hello.append(char(crc >> 8));
    return hello;
}

bool IsAcknowledgement(const QByteArray &reply)
{
    const int nul = reply.indexOf('\0');
    return (nul < 0 ? reply : reply.left(nul)) == kAcknowledgement;
}

QByteArray FileStartRecord(quint32 startTime)
{
    QByteArray record("\x80\x80\0\0\0\0\x80\x80", 8);
    qToLittleEndian(startTime, reinterpret_cast<uchar *>(record.data()) + 2);
    return record;
}

QByteArray StoredLine(const QByteArray &frame)
{
    if (NeedsEscape(frame))
        return kEscape + frame.toBase64() + '\n';
    return frame + '\n';
}

QByteArray UploadMessage(const QByteArray &line)
{
    const QByteArray message = line.trimmed(); // the same white-space bytes as above
    if (!message.isEmpty() && message.front() == kEscape)
        return QByteArray::fromBase64(message.mid(1));
    return message;
}

namespace {
// Set once by main before the window exists; read on the GUI thread only.
QString commandLineAddress;
} // namespace

void SetCommandLineAddress(const QString &address)
{
    commandLineAddress = address;
}

QString ServerAddress()
{
    const QString option = commandLineAddress;
    if (!option.isEmpty())
        return option;
    const QString configured = ReadConfigValue(ConfigFilePath(), "DataServer/Address").toString();
    return configured.isEmpty() ? QString("127.0.0.1") : configured;
}

} // namespace dataserverprotocol
