#pragma once

#include <QByteArray>
#include <QList>

// Cuts the station's byte stream into frames. An uplink frame is
//   EB 90 | FF FF FF FF | id | N | payload (N) | CRC lo, hi | 51 5A
// and the station always writes the true payload size in N, so the controller
// frames by the length byte, checks the CRC over everything before the trailer
// and the trailer itself, and on a bad frame resynchronises at the next header.
class SimUplinkDecoder
{
public:
    // Appends `bytes`; returns the complete good frames, oldest first, each
    // without its trailer (header to CRC, the shape of a downlink frame).
    QList<QByteArray> push(const QByteArray &bytes);

    static constexpr int kOverhead = 12;

private:
    bool goodAt(int pos) const;

    QByteArray pending;
};
