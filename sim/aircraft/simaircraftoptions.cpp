/*
 * Turns the command line into a SimAircraftOptions and holds the usage text. Flags without a value
 * are matched by name in parse(). Each numeric option is a table row giving its name, its
 * inclusive range and a setter, so parse() reads the value once, checks it and lets the row store
 * it. --device is the only option whose value is kept as text. Options apply in the order given,
 * so a later one overwrites an earlier one.
 */
#include "sim/aircraft/simaircraftoptions.h"

#include <functional>

namespace {

// One numeric option: the exact spelling matched against an argument, the inclusive range its
// value must fall in, and how the checked double is stored.
struct NumberOption
{
    const char *name;
    double min, max;
    std::function<void(SimAircraftOptions &, double)> store;
};

// Built once on first use and shared by every parse(). Setters trust the range check that runs
// before them: --wp-error 3.7 passes 1..255 and int() stores 3. --drop writes all three shares, so
// "--drop 0.3 --drop-uplink 0" leaves uplink at 0 while the reverse order leaves all three at 0.3.
const QList<NumberOption> &NumberOptions()
{
    using O = SimAircraftOptions;
    static const QList<NumberOption> options = {
        {"--rate", 0.01, 1000, [](O &o, double v) { o.rate = v; }},
        {"--lat", -90, 90, [](O &o, double v) { o.lat = v; }},
        {"--lon", -180, 180, [](O &o, double v) { o.lon = v; }},
        {"--seed", 0, 4294967295.0,
         [](O &o, double v) {
             // The maximum is the largest quint32, so this conversion cannot wrap; seedGiven tells
             // a seed from the command line apart from the default.
             o.seed = quint32(v);
             o.seedGiven = true;
         }},
        {"--gps-delay", 0, 3600, [](O &o, double v) { o.gpsDelay = v; }},
        {"--link-timeout", 0.1, 3600, [](O &o, double v) { o.linkTimeout = v; }},
        {"--failsafe", 0, 3600, [](O &o, double v) { o.failsafe = v; }},
        {"--drop", 0, 1, [](O &o, double v) { o.dropReplies = o.dropTelemetry = o.dropUplink = v; }},
        {"--drop-replies", 0, 1, [](O &o, double v) { o.dropReplies = v; }},
        {"--drop-telemetry", 0, 1, [](O &o, double v) { o.dropTelemetry = v; }},
        {"--drop-uplink", 0, 1, [](O &o, double v) { o.dropUplink = v; }},
        {"--corrupt", 0, 1, [](O &o, double v) { o.corrupt = v; }},
        {"--silence-at", 0, 1e6, [](O &o, double v) { o.silenceAt = v; }},
        {"--silence-for", 0, 1e6, [](O &o, double v) { o.silenceFor = v; }},
        {"--wp-error", 1, 255, [](O &o, double v) { o.wpError = int(v); }},
        {"--wp-error-count", 0, 1e6, [](O &o, double v) { o.wpErrorCount = int(v); }},
    };
    return options;
}

} // namespace

// Resets to the defaults first, so nothing from an earlier parse survives, and a failure leaves
// only the options read before it.
bool SimAircraftOptions::parse(const QStringList &arguments, QString *error, bool *help)
{
    *this = SimAircraftOptions();
    *help = false;
    // Index 0 is the program name; a consumed value also advances i.
    for (int i = 1; i < arguments.size(); ++i) {
        const QString &arg = arguments.at(i);
        // Help returns success at once, so later arguments, even unknown ones, and the transport
        // check are never examined.
        if (arg == "--help" || arg == "-h") {
            *help = true;
            return true;
        }
        if (arg == "--pty") {
            pty = true;
            continue;
        }
        if (arg == "--stop-with-parent") {
            stopWithParent = true;
            continue;
        }
        if (arg == "--refuse-connect") {
            refuseConnect = true;
            continue;
        }
        // --device sits outside the table so that it shares the missing-value check below.
        const bool isDevice = arg == "--device";
        const NumberOption *number = nullptr;
        for (const NumberOption &option : NumberOptions()) {
            if (arg == QLatin1String(option.name))
                number = &option;
        }
        if (!isDevice && !number) {
            *error = QString("unknown option: %1").arg(arg);
            return false;
        }
        // The next argument is taken as the value even if it looks like an option: "--lat --lon"
        // fails as "--lat: --lon is not a number from -90 to 90".
        if (i + 1 >= arguments.size() || arguments.at(i + 1).isEmpty()) {
            *error = QString("%1 needs a value").arg(arg);
            return false;
        }
        const QString value = arguments.at(++i);
        if (isDevice) {
            device = value;
            continue;
        }
        bool ok = false;
        const double v = value.toDouble(&ok);
        if (!ok || v < number->min || v > number->max) {
            *error = QString("%1: %2 is not a number from %3 to %4")
                         .arg(arg, value)
                         .arg(number->min)
                         .arg(number->max);
            return false;
        }
        number->store(*this, v);
    }
    // Fails when both --pty and --device are given, or neither. An empty device path cannot reach
    // here.
    if (pty == !device.isEmpty()) {
        *error = "give exactly one of --pty and --device";
        return false;
    }
    return true;
}

