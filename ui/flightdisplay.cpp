/*
 * Display rules for the main window, kept apart from any widget. The battery gauge takes the pack
 * voltage, finds a cell count from fixed voltage windows, then picks a percent step from the
 * voltage per cell. Other functions format time, speed and tenths, look up the reply text for an
 * (instruction, reply) pair, choose the return-home question, and cycle and name the planning
 * modes. Each table is a constant array searched from the top, and no function keeps any state.
 * Texts marked with QT_TRANSLATE_NOOP stay English here; callers pass them through tr() in the
 * "MainWindow" context.
 */
#include "ui/flightdisplay.h"

#include <QCoreApplication>

#include <cmath>

namespace flightdisplay {

namespace {

// Pack voltage windows (open intervals, volts) and the cell count of each.
struct CellWindow
{
    double low, high;
    int cells;
};
// The windows do not overlap and their bounds are excluded. So 7.0 V and 8.9 V match nothing, and
// a pack between windows, such as 9.5 V, gets no cell count.
constexpr CellWindow kCellWindows[] = {{7.0, 8.9, 2}, {10.5, 13.25, 3}, {14.0, 17.6, 4}, {21.0, 26.3, 6}};

int CellCount(double packVolts)
{
    // The first window that holds the voltage wins. Because the windows are disjoint, at most one
    // can hold it.
    for (const CellWindow &w : kCellWindows) {
        if (packVolts > w.low && packVolts < w.high)
            return w.cells;
    }
    // A result of 0 means the voltage is outside every window. Callers treat that as "keep the old
    // gauge value".
    return 0;
}

// Gauge steps: the first threshold the cell voltage reaches sets the gauge.
struct GaugeStep
{
    double cellVolts;
    int percent;
};
constexpr GaugeStep kGaugeSteps[] = {{4.2, 100}, {4.1, 90},  {3.95, 80}, {3.9, 70},  {3.85, 60},
                                     {3.8, 50},  {3.75, 40}, {3.6, 20},  {3.55, 10}, {3.5, 0}};

struct ReplyText
{
    int instruct, reply;
    const char *text;
};

// One message reused by several pairs in the table below.
const char kGpsText[] = QT_TRANSLATE_NOOP(
    "MainWindow", "Please ensure good GPS signal, switch to GPS mode and repeat the command.");

// Each entry is keyed by its (instruction, reply) pair and found by a linear scan. A pair that is
// not listed gives no text.
const ReplyText kReplyTexts[] = {
    {0, 0, QT_TRANSLATE_NOOP("MainWindow", "Start the motor and push the gas pedal to the middle point.")},
    {0, 1, kGpsText},
    {0, 2, QT_TRANSLATE_NOOP("MainWindow", "UAV has taken off, there's no need to repeat the command.")},
    {1, 0,
     QT_TRANSLATE_NOOP("MainWindow",
                       "UAV is returning, please push the gas pedal to the low point after landing of UAV.")},
    {1, 1, kGpsText},
    {1, 2, QT_TRANSLATE_NOOP("MainWindow", "No return command without UAV's taking off.")},
    {1, 4, QT_TRANSLATE_NOOP("MainWindow", "UAV has returned to the home point already.")},
    {2, 0,
     QT_TRANSLATE_NOOP("MainWindow",
                       "UAV is landing, please push the gas pedal to the low point after landing of UAV.")},
    {2, 2, QT_TRANSLATE_NOOP("MainWindow", "No landing command without UAV's taking off.")},
    {3, 0,
     QT_TRANSLATE_NOOP(
         "MainWindow",
         "If the motor does not start, start the motor and push the gas pedal to the middle point!")},
    {3, 1, kGpsText},
    {4, 0, QT_TRANSLATE_NOOP("MainWindow", "Task paused.")},
    {4, 2,
     QT_TRANSLATE_NOOP("MainWindow", "Without route tasks performing currently, No pause command can do.")},
    {5, 0, QT_TRANSLATE_NOOP("MainWindow", "Task continues.")},
    {5, 1, kGpsText},
    {5, 2, QT_TRANSLATE_NOOP("MainWindow", "Without tasks in suspended state, No continue command can do.")},
    {5, 5,
     QT_TRANSLATE_NOOP("MainWindow", "There is an unfinished task currently, do you want to continue?")},
    {6, 0, QT_TRANSLATE_NOOP("MainWindow", "UAV is Flighting to specified waypoint now.")},
    {6, 1, kGpsText},
    {6, 2,
     QT_TRANSLATE_NOOP("MainWindow",
                       "The destination is not found, make sure that the destination number is correct.")},
    {6, 3, QT_TRANSLATE_NOOP("MainWindow", "No jump task.")},
    {7, 0, QT_TRANSLATE_NOOP("MainWindow", "The task was canceled.")},
    {7, 2, QT_TRANSLATE_NOOP("MainWindow", "No route task currently.")},
};

struct ModeName
{
    PlanMode mode;
    const char *english;
    const char *chinese;
};
// Each mode has an English name and a Chinese name. The mode button switches between them for the
// chosen language.
const ModeName kModeNames[] = {
    {MultiWP, "MultiWP", "航路点"},
    {SingleWP, "SingleWP", "即点即飞"},
    {Region, "Region", "区域飞行"},
};

} // namespace

bool BatteryInWindow(double packVolts)
{
    return CellCount(packVolts) != 0;
}

int BatteryPercent(double packVolts, int current)
{
    // Worked case: 12.3 V falls in the 3-cell window, so each cell has 4.1 V, which reaches the
    // 4.1 step and gives 90.
    const int cells = CellCount(packVolts);
    if (cells == 0)
        return current;
    const double cellVolts = packVolts / cells;
    for (const GaugeStep &step : kGaugeSteps) {
        if (cellVolts >= step.cellVolts)
            return step.percent;
    }
    return current; // below the last step: the gauge keeps what it showed
}

QString FlightTimeText(int seconds)
{
    // Negative input is clamped to zero. For 3725 s the result is 01:02:05. The hours part is
    // padded to two digits but never wrapped, so 100 hours prints as "100".
    const int s = qMax(0, seconds);
    return QString("%1:%2:%3")
        .arg(s / 3600, 2, 10, QChar('0'))
        .arg(s / 60 % 60, 2, 10, QChar('0'))
        .arg(s % 60, 2, 10, QChar('0'));
}

double HorizontalSpeed(int velNorth, int velEast)
{
    // The inputs are in decimetres per second. For example, 30 and 40 become 3 and 4 m/s, and the
    // result is 5.0 m/s.
    const double n = velNorth / 10.0;
    const double e = velEast / 10.0;
    return std::sqrt(n * n + e * e);
}

QString TenthsText(int tenths)
{
    // 123 gives "12.3" and -5 gives "-0.5".
    return QString::number(tenths / 10.0, 'f', 1);
}

const char *InstructReplyText(int instructType, int replyType)
{
    for (const ReplyText &r : kReplyTexts) {
        if (r.instruct == instructType && r.reply == replyType)
            return r.text;
    }
    // A pair that is not in the table, such as (0, 3), returns nullptr. The caller then shows
    // nothing.
    return nullptr;
}

const char *ReturnConfirmText(int heightDecimetres, int returnHeightMetres)
{
    // The comparison is done in metres. 305 dm is 30.5 m, which is above 30, so this gives the
    // "present height" text. Exactly 300 dm against 30 m is not above, so that gives the climb
    // text.
    if (heightDecimetres / 10.0 > returnHeightMetres)
        return QT_TRANSLATE_NOOP(
            "MainWindow",
            "The aircraft will return to the takeoff point above after along the current height!");
    // The stored text, leading blank and double blank included.
    return QT_TRANSLATE_NOOP(
        "MainWindow", " drone climb up to preset return height,  then return over the start point and land.");
}

PlanMode NextPlanMode(PlanMode mode)
{
    switch (mode) {
    case Region:
        return MultiWP;
    case MultiWP:
        return SingleWP;
    case SingleWP:
        return Region;
    }
    // Reached only for a value that is none of the three enumerators.
    return MultiWP;
}

QString PlanModeText(PlanMode mode)
{
    for (const ModeName &m : kModeNames) {
        if (m.mode == mode)
            return QString::fromLatin1(m.english);
    }
    // A mode with no entry gives an empty string.
    return QString();
}

QString RetranslateModeText(const QString &text, bool chinese)
{
    // Only exact matches of the three names are converted. Text that is already in the target
    // language, or any other text, comes back unchanged.
    for (const ModeName &m : kModeNames) {
        if (chinese && text == QLatin1String(m.english))
            return QString::fromUtf8(m.chinese);
        if (!chinese && text == QString::fromUtf8(m.chinese))
            return QString::fromLatin1(m.english);
    }
    return text;
}

} // namespace flightdisplay
