#pragma once

#include <QString>
#include <QtGlobal>

// The flight status word of message 0x43 taken apart: flight mode (bits 0-3),
// sub-state (bits 8-11), destination waypoint (bits 8-15) and pump (bit 12),
// and what the link announces for it. The texts are the untranslated source
// texts (translation context "SerialLink"); the link translates them.
class FlightStatusInfo
{
public:
    int mode = 0;
    int subState = 0;
    int destination = 0;
    bool pumpBit = false;

    bool pumpOn = false;            // the first pump announcement
    bool hasText = false;           // a mode name and status text are announced
    const char *modeName = "";      // source text
    const char *statusText = "";    // source text, before the number
    int statusNumber = -1;          // appended in decimal when not negative
    bool nextWaypoint = false;      // announce `destination` as the next waypoint
    bool pumpOffAfterwards = false; // Auto without destination: pump off, nothing else

    static FlightStatusInfo decode(quint16 status);

    // The status text, untranslated, with its number.
    QString sourceStatus() const;
};
