#pragma once

#include <QString>
#include <QStringList>

// Everything `ferra-sim` can be told: where the aircraft is, how fast time runs,
// and how bad its radio is. Shares are 0..1; radio times are wall-clock seconds
// (the station's timers run on the wall clock, whatever --rate says).
struct SimAircraftOptions
{
    bool pty = false;
    QString device;
    bool stopWithParent = false; // the station's --simulate child goes when the station goes
    double rate = 1.0;
    double lat = 30.2741;
    double lon = 120.1551;
    quint32 seed = 1;
    bool seedGiven = false;
    double gpsDelay = 3.0;    // simulated seconds until the GPS fix
    double linkTimeout = 2.0; // wall seconds without a frame: warning bit 2
    double failsafe = 5.0;    // wall seconds without a frame while airborne: return home (0: never)

    double dropReplies = 0;
    double dropTelemetry = 0;
    double dropUplink = 0;
    double corrupt = 0;
    double silenceAt = -1;  // wall seconds after start; < 0: never
    double silenceFor = -1; // < 0: for ever
    bool refuseConnect = false;
    int wpError = 0;       // error code put in waypoint acknowledgements; 0: none
    int wpErrorCount = -1; // how many records get it; < 0: all

    // Parses ferra-sim's command line (arguments[0] is the program). False with
    // `error` filled for an unknown option, a missing value or one out of range;
    // `help` is set for --help and nothing else is checked then.
    bool parse(const QStringList &arguments, QString *error, bool *help);
    static QString helpText();
};
