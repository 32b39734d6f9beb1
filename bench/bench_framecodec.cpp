// Throughput of the frame decoder (extractFrames with its CRC checks) over a
// stream of telemetry frames, cut into the chunks one worker pass sees, against
// what the radio can deliver at all: 115200 baud 8N1 is 11,520 bytes a second.
// The counter x_wire is that ratio (decoded bytes per second / 11,520).

#include "link/framecodec.h"

#include <QRandomGenerator>

#include <benchmark/benchmark.h>

namespace {

constexpr double kWireBytesPerSecond = 115200.0 / 10.0; // 8N1: ten bit times a byte
constexpr int kChunk = 346;                             // bytes the wire carries in one 30 ms pass

// The telemetry the aircraft sends: messages 0x41 to 0x49 with payloads of
// their usual sizes and varying contents (some holding EB 90). With
// `garbagePercent`, blocks of random bytes (line noise) are put between the
// frames until they make up that share of the stream.
QByteArray TelemetryStream(int garbagePercent)
{
    static const int kPayloadSizes[] = {44, 36, 24, 40, 30, 36, 32, 20, 16};
    QRandomGenerator random(42);
    QByteArray stream;
    qint64 garbage = 0;
    while (stream.size() < (1 << 20)) {
        for (int i = 0; i < 9; ++i) {
            QByteArray payload(kPayloadSizes[i], Qt::Uninitialized);
            for (char &c : payload)
                c = char(random.bounded(256));
            stream += framecodec::buildDownlinkFrame(quint8(0x41 + i), payload);
            while (garbage * 100 < qint64(stream.size()) * garbagePercent) {
                QByteArray noise(int(random.bounded(1, 64)), Qt::Uninitialized);
                for (char &c : noise)
                    c = char(random.bounded(256));
                stream += noise;
                garbage += noise.size();
            }
        }
    }
    return stream;
}

void Decode(benchmark::State &state, const QByteArray &stream)
{
    qint64 frames = 0;
    for (auto _ : state) {
        framecodec::DecoderState pending;
        for (int pos = 0; pos < stream.size(); pos += kChunk)
            frames += framecodec::extractFrames(pending, stream.mid(pos, kChunk)).size();
        benchmark::DoNotOptimize(pending.pending.data());
    }
    const double bytes = double(stream.size()) * double(state.iterations());
    state.SetBytesProcessed(int64_t(bytes));
    state.counters["x_wire"] = benchmark::Counter(bytes / kWireBytesPerSecond, benchmark::Counter::kIsRate);
    state.counters["frames"] = benchmark::Counter(double(frames) / double(state.iterations()));
}

void BM_ExtractFramesClean(benchmark::State &state)
{
    static const QByteArray stream = TelemetryStream(0);
    Decode(state, stream);
}
BENCHMARK(BM_ExtractFramesClean)->Unit(benchmark::kMillisecond);

void BM_ExtractFramesHalfGarbage(benchmark::State &state)
{
    static const QByteArray stream = TelemetryStream(50);
    Decode(state, stream);
}
BENCHMARK(BM_ExtractFramesHalfGarbage)->Unit(benchmark::kMillisecond);

// The worst input for the decoder: nothing but headers (every two bytes a new
// candidate, each retried against the pieces before it).
void BM_ExtractFramesHeaderFlood(benchmark::State &state)
{
    static const QByteArray stream = QByteArray(1 << 20, '\0').replace(QByteArray(2, '\0'), "\xEB\x90");
    Decode(state, stream);
}
BENCHMARK(BM_ExtractFramesHeaderFlood)->Unit(benchmark::kMillisecond);

// The CRC alone over the same clean stream, for scale.
void BM_Crc16Modbus(benchmark::State &state)
{
    static const QByteArray stream = TelemetryStream(0);
    for (auto _ : state)
        benchmark::DoNotOptimize(framecodec::Crc16Modbus(stream));
    const double bytes = double(stream.size()) * double(state.iterations());
    state.SetBytesProcessed(int64_t(bytes));
    state.counters["x_wire"] = benchmark::Counter(bytes / kWireBytesPerSecond, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_Crc16Modbus)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
