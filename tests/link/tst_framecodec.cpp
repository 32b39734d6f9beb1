// The frame codec as plain functions: CRC, uplink frames, and frame extraction
// over a stream delivered whole, in 7-byte pieces and byte by byte.

#include "link/framecodec.h"

#include <QRandomGenerator>
#include <QtTest>

using framecodec::buildDownlinkFrame;
using framecodec::extractFrames;

namespace {

using Frames = QList<QByteArray>;

// Feeds `stream` in pieces of `pieceSize` (0: whole), one decoding pass per
// piece, and returns the frames in arrival order.
Frames decodeInPieces(const QByteArray &stream, int pieceSize, QByteArray *pendingOut = nullptr)
{
    framecodec::DecoderState pending;
    Frames frames;
    const int step = pieceSize > 0 ? pieceSize : qMax(1, stream.size());
    for (int pos = 0; pos < stream.size(); pos += step) {
        const Frames pass = extractFrames(pending, stream.mid(pos, step));
        for (int i = pass.size() - 1; i >= 0; --i)
            frames.append(pass.at(i));
    }
    if (pendingOut)
        *pendingOut = pending.pending;
    return frames;
}

// The textbook bitwise CRC-16/MODBUS, to check the nibble table against.
quint16 BitwiseCrc(const QByteArray &bytes)
{
    quint16 crc = 0xFFFF;
    for (char c : bytes) {
        crc ^= quint8(c);
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 1) ? (crc >> 1) ^ 0xA001 : crc >> 1;
    }
    return crc;
}

QByteArray Hex(const char *text)
{
    return QByteArray::fromHex(text);
}

QByteArray WithFlippedBit(QByteArray frame, int byte)
{
    frame[byte] = char(frame.at(byte) ^ 0x10);
    return frame;
}

// A short candidate (header plus two bytes) whose CRC over all of it is 0.
QByteArray ShortCheckingCandidate()
{
    QByteArray bytes = Hex("eb9001");
    const quint16 crc = framecodec::Crc16Modbus(bytes);
    bytes.append(char(crc & 0xFF));
    bytes.append(char(crc >> 8));
    return bytes;
}

// A frame that checks out but whose length byte announces 5 payload bytes
// where it has 2.
QByteArray Understated()
{
    QByteArray bytes = Hex("eb90ffffffff4105") + Hex("0102");
    const quint16 crc = framecodec::Crc16Modbus(bytes);
    bytes.append(char(crc & 0xFF));
    bytes.append(char(crc >> 8));
    return bytes;
}

// A damaged piece made so that the good frame before it, joined to it, checks
// out: joining must not swallow that frame.
QByteArray JoinBait(const QByteArray &before)
{
    QByteArray piece = Hex("eb90ffffffff4103aabbcc");
    const quint16 crc = framecodec::Crc16Modbus(before + piece);
    piece.append(char(crc & 0xFF));
    piece.append(char(crc >> 8));
    return piece;
}

const QByteArray kSensor = buildDownlinkFrame(0x41, Hex("0102030405060708"));
const QByteArray kGps = buildDownlinkFrame(0x44, Hex("aabbccddeeff00112233"));
const QByteArray kReply = buildDownlinkFrame(0xC1, Hex("00"));
// Payloads that contain the header bytes: at the start, inside, twice, at the end.
const QByteArray kHeaderInside = buildDownlinkFrame(0x42, Hex("0011eb902233"));
const QByteArray kHeaderTwice = buildDownlinkFrame(0x43, Hex("eb9000eb9001eb"));
const QByteArray kHeaderLast = buildDownlinkFrame(0x49, Hex("5566eb90"));
const QByteArray kLongest =
    buildDownlinkFrame(0x48, QByteArray(120, '\x11') + Hex("eb90") + QByteArray(133, '\x22'));

} // namespace

