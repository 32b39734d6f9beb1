#pragma once

#include "ui/planmode.h"

#include <QString>

// What the main window shows, as plain functions of the telemetry and of the
// link's replies, so the display rules are tested without a window.
namespace flightdisplay {

// Battery gauge for a pack voltage (volts): the cell count is guessed from the
// voltage, the cell voltage picks the gauge step. Returns `current` when the
// pack is outside every cell-count window or the cell is below the last step.
int BatteryPercent(double packVolts, int current);
// Whether the pack voltage falls inside one of the cell-count windows.
bool BatteryInWindow(double packVolts);

// "hh:mm:ss" from a number of seconds.
QString FlightTimeText(int seconds);
// Horizontal speed in m/s from the north and east speeds (decimetres/s).
double HorizontalSpeed(int velNorth, int velEast);
// A value scaled by 1/10 with one decimal ("12.3").
QString TenthsText(int tenths);

// The English source text for an (instruction, reply) pair of the flight
// controller, or nullptr when the pair has no text. Translated in the
// "MainWindow" context.
const char *InstructReplyText(int instructType, int replyType);

// The return-home confirmation: the aircraft flies home at its present height
// when that is above the return height it reported, else climbs first.
// Height in decimetres (`f_alt`), return height in metres.
const char *ReturnConfirmText(int heightDecimetres, int returnHeightMetres);

// The mode button cycles Region -> MultiWP -> SingleWP -> Region.
PlanMode NextPlanMode(PlanMode mode);
// The button's English text for a mode ("MultiWP", "SingleWP", "Region").
QString PlanModeText(PlanMode mode);
// The mode button's text in the chosen language: the English names become
// the Chinese ones when `chinese`, and back otherwise; any other text is kept.
QString RetranslateModeText(const QString &text, bool chinese);

} // namespace flightdisplay
