/*
 * Turns the planner's command-line words into a PlanArguments value or a one-line reason. A bare
 * word is a vertex LAT,LON, and a word starting with "--" is an option whose value follows either
 * after "=" or as the next word. Numbers go through `ReadNumber`, which refuses values that are
 * not finite, and `ReadBounded` adds an inclusive range check. After the loop, `--span` and
 * exactly four vertices are required, though `--help` returns before those checks. `PlanUsage`
 * returns the help text.
 */
#include "planarguments.h"

#include "mapengine/core/maptype.h"

#include <cmath>
#include <limits>

namespace {

bool ReadNumber(const QString &text, double *value)
{
    bool ok = false;
    const double v = text.trimmed().toDouble(&ok);
    // Surrounding spaces are allowed; a value that parses but is infinite or NaN is refused.
    if (!ok || !std::isfinite(v))
        return false;
    *value = v;
    return true;
}

// A number within [lo, hi], or a reason.
bool ReadBounded(const QString &option, const QString &text, double lo, double hi, double *value,
                 QString *error)
{
    if (!ReadNumber(text, value)) {
        *error = QString("%1: not a number: %2").arg(option, text);
        return false;
    }
    // Both bounds are inclusive: `--speed 20` passes, 20.01 does not.
    if (*value < lo || *value > hi) {
        *error = QString("%1: %2 is outside %3 to %4").arg(option, text).arg(lo).arg(hi);
        return false;
    }
    return true;
}

bool ReadVertex(const QString &text, internals::PointLatLng *vertex, QString *error)
{
    // Exactly one comma, latitude first: "52.1,4.3" is a vertex, while "52.1 4.3" and "52,1,4,3"
    // are not.
    const QStringList parts = text.split(',');
    double lat = 0;
    double lon = 0;
    if (parts.size() != 2 || !ReadNumber(parts[0], &lat) || !ReadNumber(parts[1], &lon)) {
        *error = QString("not a vertex LAT,LON: %1").arg(text);
        return false;
    }
    if (lat < -90 || lat > 90 || lon < -180 || lon > 180) {
        *error = QString("latitude or longitude out of range: %1").arg(text);
        return false;
    }
    *vertex = internals::PointLatLng(lat, lon);
    return true;
}

} // namespace

bool ParsePlanArguments(const QStringList &args, PlanArguments *out, QString *error)
{
    *out = PlanArguments();
    bool spanGiven = false;
    for (int i = 0; i < args.size(); ++i) {
        const QString &word = args[i];
        // Any word not starting with "--" is a vertex, so "-12.5,30" reads as one, while a word
        // like "-x" fails as a vertex.
        if (!word.startsWith("--")) {
            internals::PointLatLng vertex;
            if (!ReadVertex(word, &vertex, error))
                return false;
            out->vertices << vertex;
            continue;
        }
        if (word == "--help") {
            // Returns at once without the span and vertex checks; words after `--help` are not
            // read, but the words before it must still be valid.
            out->help = true;
            return true;
        }
        QString option = word;
        QString value;
        const int eq = word.indexOf('=');
        // Without "=", the next word is always taken as the value. For example, "--span --type"
        // reads "--type" as the span and fails as not a number.
        if (eq > 0) {
            option = word.left(eq);
            value = word.mid(eq + 1);
        } else if (i + 1 < args.size()) {
            value = args[++i];
        } else {
            *error = QString("%1 needs a value").arg(word);
            return false;
        }
        double number = 0;
        if (option == "--span") {
            // The span has no upper limit short of the largest double, and 0 is allowed.
            if (!ReadBounded(option, value, 0, std::numeric_limits<double>::max(), &number, error))
                return false;
            out->span = number;
            spanGiven = true;
        } else if (option == "--type") {
            bool ok = false;
            const int type = value.toInt(&ok);
            // A type counts as valid only when its deepest zoom is not 0.
            if (!ok || core::MapType::MaxZoomOf(core::MapType::Types(type)) == 0) {
                *error = QString("--type: not a map type: %1").arg(value);
                return false;
            }
            out->mapType = type;
        } else if (option == "--height") {
            if (!ReadBounded(option, value, -500, 3000, &number, error))
                return false;
            out->height = number;
        } else if (option == "--speed") {
            if (!ReadBounded(option, value, 0.1, 20, &number, error))
                return false;
            out->speed = number;
        } else if (option == "--delay") {
            if (!ReadBounded(option, value, 0, 36000, &number, error))
                return false;
            // Whole seconds only: 2.5 fails, while 2.0 passes as 2. The 36000 bound keeps the int
            // conversion in range.
            if (number != std::floor(number)) {
                *error = QString("--delay: whole seconds only: %1").arg(value);
                return false;
            }
            out->delay = int(number);
        } else if (option == "--db") {
            // "--db=" gives an empty value and is refused here, while "--db" followed by a word
            // takes that word.
            if (value.isEmpty()) {
                *error = "--db needs a file name";
                return false;
            }
            out->dbFile = value;
        } else {
            *error = QString("unknown option %1").arg(option);
            return false;
        }
    }
    if (!spanGiven) {
        *error = "--span is required";
        return false;
    }
    // The vertex count is checked after every word is read; three or five vertices are refused
    // with the count given.
    if (out->vertices.size() != 4) {
        *error = QString("four vertices are needed, %1 given").arg(out->vertices.size());
        return false;
    }
    return true;
}

QString PlanUsage()
{
    return QStringLiteral(
        "usage: ferra-plan --span METRES [--type N] [--height M] [--speed MS] [--delay S] [--db FILE]\n"
        "                  LAT,LON LAT,LON LAT,LON LAT,LON\n"
        "\n"
        "Plans the spray area given by four vertices (degrees, in the order they are placed: the\n"
        "first edge sets the pass direction) into a back-and-forth route with passes METRES apart,\n"
        "as the station does for map type N (default 24).\n"
        "\n"
        "  --span METRES  spray span between passes (0 or more)\n"
        "  --type N       map type whose deepest zoom the planning uses (default 24)\n"
        "  --height M     waypoint altitude, -500 to 3000 (default: the configuration's wp_Height)\n"
        "  --speed MS     waypoint speed, 0.1 to 20 (default: the configuration's wp_Speed)\n"
        "  --delay S      waypoint delay, whole seconds 0 to 36000 (default: wp_Delay)\n"
        "  --db FILE      also write the route as a mission database (replaced only when the\n"
        "                 plan and the write succeed)\n"
        "\n"
        "Output: one JSON line per waypoint {\"number\",\"lat\",\"lon\"}, then\n"
        "{\"summary\":{\"waypoints\",\"passes\",\"route_m\",\"field_ha\",\"flight_s\"}}; flight_s is the\n"
        "route flown at the speed plus the delay at every waypoint.\n"
        "Exit: 0 planned; 1 refused (the station's warning on standard error); 2 bad arguments\n"
        "or a failed write.\n");
}
