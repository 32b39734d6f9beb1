// The frame decoder fed a random stream in random chunk sizes, pauses included.
// Whatever arrives: every frame it returns checks out and stands in the stream
// as it was sent, and the carry-over stays bounded.

#include "link/framecodec.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <cstdio>
#include <cstdlib>

namespace {

// Aborts on the first broken rule and names it, so libFuzzer keeps the input that broke it as a
// crash.
void Require(bool condition, const char *what)
{
    if (!condition) {
        fprintf(stderr, "frame decoder: %s\n", what);
        abort();
    }
}

// Checks one pass against the stream so far. Each returned frame must be headed, at least the
// overhead long, CRC-clean and present in the stream. The carry-over must fit in the longest
// frame, and any held front must lie inside it and check out.
void CheckPass(const QList<QByteArray> &frames, const framecodec::DecoderState &state,
               const QByteArray &stream)
{
    for (const QByteArray &frame : frames) {
        Require(frame.size() >= framecodec::kDownlinkOverhead, "frame shorter than its overhead");
        Require(frame.startsWith(framecodec::kHeader), "frame without a header");
        Require(framecodec::Crc16Modbus(frame) == 0, "frame with a bad CRC");
        Require(stream.contains(frame), "frame that was never sent");
    }
    Require(state.pending.size() <= framecodec::kMaxDownlinkFrame, "carry-over beyond the longest frame");
    Require(state.held >= 0 && state.held <= state.pending.size(), "held candidate outside the carry-over");
    if (state.held > 0) {
        Require(state.pending.startsWith(framecodec::kHeader), "held candidate without a header");
        Require(framecodec::Crc16Modbus(state.pending.constData(), state.held) == 0,
                "held candidate that does not check out");
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzedDataProvider in(data, size);
    framecodec::DecoderState state;
    QByteArray stream;
    while (in.remaining_bytes() > 0) {
        // A size of 0 is allowed, so empty passes, which bring nothing new and release a held
        // candidate, also happen mid-stream; the last chunk may be shorter than asked.
        const size_t chunkSize = in.ConsumeIntegralInRange<size_t>(0, 400);
        const std::string chunk = in.ConsumeBytesAsString(chunkSize);
        const QByteArray bytes(chunk.data(), int(chunk.size()));
        stream += bytes;
        CheckPass(framecodec::extractFrames(state, bytes), state, stream);
    }
    // A final empty pass has moreComing false, so any candidate still held is released and its
    // frames are checked as well.
    CheckPass(framecodec::extractFrames(state, QByteArray()), state, stream);
    return 0;
}
