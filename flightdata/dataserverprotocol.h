#pragma once

#include <QByteArray>
#include <QString>
#include <QtGlobal>

// The station's side of the data-server protocol and of the stored frame file,
// as plain functions.
namespace dataserverprotocol {

constexpr quint16 kLivePort = 9999;
constexpr quint16 kUploadPort = 9898;
constexpr char kAcknowledgement[] = "!?(RDZ)@&";

// Twelve FF bytes and their CRC-16/MODBUS, low byte first.
QByteArray ServerHello();

// The server's reply, read up to its first NUL byte, is exactly the acknowledgement.
bool IsAcknowledgement(const QByteArray &reply);

// 80 80 | seconds since 1970, uint32 little-endian | 80 80: announces one stored file.
QByteArray FileStartRecord(quint32 startTime);

// A frame as one line of the stored frame file, line feed included. A frame
// that a line could not carry intact (it holds a line feed, begins or ends with
// a white-space byte, or begins with the escape byte) is written as the escape
// byte and its Base64 text; every other frame is written as it is.
QByteArray StoredLine(const QByteArray &frame);

// The message to upload for one line read from a stored file: the line without
// leading and trailing white space, with an escaped frame restored.
QByteArray UploadMessage(const QByteArray &line);

// The data server's address: the one given on the command line (handed down
// once by main through SetCommandLineAddress), else DataServer/Address of the
// configuration, else 127.0.0.1 (never a network the station does not know).
QString ServerAddress();
void SetCommandLineAddress(const QString &address);

} // namespace dataserverprotocol
