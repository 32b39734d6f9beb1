#include "flightstatusinfo.h"

#include <QCoreApplication>

namespace {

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

const char kMotion[] = QT_TRANSLATE_NOOP("SerialLink", "Motion");
const char kHover[] = QT_TRANSLATE_NOOP("SerialLink", "Hover");
const char kSprayPoint[] = QT_TRANSLATE_NOOP("SerialLink", "Continued spray point has been recorded");
const char kPumpOn[] = QT_TRANSLATE_NOOP("SerialLink", "The pump has been turned on");
const char kLanded[] = QT_TRANSLATE_NOOP("SerialLink", "Already landed");
const char kGoingDown[] = QT_TRANSLATE_NOOP("SerialLink", "UAV is going to down");

const Entry kTexts[] = {
    {0, 0, kMotion},
    {0, 1, kHover},
    {0, 2, kSprayPoint},
    {0, 3, kPumpOn},
    {0, 7, kLanded},
    {1, -1, ""},
    {2, 0, QT_TRANSLATE_NOOP("SerialLink", "hovering")},
    {2, 1, QT_TRANSLATE_NOOP("SerialLink", "Forward")},
    {2, 2, QT_TRANSLATE_NOOP("SerialLink", "Back")},
    {2, 3, QT_TRANSLATE_NOOP("SerialLink", "Strafe Left")},
    {2, 4, QT_TRANSLATE_NOOP("SerialLink", "Strafe Right")},
    {2, 5, kSprayPoint},
    {2, 7, kLanded},
    {3, -1, QT_TRANSLATE_NOOP("SerialLink", "The number of circles passed is")},
    {4, 0, QT_TRANSLATE_NOOP("SerialLink", "UAV is flying to the target point")},
    {4, 1, QT_TRANSLATE_NOOP("SerialLink", "UAV has reached the target point already")},
    {5, -1, QT_TRANSLATE_NOOP("SerialLink", "The number of destination waypoint is")},
    {6, 0, QT_TRANSLATE_NOOP("SerialLink", "UAV is ready to return")},
    {6, 1, QT_TRANSLATE_NOOP("SerialLink", "UAV is climbing to the returning height")},
    {6, 2, QT_TRANSLATE_NOOP("SerialLink", "UAV is returning to point above home")},
    {6, 3, QT_TRANSLATE_NOOP("SerialLink", "UAV is hovering above the home point")},
    {6, 4, kGoingDown},
    {6, 5, QT_TRANSLATE_NOOP("SerialLink", "UAV is going to land")},
    {7, 0, QT_TRANSLATE_NOOP("SerialLink", "UAV is taking off")},
    {7, 1, QT_TRANSLATE_NOOP("SerialLink", "UAV has reached a predetermined height")},
    {8, 0, QT_TRANSLATE_NOOP("SerialLink", "UAV is flighting to the land point")},
    {8, 1, QT_TRANSLATE_NOOP("SerialLink", "UAV is hovering above the land point")},
    {8, 2, kGoingDown},
    {9, 0, kMotion},
    {9, 1, kHover},
    {9, 2, kSprayPoint},
    {9, 3, kPumpOn},
    {9, 7, kLanded},
    {11, 2, kSprayPoint},
    {11, 7, kLanded},
    {11, 8, QT_TRANSLATE_NOOP("SerialLink", "A point has been recorded")},
    {11, 9, QT_TRANSLATE_NOOP("SerialLink", "B point has been recorded")},
    {11, 10, QT_TRANSLATE_NOOP("SerialLink", "waiting left/right command")},
    {11, 11, QT_TRANSLATE_NOOP("SerialLink", "Flying to A point")},
    {11, 12, QT_TRANSLATE_NOOP("SerialLink", "Flying to B point")},
    {11, 13, QT_TRANSLATE_NOOP("SerialLink", "transiation to left")},
    {11, 14, QT_TRANSLATE_NOOP("SerialLink", "transiation to right")},
};

} // namespace

FlightStatusInfo FlightStatusInfo::decode(quint16 status)
{
    FlightStatusInfo info;
    info.mode = status & 0x0F;
    info.subState = (status >> 8) & 0x0F;
    info.destination = (status >> 8) & 0xFF;
    info.pumpBit = (status & 0x1000) != 0;

    // Manual-spray modes report the pump bit; Auto sprays along the route.
    switch (info.mode) {
    case 0:
    case 2:
    case 9:
    case 11:
        info.pumpOn = info.pumpBit;
        break;
    default:
        info.pumpOn = info.mode == 5;
    }

    if (info.mode == 5 && info.destination == 0) {
        info.pumpOffAfterwards = true;
        return info;
    }
    for (const Entry &e : kTexts) {
        if (e.mode == info.mode && (e.subState == -1 || e.subState == info.subState)) {
            info.hasText = true;
            info.modeName = kModeNames[info.mode];
            info.statusText = e.text;
            break;
        }
    }
    if (info.mode == 3)
        info.statusNumber = info.subState;
    if (info.mode == 5) {
        info.statusNumber = info.destination;
        info.nextWaypoint = true;
    }
    return info;
}

QString FlightStatusInfo::sourceStatus() const
{
    QString text = QString::fromUtf8(statusText);
    if (statusNumber >= 0)
        text += QString::number(statusNumber);
    return text;
}
