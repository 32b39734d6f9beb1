#pragma once

#include <QByteArray>
#include <QList>
#include <QtGlobal>

// What a station sends a data server, split into its messages. The stream has
// no length prefixes: the messages follow each other and are told apart by
// their first bytes.
//   hello:        twelve FF bytes and their CRC-16/MODBUS (31 83)
//   frame:        EB 90 | 4 bytes | id | N | payload (N) | CRC lo, hi
//   start record: 80 80 | seconds since 1970, uint32 little-endian | 80 80
// Bytes that start none of these are reported as junk, up to the next byte
// that could start one.
class DataServerStream
{
public:
    struct Item
    {
        enum Kind
        {
            Hello,
            Frame,
            StartRecord,
            Junk
        } kind;
        QByteArray bytes;   // the message as received
        bool crcOk = false; // frames: the CRC over the whole frame checks
        quint32 start = 0;  // start records: the stored file's start time
    };

    static QByteArray HelloBytes();

    // Appends `bytes` and returns every complete message, oldest first; an
    // incomplete one waits for more bytes.
    QList<Item> Feed(const QByteArray &bytes);
    int Pending() const { return buffer.size(); }

private:
    // The size of the message at the front of `buffer`, 0 when more bytes are
    // needed, or -1 when the front byte starts no message.
    int MessageSize(Item::Kind *kind) const;

    QByteArray buffer;
};