class TestFrameCodec : public QObject
{
    Q_OBJECT

private slots:
    void crc_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("crc");
        QTest::newRow("empty input") << QByteArray() << 0xFFFF;
        QTest::newRow("check string") << QByteArray("123456789") << 0x4B37;
        QTest::newRow("one zero byte") << Hex("00") << 0x40BF;
        QTest::newRow("frame with its CRC") << kGps << 0;
    }
    void crc()
    {
        QFETCH(QByteArray, bytes);
        QTEST(int(framecodec::Crc16Modbus(bytes)), "crc");
    }

    void crcMatchesBitwiseReference()
    {
        QRandomGenerator random(7);
        for (int length = 0; length < 300; ++length) {
            QByteArray bytes(length, Qt::Uninitialized);
            for (char &c : bytes)
                c = char(random.bounded(256));
            QCOMPARE(framecodec::Crc16Modbus(bytes), BitwiseCrc(bytes));
        }
    }

    void uplinkFrames_data()
    {
        QTest::addColumn<int>("id");
        QTest::addColumn<QByteArray>("payload");
        QTest::addColumn<QByteArray>("frame");
        QTest::newRow("heartbeat") << 0xC1 << Hex("ff") << Hex("eb90ffffffffc101ff9644515a");
        QTest::newRow("disconnect") << 0xC1 << QByteArray() << Hex("eb90ffffffffc100ce56515a");
    }
    void uplinkFrames()
    {
        QFETCH(int, id);
        QFETCH(QByteArray, payload);
        QTEST(framecodec::buildFrame(quint8(id), quint8(payload.size()), payload), "frame");
    }

    void uplinkLengthWrittenUnchanged()
    {
        // Callers pass the length; the builder does not second-guess it.
        const QByteArray frame = framecodec::buildFrame(0x81, 23, Hex("01"));
        QCOMPARE(frame.size(), 13);
        QCOMPARE(quint8(frame.at(7)), quint8(23));
        QCOMPARE(framecodec::Crc16Modbus(frame.left(frame.size() - 2)), quint16(0));
    }

    void downlinkFrameHasNoTrailer()
    {
        QCOMPARE(kReply, Hex("eb90ffffffffc10100") + kReply.right(2));
        QCOMPARE(framecodec::Crc16Modbus(kReply), quint16(0));
    }

    void extract_data()
    {
        QTest::addColumn<QByteArray>("stream");
        QTest::addColumn<Frames>("frames");
        QTest::addColumn<QByteArray>("pending");

        QTest::newRow("one frame") << kSensor << Frames{kSensor} << QByteArray();
        QTest::newRow("two frames in arrival order")
            << kSensor + kGps << Frames{kSensor, kGps} << QByteArray();
        QTest::newRow("flipped bit dropped, next frame kept")
            << WithFlippedBit(kSensor, 9) + kGps << Frames{kGps} << QByteArray();
        QTest::newRow("flipped bit between good frames")
            << kReply + WithFlippedBit(kSensor, 12) + kGps << Frames{kReply, kGps} << QByteArray();
        QTest::newRow("leading garbage dropped") << Hex("0102eb03") + kGps << Frames{kGps} << QByteArray();
        QTest::newRow("one leading byte") << Hex("00") + kSensor << Frames{kSensor} << QByteArray();
        QTest::newRow("no header: kept pending") << Hex("01020304eb") << Frames{} << Hex("01020304eb");
        QTest::newRow("incomplete frame carried over")
            << kSensor + kGps.left(12) << Frames{kSensor} << kGps.left(12);
        QTest::newRow("header alone carried over") << kSensor + Hex("eb90") << Frames{kSensor} << Hex("eb90");
        QTest::newRow("EB 90 inside a payload") << kHeaderInside << Frames{kHeaderInside} << QByteArray();
        QTest::newRow("EB 90 twice, between frames")
            << kSensor + kHeaderTwice + kGps << Frames{kSensor, kHeaderTwice, kGps} << QByteArray();
        QTest::newRow("EB 90 ending a payload")
            << kHeaderLast + kReply << Frames{kHeaderLast, kReply} << QByteArray();
        QTest::newRow("longest frame with EB 90 inside")
            << kReply + kLongest << Frames{kReply, kLongest} << QByteArray();
        QTest::newRow("EB 90 payload with a flipped bit is lost alone")
            << kSensor + WithFlippedBit(kHeaderInside, 15) + kGps << Frames{kSensor, kGps} << QByteArray();
        QTest::newRow("good frame not swallowed by a join")
            << kSensor + JoinBait(kSensor) + kGps << Frames{kSensor, kGps} << QByteArray();
        QTest::newRow("short checking candidate dropped")
            << ShortCheckingCandidate() + kGps << Frames{kGps} << QByteArray();
        QTest::newRow("header-only candidates dropped")
            << Hex("eb90eb90") + kSensor + Hex("eb90") + kGps << Frames{kSensor, kGps} << QByteArray();
        QTest::newRow("garbage after a header is bounded")
            << Hex("eb90") + QByteArray(400, '\x55') << Frames{} << QByteArray();
    }
    void extract()
    {
        QFETCH(QByteArray, stream);
        QFETCH(Frames, frames);
        QFETCH(QByteArray, pending);
        // Delivery in any pieces decodes the same frames. The carry-over is
        // compared for whole delivery only: bytes before a header may have been
        // settled earlier when they came in smaller pieces.
        for (int pieceSize : {0, 7, 1}) {
            QByteArray left;
            QCOMPARE(decodeInPieces(stream, pieceSize, &left), frames);
            if (pieceSize == 0)
                QCOMPARE(left, pending);
            QVERIFY2(left.size() <= framecodec::kMaxDownlinkFrame, qPrintable(QString::number(pieceSize)));
        }
    }

    void splitFrameDeliveredOnceAfterSecondChunk()
    {
        for (const QByteArray &frame : {kSensor, kHeaderInside, kLongest}) {
            for (int cut = 1; cut < frame.size(); ++cut) {
                framecodec::DecoderState pending;
                QVERIFY(extractFrames(pending, frame.left(cut)).isEmpty());
                QCOMPARE(extractFrames(pending, frame.mid(cut)), Frames{frame});
                QVERIFY(pending.pending.isEmpty());
                QVERIFY(extractFrames(pending, QByteArray()).isEmpty());
            }
        }
    }

    void passListsNewestFirst()
    {
        framecodec::DecoderState pending;
        QCOMPARE(extractFrames(pending, kSensor + kGps + kReply), (Frames{kReply, kGps, kSensor}));
    }

    void frontOfFrameThatChecksOutWaitsForTheRest()
    {
        // A frame whose first 12 bytes happen to check out: delivered in two
        // chunks it must come out whole, not as its front.
        QRandomGenerator random(11);
        QByteArray frame;
        for (;;) {
            QByteArray payload(20, Qt::Uninitialized);
            for (char &c : payload)
                c = char(random.bounded(256));
            payload.replace("\xEB\x90", "\x00\x90");
            frame = buildDownlinkFrame(0x41, payload);
            if (framecodec::Crc16Modbus(frame.left(12)) == 0)
                break;
        }
        framecodec::DecoderState pending;
        QVERIFY(extractFrames(pending, frame.left(12)).isEmpty());
        QCOMPARE(extractFrames(pending, frame.mid(12)), Frames{frame});

        // A tail that checks out but announces more than it has is taken as it
        // is once a newer frame follows it.
        const QByteArray understated = Understated();
        pending = {};
        QVERIFY(extractFrames(pending, understated).isEmpty());
        QCOMPARE(extractFrames(pending, kGps), (Frames{kGps, understated}));
        // ... or once a pass brings nothing new (the sender has paused).
        pending = {};
        QVERIFY(extractFrames(pending, understated).isEmpty());
        QCOMPARE(extractFrames(pending, QByteArray()), Frames{understated});
        QVERIFY(pending.pending.isEmpty());
    }

    // A checked-out candidate that announces more than it has is released as
    // soon as the bytes after it cannot complete it.
    void heldCandidateReleased_data()
    {
        QTest::addColumn<Frames>("chunks");
        QTest::addColumn<Frames>("frames");
        const QByteArray noise(8, '\x11');
        QTest::newRow("headerless noise up to its length")
            << Frames{Understated(), noise} << Frames{Understated()};
        QTest::newRow("short noise, then a frame")
            << Frames{Understated(), noise.left(2), kGps} << Frames{Understated(), kGps};
        QTest::newRow("short noise, then a pause")
            << Frames{Understated(), noise.left(2), QByteArray()} << Frames{Understated()};
        QTest::newRow("noise and a frame in one chunk")
            << Frames{Understated(), noise.left(3) + kGps} << Frames{Understated(), kGps};
    }
    void heldCandidateReleased()
    {
        QFETCH(Frames, chunks);
        QFETCH(Frames, frames);
        framecodec::DecoderState state;
        Frames got;
        for (const QByteArray &chunk : chunks) {
            const Frames pass = extractFrames(state, chunk);
            for (int i = pass.size() - 1; i >= 0; --i)
                got.append(pass.at(i));
        }
        QCOMPARE(got, frames);
        QVERIFY(state.pending.size() <= framecodec::kMaxDownlinkFrame);
    }

    void dropsCounted_data()
    {
        QTest::addColumn<QByteArray>("stream");
        QTest::addColumn<int>("headerless");
        QTest::addColumn<int>("failed");
        QTest::newRow("clean") << kSensor + kHeaderInside + kGps << 0 << 0;
        QTest::newRow("leading garbage") << Hex("0102eb03") + kGps << 4 << 0;
        QTest::newRow("flipped bit") << kReply + WithFlippedBit(kSensor, 12) + kGps << 0 << 1;
        QTest::newRow("header-only candidates") << Hex("eb90eb90") + kSensor + Hex("eb90") + kGps << 0 << 3;
        QTest::newRow("truncated frame") << kSensor.left(9) + kGps << 0 << 1;
    }
    void dropsCounted()
    {
        QFETCH(QByteArray, stream);
        // Each dropped byte or candidate is counted once, however it arrives.
        for (int pieceSize : {0, 7, 1}) {
            framecodec::DecoderState state;
            const int step = pieceSize > 0 ? pieceSize : stream.size();
            for (int pos = 0; pos < stream.size(); pos += step)
                extractFrames(state, stream.mid(pos, step));
            QTEST(int(state.drops.headerlessBytes), "headerless");
            QTEST(int(state.drops.failedCandidates), "failed");
        }
    }

    void randomStreamSurvivesAnyChunking()
    {
        // Good frames (random payloads, many holding EB 90) mixed with damaged
        // ones, delivered in random chunk sizes: every good frame comes out, in
        // order, and nothing else.
        QRandomGenerator random(2024);
        QByteArray stream;
        Frames expected;
        for (int i = 0; i < 400; ++i) {
            QByteArray payload(int(random.bounded(256)), Qt::Uninitialized);
            for (char &c : payload)
                c = char(random.bounded(256));
            if (payload.size() >= 2 && random.bounded(3) == 0)
                payload.replace(int(random.bounded(payload.size() - 1)), 2, "\xEB\x90");
            const QByteArray frame = buildDownlinkFrame(quint8(random.bounded(256)), payload);
            switch (random.bounded(8)) {
            case 0: // truncated
                stream += frame.left(int(random.bounded(2, frame.size())));
                break;
            case 1: // one bit flipped
                stream += WithFlippedBit(frame, int(random.bounded(8, frame.size())));
                break;
            default:
                stream += frame;
                expected.append(frame);
            }
        }
        framecodec::DecoderState pending;
        Frames frames;
        for (int pos = 0; pos < stream.size();) {
            const int chunk = int(random.bounded(1, 400));
            const Frames pass = extractFrames(pending, stream.mid(pos, chunk));
            for (int i = pass.size() - 1; i >= 0; --i)
                frames.append(pass.at(i));
            pos += chunk;
        }
        QCOMPARE(frames.size(), expected.size());
        QCOMPARE(frames, expected);
    }
};

QTEST_GUILESS_MAIN(TestFrameCodec)
#include "tst_framecodec.moc"
