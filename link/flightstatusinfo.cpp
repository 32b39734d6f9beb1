/*
 * Takes the 16-bit flight status word apart into mode, sub-state, destination and pump flags, and
 * picks what the link announces for it. Texts come from a fixed table of mode, sub-state and text
 * entries, searched front to back for the first match; -1 matches any sub-state. Mode names come
 * from a separate array indexed by mode. Circle and Auto also carry a number, which sourceStatus
 * appends to the text.
 */
#include "link/flightstatusinfo.h"

#include "link/protocol.h"

#include <QCoreApplication>

namespace {

// One announcement: the mode and sub-state it applies to, and its untranslated source text.
struct Entry
{
    int mode;
    int subState; // -1: every sub-state
    const char *text;
};

// Mode names by mode; null where the mode announces nothing (10, 12-15).
const char *const kModeNames[16] = {
    QT_TRANSLATE_NOOP("SerialLink", "Attitude"),
    QT_TRANSLATE_NOOP("SerialLink", "Manual"),
    QT_TRANSLATE_NOOP("SerialLink", "Operation"),
    QT_TRANSLATE_NOOP("SerialLink", "Circle"),
    QT_TRANSLATE_NOOP("SerialLink", "Guided"),
    QT_TRANSLATE_NOOP("SerialLink", "Auto"),
    QT_TRANSLATE_NOOP("SerialLink", "RTL"),
    QT_TRANSLATE_NOOP("SerialLink", "TakeOff"),
    QT_TRANSLATE_NOOP("SerialLink", "Land"),
    QT_TRANSLATE_NOOP("SerialLink", "GPS"),
    nullptr,
    QT_TRANSLATE_NOOP("SerialLink", "ABPoint"),
    nullptr,
    nullptr,
    nullptr,
    nullptr,
};

// Texts shared by several table entries below.
const char kMotion[] = QT_TRANSLATE_NOOP("SerialLink", "Motion");
const char kHover[] = QT_TRANSLATE_NOOP("SerialLink", "Hover");
const char kSprayPoint[] = QT_TRANSLATE_NOOP("SerialLink", "Continued spray point has been recorded");
const char kPumpOn[] = QT_TRANSLATE_NOOP("SerialLink", "The pump has been turned on");
const char kLanded[] = QT_TRANSLATE_NOOP("SerialLink", "Already landed");
const char kGoingDown[] = QT_TRANSLATE_NOOP("SerialLink", "UAV is going to down");

// No mode mixes specific sub-states with a -1 entry, so order within a mode does not matter.
// Manual's entry has an empty text, so Manual announces its mode name with no status.
const Entry kTexts[] = {
    {protocol::kModeAttitude, 0, kMotion},
    {protocol::kModeAttitude, 1, kHover},
    {protocol::kModeAttitude, 2, kSprayPoint},
    {protocol::kModeAttitude, 3, kPumpOn},
    {protocol::kModeAttitude, 7, kLanded},
    {protocol::kModeManual, -1, ""},
    {protocol::kModeOperation, 0, QT_TRANSLATE_NOOP("SerialLink", "hovering")},
    {protocol::kModeOperation, 1, QT_TRANSLATE_NOOP("SerialLink", "Forward")},
    {protocol::kModeOperation, 2, QT_TRANSLATE_NOOP("SerialLink", "Back")},
    {protocol::kModeOperation, 3, QT_TRANSLATE_NOOP("SerialLink", "Strafe Left")},
    {protocol::kModeOperation, 4, QT_TRANSLATE_NOOP("SerialLink", "Strafe Right")},
    {protocol::kModeOperation, 5, kSprayPoint},
    {protocol::kModeOperation, 7, kLanded},
    {protocol::kModeCircle, -1, QT_TRANSLATE_NOOP("SerialLink", "The number of circles passed is")},
    {protocol::kModeGuided, 0, QT_TRANSLATE_NOOP("SerialLink", "UAV is flying to the target point")},
    {protocol::kModeGuided, 1, QT_TRANSLATE_NOOP("SerialLink", "UAV has reached the target point already")},
    {protocol::kModeAuto, -1, QT_TRANSLATE_NOOP("SerialLink", "The number of destination waypoint is")},
    {protocol::kModeRtl, 0, QT_TRANSLATE_NOOP("SerialLink", "UAV is ready to return")},
    {protocol::kModeRtl, 1, QT_TRANSLATE_NOOP("SerialLink", "UAV is climbing to the returning height")},
    {protocol::kModeRtl, 2, QT_TRANSLATE_NOOP("SerialLink", "UAV is returning to point above home")},
    {protocol::kModeRtl, 3, QT_TRANSLATE_NOOP("SerialLink", "UAV is hovering above the home point")},
    {protocol::kModeRtl, 4, kGoingDown},
    {protocol::kModeRtl, 5, QT_TRANSLATE_NOOP("SerialLink", "UAV is going to land")},
    {protocol::kModeTakeOff, 0, QT_TRANSLATE_NOOP("SerialLink", "UAV is taking off")},
    {protocol::kModeTakeOff, 1, QT_TRANSLATE_NOOP("SerialLink", "UAV has reached a predetermined height")},
    {protocol::kModeLand, 0, QT_TRANSLATE_NOOP("SerialLink", "UAV is flighting to the land point")},
    {protocol::kModeLand, 1, QT_TRANSLATE_NOOP("SerialLink", "UAV is hovering above the land point")},
    {protocol::kModeLand, 2, kGoingDown},
    {protocol::kModeGps, 0, kMotion},
    {protocol::kModeGps, 1, kHover},
    {protocol::kModeGps, 2, kSprayPoint},
    {protocol::kModeGps, 3, kPumpOn},
    {protocol::kModeGps, 7, kLanded},
    {protocol::kModeAbPoint, 2, kSprayPoint},
    {protocol::kModeAbPoint, 7, kLanded},
    {protocol::kModeAbPoint, 8, QT_TRANSLATE_NOOP("SerialLink", "A point has been recorded")},
    {protocol::kModeAbPoint, 9, QT_TRANSLATE_NOOP("SerialLink", "B point has been recorded")},
    {protocol::kModeAbPoint, 10, QT_TRANSLATE_NOOP("SerialLink", "waiting left/right command")},
    {protocol::kModeAbPoint, 11, QT_TRANSLATE_NOOP("SerialLink", "Flying to A point")},
    {protocol::kModeAbPoint, 12, QT_TRANSLATE_NOOP("SerialLink", "Flying to B point")},
    {protocol::kModeAbPoint, 13, QT_TRANSLATE_NOOP("SerialLink", "transiation to left")},
    {protocol::kModeAbPoint, 14, QT_TRANSLATE_NOOP("SerialLink", "transiation to right")},
};

} // namespace

