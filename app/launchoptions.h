#pragma once

#include <QString>
#include <QStringList>

// The station's command line:
//   Ferra [--port DEVICE]... [--tile-server URL] [--data-server ADDRESS] [--simulate]
// Parsed once by the entry point, which hands each setting down to the part
// that needs it (the port scan, the tile source, the data-server senders, the
// simulated aircraft); nothing below app/ reads it.
struct LaunchOptions
{
    QStringList ports;  // offered after the USB-matched ports, in this order
    QString tileServer; // replaces scheme, host and port of every tile endpoint
    QString dataServer; // data-server address; empty: configuration or 127.0.0.1
    bool simulate = false;

    // Returns false and fills `error` for an unknown option or a missing value.
    bool parse(const QStringList &arguments, QString *error);
    static QString usage();
};
