// ferra-plan: the station's area planner as a command. Plans four vertices
// into a back-and-forth route, prints it as JSON lines and optionally writes
// it as a mission database; see PlanUsage().

#include "planarguments.h"

#include "base/globalconfiguration.h"
#include "mapengine/core/geodesy.h"
#include "mapengine/core/maptype.h"
#include "mapengine/core/routefigures.h"
#include "mapengine/projections/mercatorprojection.h"
#include "mission/areaplanner.h"
#include "mission/missionfile.h"

#include <QCoreApplication>
#include <QLocale>
#include <QTextStream>

#include <cmath>
#include <cstdio>

namespace {

// Shortest text that reads back as the same double.
QString Exact(double value)
{
    return QString::number(value, 'g', QLocale::FloatingPointShortest);
}

QString Rounded(double value, int decimals)
{
    const double scale = std::pow(10.0, decimals);
    return Exact(std::round(value * scale) / scale);
}

QVariant DefaultFromConfiguration(const char *key)
{
    return ReadConfigValue(ConfigFilePath(), QString("OperationNote/") + key);
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    QTextStream err(stderr);

    PlanArguments args;
    QString error;
    if (!ParsePlanArguments(app.arguments().mid(1), &args, &error)) {
        err << "ferra-plan: " << error << "\n\n" << PlanUsage();
        return 2;
    }
    if (args.help) {
        out << PlanUsage();
        return 0;
    }

    const projections::MercatorProjection projection;
    const int maxZoom = core::MapType::MaxZoomOf(core::MapType::Types(args.mapType));
    const areaplanner::Plan plan = areaplanner::PlanArea(projection, maxZoom, args.vertices, args.span);
    if (plan.outcome != areaplanner::Outcome::Planned) {
        err << areaplanner::OutcomeWarning(plan.outcome) << "\n";
        return 1;
    }

    // Read as the station reads its defaults: a double, a float and an int.
    const double height = args.height ? *args.height : DefaultFromConfiguration("wp_Height").toDouble();
    const double speed = args.speed ? *args.speed : DefaultFromConfiguration("wp_Speed").toFloat();
    const int delay = args.delay ? *args.delay : DefaultFromConfiguration("wp_Delay").toInt();

    if (!args.dbFile.isEmpty()) {
        QList<MissionWaypoint> rows;
        for (int i = 0; i < plan.route.size(); ++i) {
            MissionWaypoint row;
            row.number = i + 1;
            row.attribute = MissionWaypoint::kNormal;
            row.lon = plan.route[i].Lng();
            row.lat = plan.route[i].Lat();
            row.alt = height;
            row.head = 0;
            row.velocity = speed;
            row.delay = delay;
            rows << row;
        }
        // Written before anything is printed: a failed write prints no route.
        QString writeError;
        if (!MissionFile::Write(args.dbFile, rows, &writeError)) {
            err << "ferra-plan: cannot write " << args.dbFile << ": " << writeError << "\n";
            return 2;
        }
    }

    for (int i = 0; i < plan.route.size(); ++i)
        out << "{\"number\":" << i + 1 << ",\"lat\":" << Exact(plan.route[i].Lat())
            << ",\"lon\":" << Exact(plan.route[i].Lng()) << "}\n";
    const double routeMetres = geodesy::PathLengthMetres(plan.route);
    // The route at the given speed, with the delay at every waypoint.
    const double flightSeconds = route::LegTime(routeMetres, speed) + plan.route.size() * delay;
    const double fieldHectares = geodesy::AreaSquareMetres(args.vertices) / 10000;
    out << "{\"summary\":{\"waypoints\":" << plan.route.size() << ",\"passes\":" << plan.passes
        << ",\"route_m\":" << Rounded(routeMetres, 2) << ",\"field_ha\":" << Rounded(fieldHectares, 4)
        << ",\"flight_s\":" << Rounded(flightSeconds, 1) << "}}\n";
    return 0;
}
