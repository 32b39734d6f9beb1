#pragma once

#include "link/framecodec.h"
#include "sim/aircraft/simaircraft.h"

#include <QList>
#include <QPair>
#include <functional>

// The simulated aircraft in-process, stepped by hand: what it transmits is
// decoded as the station would (framecodec::extractFrames) and kept in order.
class SimHarness
{
public:
    struct Frame
    {
        quint8 id;
        QByteArray payload;
        QByteArray whole;
    };

    explicit SimHarness(const SimAircraftOptions &options);

    SimAircraft sim;
    QList<Frame> frames; // oldest first

    void send(quint8 id, const QByteArray &payload);
    // Sends and returns the payloads of the replies with `replyId` that came back.
    QList<QByteArray> ask(quint8 id, const QByteArray &payload, quint8 replyId);
    // The single reply, or an empty array with a test failure noted by the caller.
    QByteArray answer(quint8 id, const QByteArray &payload, quint8 replyId);
    void connectStation();
    // Wall time in 100 ms steps, with a heartbeat every 500 ms unless `quiet`.
    void run(double wallSeconds, bool quiet = false);
    // Runs until `done` holds (checked after every step) or `limit` wall seconds.
    bool runUntil(const std::function<bool()> &done, double limit, bool quiet = false);
    QList<QByteArray> payloads(quint8 id) const;
    // The flight status words seen in 0x43 frames, consecutive repeats folded.
    QList<quint16> statuses() const;
    void clear() { frames.clear(); }

private:
    framecodec::DecoderState pending;
    qint64 sinceHeartbeatMs = 0;
};

QByteArray Bytes(std::initializer_list<int> values);
// A waypoint record as the station encodes it.
QByteArray WaypointRecord(int number, double lat, double lon, double height, double speed, int delay,
                          int next);
// (mode, sub-state) of a flight status word; for mode 5 the sub-state is the destination.
QPair<int, int> ModeOf(quint16 status);
