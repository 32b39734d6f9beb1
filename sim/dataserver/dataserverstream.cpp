/*
 * Splits a station's byte stream by recognising each message from its first bytes. MessageSize
 * looks at the front of the buffer and gives the message's length, 0 to wait for more, or -1 for
 * junk. Feed loops over it, gathers consecutive junk into single items, checks frame CRCs and
 * decodes start-record times. An incomplete tail stays in the buffer until the next call.
 */
#include "sim/dataserver/dataserverstream.h"

#include "link/framecodec.h"

#include <QtEndian>

namespace {

constexpr int kHelloSize = 14;
constexpr int kStartRecordSize = 8;

bool CouldStartMessage(char byte)
{
    // The leading bytes of hello, frame and start record; skipping junk stops at any of them.
    return quint8(byte) == 0xFF || quint8(byte) == 0xEB || quint8(byte) == 0x80;
}

} // namespace

QByteArray DataServerStream::HelloBytes()
{
    QByteArray hello(12, char(0xFF));
    const quint16 crc = framecodec::Crc16Modbus(hello);
    hello.append(char(crc & 0xFF)).append(char(crc >> 8));
    return hello;
}

int DataServerStream::MessageSize(Item::Kind *kind) const
{
    const int have = buffer.size();
    // Compares what has arrived of a fixed prefix; 0 asks for more bytes.
    auto prefix = [&](const QByteArray &expected) {
        const int n = qMin(have, expected.size());
        if (buffer.left(n) != expected.left(n))
            return -1;
        // With 5 FF bytes so far, they match the hello's first 5, so 0 asks for more; a mismatch
        // anywhere in what has arrived gives -1 at once.
        return have < expected.size() ? 0 : expected.size();
    };
    switch (quint8(buffer.at(0))) {
    case 0xFF:
        *kind = Item::Hello;
        return prefix(HelloBytes());
    case 0xEB:
        *kind = Item::Frame;
        if (have < 2)
            return 0;
        if (quint8(buffer.at(1)) != 0x90)
            return -1;
        if (have < 8)
            return 0;
        {
            // The length byte at offset 7 plus the fixed overhead gives the whole frame, so N = 10
            // means kDownlinkOverhead + 10 bytes.
            const int size = framecodec::kDownlinkOverhead + quint8(buffer.at(7));
            return have < size ? 0 : size;
        }
    case 0x80:
        *kind = Item::StartRecord;
        if (have < 2)
            return 0;
        if (quint8(buffer.at(1)) != 0x80)
            return -1;
        if (have < kStartRecordSize)
            return 0;
        // Only the two leading and two trailing marker bytes are checked; the four between are the
        // time.
        return quint8(buffer.at(6)) == 0x80 && quint8(buffer.at(7)) == 0x80 ? kStartRecordSize : -1;
    }
    return -1;
}

QList<DataServerStream::Item> DataServerStream::Feed(const QByteArray &bytes)
{
    buffer.append(bytes);
    QList<Item> items;
    QByteArray junk;
    auto flushJunk = [&] {
        if (!junk.isEmpty())
            items.append({Item::Junk, junk});
        junk.clear();
    };
    while (!buffer.isEmpty()) {
        Item::Kind kind = Item::Junk;
        const int size = MessageSize(&kind);
        if (size == 0)
            break;
        if (size < 0) {
            // Skip to the next byte that could start a message.
            int next = 1;
            while (next < buffer.size() && !CouldStartMessage(buffer.at(next)))
                ++next;
            // Skipped bytes accumulate, so a run of junk between two messages becomes one item.
            junk.append(buffer.left(next));
            buffer.remove(0, next);
            continue;
        }
        flushJunk();
        Item item{kind, buffer.left(size)};
        if (kind == Item::Frame)
            item.crcOk = framecodec::Crc16Modbus(item.bytes) == 0;
        if (kind == Item::StartRecord)
            item.start =
                qFromLittleEndian<quint32>(reinterpret_cast<const uchar *>(item.bytes.constData()) + 2);
        items.append(item);
        buffer.remove(0, size);
    }
    flushJunk();
    return items;
}