FlightStatusInfo FlightStatusInfo::decode(quint16 status)
{
    FlightStatusInfo info;
    // kModeNames has 16 entries and is indexed by this value, so the mask must keep the mode
    // within 0-15.
    info.mode = status & protocol::kStatusModeMask;
    // Sub-state and destination start at the same shift: sub-state keeps 4 bits and destination 8,
    // so the pump bit lies inside destination. With the header's layout, status 0x1305 gives mode
    // 5, sub-state 3 and destination 0x13 = 19.
    info.subState = (status >> protocol::kStatusSubStateShift) & 0x0F;
    info.destination = (status >> protocol::kStatusSubStateShift) & 0xFF;
    info.pumpBit = (status & protocol::kStatusPumpBit) != 0;

    // Manual-spray modes report the pump bit; Auto sprays along the route.
    switch (info.mode) {
    case protocol::kModeAttitude:
    case protocol::kModeOperation:
    case protocol::kModeGps:
    case protocol::kModeAbPoint:
        info.pumpOn = info.pumpBit;
        break;
    default:
        info.pumpOn = info.mode == protocol::kModeAuto;
    }

    // Auto with destination 0 stops here with no text, number or next waypoint. pumpOn is still
    // true from the switch, and pumpOffAfterwards turns it off.
    if (info.mode == protocol::kModeAuto && info.destination == 0) {
        info.pumpOffAfterwards = true;
        return info;
    }
    // A sub-state with no entry, such as Attitude's sub-state 4, leaves hasText false and the
    // empty defaults.
    for (const Entry &e : kTexts) {
        if (e.mode == info.mode && (e.subState == -1 || e.subState == info.subState)) {
            info.hasText = true;
            info.modeName = kModeNames[info.mode];
            info.statusText = e.text;
            break;
        }
    }
    // Circle appends its 4-bit sub-state. Auto appends the whole destination byte, so destination
    // 19 gives "The number of destination waypoint is19", with no space.
    if (info.mode == protocol::kModeCircle)
        info.statusNumber = info.subState;
    if (info.mode == protocol::kModeAuto) {
        info.statusNumber = info.destination;
        info.nextWaypoint = true;
    }
    return info;
}

// Uses the untranslated source text; the default statusNumber of -1 appends nothing.
QString FlightStatusInfo::sourceStatus() const
{
    QString text = QString::fromUtf8(statusText);
    if (statusNumber >= 0)
        text += QString::number(statusNumber);
    return text;
}