QString SimAircraftOptions::helpText()
{
    // The defaults quoted here are written out by hand, not read from the struct, so both must
    // change together.
    return QStringLiteral(
        "usage: ferra-sim (--pty | --device PATH) [options]\n"
        "\n"
        "Plays the flight controller of a spraying hexacopter on a terminal device: answers the\n"
        "station's connect request and heartbeats, streams telemetry (0x41-0x47 at 10 Hz, 0x48 and\n"
        "0x49 at 1 Hz of simulated time), obeys flight commands, takes waypoint uploads and keeps\n"
        "its settings. Runs until it is stopped.\n"
        "\n"
        "  --pty                  create a pseudo-terminal; its device path is the first line printed\n"
        "  --device PATH          use an existing terminal device instead\n"
        "  --rate R               simulated time runs R times faster than the wall clock (default 1);\n"
        "                         telemetry keeps its rates in simulated time, so it speeds up too\n"
        "  --lat LAT --lon LON    home, in degrees (default 30.2741, 120.1551)\n"
        "  --seed N               seed of every random choice, so a run can be repeated\n"
        "                         (default: taken from the clock and printed on standard error)\n"
        "  --gps-delay S          simulated seconds until the GPS has a fix and more than 5 satellites\n"
        "                         (default 3); before it take-off, route and return answer 1\n"
        "  --link-timeout S       wall seconds without a frame from the station before warning_code\n"
        "                         bit 2 (link lost) is set (default 2)\n"
        "  --stop-with-parent     exit when the process that started this one ends, however it ends\n"
        "  --failsafe S           failsafe: an airborne aircraft that has heard nothing from the station\n"
        "                         for S wall seconds returns home and lands (default 5; 0 = never)\n"
        "\n"
        "A bad radio (shares from 0 to 1; times in wall-clock seconds, whatever --rate says):\n"
        "  --drop SHARE           drop this share of every frame, both ways (sets the three below)\n"
        "  --drop-replies SHARE   drop this share of the replies to the station's messages\n"
        "  --drop-telemetry SHARE drop this share of the telemetry frames\n"
        "  --drop-uplink SHARE    ignore this share of the station's frames, as if never heard\n"
        "  --corrupt SHARE        flip one bit in this share of the bytes sent\n"
        "  --silence-at S         go silent S seconds after start: send nothing and hear nothing\n"
        "  --silence-for S        ... for S seconds (default: for ever)\n"
        "  --refuse-connect       answer every connect request with 1 (refused)\n"
        "  --wp-error CODE        acknowledge waypoint records with error CODE (1-255) and discard them\n"
        "  --wp-error-count N     ... only the first N records (default: every one)\n"
        "\n"
        "Flight behaviour: take-off climbs to 5 m (mode 7, sub-states 0 then 1) and hovers in GPS\n"
        "mode (9); a route flies mode 5 with the destination waypoint in bits 8-15, each leg at its\n"
        "waypoint's speed, holding its delay, spraying along the legs after the first waypoint;\n"
        "pause hovers, continue resumes, cancel drops the route task, jump flies to the waypoint the\n"
        "station last requested (0x81 with a number) or else to the next one; click-to-fly uses\n"
        "mode 4; return home climbs to the return height (0x12, default 20 m) and lands at home\n"
        "(mode 6, sub-states 0-5); land descends where it is (mode 8). Landed: mode 9, sub-state 7.\n"
        "Waypoint acknowledgement errors: 1 no route announced, 2 record out of order.\n"
        "Settings (0x01-0x19) are kept until a factory reset (0x0F); an ESC calibration (0x07) on the\n"
        "ground reports its end (16) 3 simulated seconds later. Firmware chunks (0xD5) are acknowledged\n"
        "with their index from 0; the same chunk again gets the same index.\n"
        "The 0x49 mission flag: bit 0 route stored, bit 1 route running, bit 2 paused, bit 3 pump on;\n"
        "values: destination latitude and longitude (1e-7 degree), destination number, waypoint\n"
        "count, return height, spray flow. 0x48 carries the simulated seconds since start.\n");
}
