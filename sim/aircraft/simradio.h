#pragma once

#include "sim/aircraft/simaircraftoptions.h"

#include <QByteArray>

#include <random>

// The aircraft's radio with the faults it is told to have: frames lost either
// way, bits flipped, stretches of silence. Its random choices come from their
// own seeded generator, so a run with the same seed and the same traffic makes
// the same mistakes.
class SimRadio
{
public:
    SimRadio(const SimAircraftOptions &options, quint32 seed);

    bool passReply() { return pass(options.dropReplies); }
    bool passTelemetry() { return pass(options.dropTelemetry); }
    bool passUplink() { return pass(options.dropUplink); }
    // The bytes as they arrive at the far end.
    QByteArray damage(QByteArray bytes);

    // Silence over [from, from + length) wall milliseconds; length < 0: for ever.
    void silence(qint64 fromMs, qint64 lengthMs);
    bool silentAt(qint64 wallMs) const;

    SimAircraftOptions &faults() { return options; }

private:
    bool pass(double dropShare);

    SimAircraftOptions options;
    std::mt19937 rng;
    qint64 silenceFromMs = -1;
    qint64 silenceLengthMs = -1;
};
