// ferra-plan: the station's area planner as a command. Plans four vertices
// into a back-and-forth route, prints it as JSON lines and optionally writes
// it as a mission database; see PlanUsage().

#include "planarguments.h"

#include "app/globalconfiguration.h"
#include "mapengine/core/maptype.h"
#include "mapengine/projections/mercatorprojection.h"
#include "mission/areaplanner.h"
#include "mission/routefigures.h"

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

double DefaultFromConfiguration(const char *key)
{
    return ReadConfigValue(ConfigFilePath(), QString("OperationNote/") + key).toDouble();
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

    const double speed = args.speed ? *args.speed : DefaultFromConfiguration("wp_Speed");
    const double delay = args.delay ? *args.delay : DefaultFromConfiguration("wp_Delay");

    for (int i = 0; i < plan.route.size(); ++i)
        out << "{\"number\":" << i + 1 << ",\"lat\":" << Exact(plan.route[i].Lat())
            << ",\"lon\":" << Exact(plan.route[i].Lng()) << "}\n";
    const double routeMetres = routefigures::RouteLengthMetres(plan.route);
    const double fieldHectares = routefigures::PolygonAreaSquareMetres(args.vertices) / 10000;
    out << "{\"summary\":{\"waypoints\":" << plan.route.size() << ",\"passes\":" << plan.passes
        << ",\"route_m\":" << Rounded(routeMetres, 2) << ",\"field_ha\":" << Rounded(fieldHectares, 4)
        << ",\"flight_s\":" << Rounded(routefigures::FlightSeconds(plan.route, speed, delay), 1) << "}}\n";
    return 0;
}
