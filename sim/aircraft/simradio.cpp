/*
 * Applies the configured radio faults from one seeded generator: drop decisions, bit flips and a
 * silence window measured in wall milliseconds.
 */
#include "sim/aircraft/simradio.h"

// The run seed is mixed with a fixed constant. The configured silence is converted to
// milliseconds: at 2.5 and for 1 give [2500, 3500).
SimRadio::SimRadio(const SimAircraftOptions &opts, quint32 seed) : options(opts), rng(seed ^ 0x5A17C0DEu)
{
    if (options.silenceAt >= 0)
        silence(qint64(options.silenceAt * 1000),
                options.silenceFor < 0 ? -1 : qint64(options.silenceFor * 1000));
}

bool SimRadio::pass(double dropShare)
{
    // A zero share takes no draw, so the generator advances only for faults actually configured.
    if (dropShare <= 0)
        return true;
    // A share of 1 always drops, because the draw is below 1.
    return std::uniform_real_distribution<double>(0.0, 1.0)(rng) >= dropShare;
}

QByteArray SimRadio::damage(QByteArray bytes)
{
    if (options.corrupt <= 0)
        return bytes;
    std::uniform_real_distribution<double> chance(0.0, 1.0);
    std::uniform_int_distribution<int> bit(0, 7);
    // Each byte draws separately; a hit flips one random bit.
    for (int i = 0; i < bytes.size(); ++i) {
        if (chance(rng) < options.corrupt)
            bytes[i] = char(bytes.at(i) ^ (1 << bit(rng)));
    }
    return bytes;
}

void SimRadio::silence(qint64 fromMs, qint64 lengthMs)
{
    silenceFromMs = fromMs;
    silenceLengthMs = lengthMs;
}

bool SimRadio::silentAt(qint64 wallMs) const
{
    if (silenceFromMs < 0 || wallMs < silenceFromMs)
        return false;
    return silenceLengthMs < 0 || wallMs < silenceFromMs + silenceLengthMs;
}
