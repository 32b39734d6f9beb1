#pragma once

#include "mapengine/internals/pointlatlng.h"

#include <QString>
#include <QStringList>
#include <QVector>
#include <optional>

// What ferra-plan was asked to do, read from its command line.
struct PlanArguments
{
    double span = -1;             // metres between passes
    int mapType = 24;             // plans as the station does for this map type
    std::optional<double> height; // metres; else the configuration's default
    std::optional<double> speed;  // m/s; else the configuration's default
    std::optional<int> delay;     // seconds; else the configuration's default
    QString dbFile;               // empty: no mission database is written
    QVector<internals::PointLatLng> vertices;
    bool help = false;
};

// Reads `args` (without the program name). Options take their value as the
// next word or after "="; every word that does not start with "--" is a
// vertex "LAT,LON", so negative coordinates need no quoting. False with a
// one-line reason in `error` when the arguments are not usable.
bool ParsePlanArguments(const QStringList &args, PlanArguments *out, QString *error);

QString PlanUsage();
