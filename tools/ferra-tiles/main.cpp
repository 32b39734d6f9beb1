// ferra-tiles: the map cache tool. Prints tile URLs, pre-fetches an area into
// the cache through the map engine, imports MBTiles files and reports what the
// cache holds. It works on the same cache as the station: ~/mapscache/Data.qmdb.

#include "mapengine/core/diskcaches.h"
#include "mapengine/core/geomaps.h"
#include "mapengine/projections/mercatorprojection.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QHash>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTextStream>

#include <cmath>
#include <cstdio>

using core::MapType;
using core::Point;

namespace {

// Printed on stdout for --help or -h, which exits 0. Printed on stderr for a missing or unknown
// command, which exits 2.
const char *const Usage =
    "usage:\n"
    "  ferra-tiles url --type N --x X --y Y --zoom Z [--tile-server URL]\n"
    "  ferra-tiles fetch --type N --zoom Z1[-Z2] --area LAT1,LON1,LAT2,LON2 [--max-tiles N]\n"
    "                    [--tile-server URL]\n"
    "  ferra-tiles import FILE.mbtiles --type N\n"
    "  ferra-tiles stats\n"
    "fetch refuses an area of more than --max-tiles tiles over all its zooms (default 100000).\n"
    "fetch exits 1 when some tile could not be fetched; bad arguments and unusable files exit 2.\n";

// About a 10 km square field at zoom 18, or a 5 km one at zoom 19: more than an
// operator pre-fetches by intent, far less than a mistyped area asks for
// (latitude and longitude swapped makes 10^8 tiles).
constexpr qint64 kDefaultMaxTiles = 100000;

// A function-local static, so the stream is built once at first use and every command shares it.
// Progress lines start with "\r" and are flushed, so each one overwrites the last.
QTextStream &err()
{
    static QTextStream stream(stderr);
    return stream;
}

QTextStream &out()
{
    static QTextStream stream(stdout);
    return stream;
}

// Returns 2, so every check can end with `return Fail(...)` and main exits 2 for bad arguments and
// unusable files.
int Fail(const QString &message)
{
    err() << "ferra-tiles: " << message << Qt::endl;
    return 2;
}

// The engine reports every tile read and every listed tile on the debug
// output; the tool's own output is its progress and summary.
void QuietDebug(QtMsgType type, const QMessageLogContext &, const QString &message)
{
    // Debug and info messages are dropped; every other type goes to stderr as plain text. main
    // installs this handler only when FERRA_TILES_DEBUG is empty or unset.
    if (type == QtDebugMsg || type == QtInfoMsg)
        return;
    fprintf(stderr, "%s\n", qPrintable(message));
}

// "--key value" pairs after the command; positional arguments in `positional`.
bool ParseOptions(const QStringList &args, const QStringList &known, QHash<QString, QString> *options,
                  QStringList *positional, QString *error)
{
    // Every word starting with "--" must be a known key, and it takes the next word as its value
    // even if that word also starts with "--". So "--zoom --type" sets zoom to "--type".
    // "--key=value" is not split and is rejected as unknown. If a key is repeated, the later value
    // replaces the earlier one.
    for (int i = 0; i < args.size(); ++i) {
        const QString &a = args[i];
        if (!a.startsWith("--")) {
            positional->append(a);
            continue;
        }
        const QString key = a.mid(2);
        if (!known.contains(key)) {
            *error = "unknown option " + a;
            return false;
        }
        if (i + 1 >= args.size()) {
            *error = "missing value for " + a;
            return false;
        }
        // The pre-increment uses up the value word, so the loop does not read it again as an
        // option.
        options->insert(key, args[++i]);
    }
    return true;
}

// When an option is absent, QHash::value gives an empty string, and that fails conversion here. So
// a missing required option is reported in the same way as a non-numeric one.
bool ToInt(const QString &text, int *value)
{
    bool ok = false;
    *value = text.toInt(&ok);
    return ok;
}

struct Arguments
{
    QHash<QString, QString> options;
    QStringList positional;
    // Placeholder only. ParseCommand replaces it once --type has passed its check.
    MapType::Types type = MapType::Types(0);
};

// The options of one command, of which --type is always one.
bool ParseCommand(const QStringList &args, const QStringList &known, Arguments *parsed, QString *error)
{
    if (!ParseOptions(args, known, &parsed->options, &parsed->positional, error))
        return false;
    int value = 0;
    // A type is accepted only if the engine gives it a non-zero maximum zoom. A missing --type
    // fails the ToInt check. The error message lists every value in AllTypes.
    if (!ToInt(parsed->options.value("type"), &value) || MapType::MaxZoomOf(MapType::Types(value)) == 0) {
        QStringList values;
        for (MapType::Types t : MapType::AllTypes())
            values << QString::number(int(t));
        *error = "--type needs one of the map type values " + values.join(", ");
        return false;
    }
    parsed->type = MapType::Types(value);
    // The server is set on the engine singleton before the command runs, so later URL building and
    // fetching use it. Only commands that list "tile-server" as known accept it; import does not.
    if (parsed->options.contains("tile-server"))
        core::GeoMaps::Instance()->SetTileServer(parsed->options.value("tile-server"));
    return true;
}

int UrlCommand(const QStringList &args)
{
    Arguments a;
    QString error;
    int x = 0, y = 0, zoom = 0;
    if (!ParseCommand(args, {"type", "x", "y", "zoom", "tile-server"}, &a, &error))
        return Fail(error);
    if (!ToInt(a.options.value("x"), &x) || !ToInt(a.options.value("y"), &y) ||
        !ToInt(a.options.value("zoom"), &zoom))
        return Fail("--x, --y and --zoom need whole numbers");
    // Only the zoom is range-checked here. X and Y go to the engine as given.
    if (zoom < 0 || zoom > MapType::MaxZoomOf(a.type))
        return Fail(QString("--zoom needs a zoom between 0 and %1").arg(MapType::MaxZoomOf(a.type)));
    // The engine's own tile source, which holds the --tile-server given.
    out() << core::GeoMaps::Instance()->MakeImageUrl(
                 a.type, Point(x, y), zoom,
                 core::LanguageType::CodeOf(core::LanguageType::PortuguesePortugal))
          << Qt::endl;
    return 0;
}

void ShowProgress(int done, int total, int zoom)
{
    const int width = 30;
    // Integer bar with 30 cells. For example, done 50 of total 200 gives 7 '#' and 23 '.'. A total
    // of 0 draws a full bar instead of dividing by zero.
    const int filled = total ? done * width / total : width;
    err() << "\r[" << QString(filled, '#') << QString(width - filled, '.') << "] " << done << "/" << total
          << " zoom " << zoom << Qt::flush;
}

// Runs the fetch in order: checks every argument, counts the tiles, builds the tile lists for each
// zoom, fetches tile by tile while sorting each result by the engine's statistics, and waits for
// the cache writer before printing the summary.
int FetchCommand(const QStringList &args)
{
    Arguments a;
    QString error;
    if (!ParseCommand(args, {"type", "zoom", "area", "max-tiles", "tile-server"}, &a, &error))
        return Fail(error);
    const MapType::Types type = a.type;
    const QStringList zooms = a.options.value("zoom").split('-');
    int z1 = 0, z2 = 0;
    // "18" splits into one part, so first and last are both 18. "16-18" gives 16 and 18.
    // "16-18-20" is refused for having more than two parts. "-3" splits into "" and "3", and the
    // empty first part fails.
    if (zooms.size() > 2 || !ToInt(zooms.first(), &z1) || !ToInt(zooms.last(), &z2) || z1 < 0 || z2 < z1 ||
        z2 > MapType::MaxZoomOf(type))
        return Fail(QString("--zoom needs Z or Z1-Z2 between 0 and %1").arg(MapType::MaxZoomOf(type)));
    const QStringList corners = a.options.value("area").split(',');
    double v[4];
    bool ok = corners.size() == 4;
    // The loop stops at the first word that does not convert. ok then stays false, so the whole
    // area is rejected.
    for (int i = 0; ok && i < 4; ++i)
        v[i] = corners[i].trimmed().toDouble(&ok);
    if (!ok)
        return Fail("--area needs LAT1,LON1,LAT2,LON2 in degrees");
    for (int i = 0; i < 4; ++i) {
        // Even positions hold latitudes, limited to ±90. Odd positions hold longitudes, limited to
        // ±180. The check also rejects NaN and infinity.
        const double limit = i % 2 ? 180 : 90;
        if (!std::isfinite(v[i]) || v[i] < -limit || v[i] > limit)
            return Fail(QString("--area: %1 %2 is outside -%3 to %3 degrees")
                            .arg(i % 2 ? "longitude" : "latitude")
                            .arg(corners[i].trimmed())
                            .arg(limit));
    }
    qint64 maxTiles = kDefaultMaxTiles;
    if (a.options.contains("max-tiles")) {
        bool whole = false;
        maxTiles = a.options.value("max-tiles").toLongLong(&whole);
        if (!whole || maxTiles < 1)
            return Fail("--max-tiles needs a whole number of at least 1");
    }

    // The corners may be given in any order. Taking the min and max yields the north-west and
    // south-east corners. The rectangle is built from its width (east minus west) and height
    // (north minus south).
    const double north = qMax(v[0], v[2]), south = qMin(v[0], v[2]);
    const double west = qMin(v[1], v[3]), east = qMax(v[1], v[3]);
    const internals::LatLngRect area(north, west, east - west, north - south);
    const projections::MercatorProjection projection;
    // Counted before any list is built: a mistyped area would otherwise take
    // minutes and gigabytes before the first line of output.
    qint64 count = 0;
    for (int z = z1; z <= z2; ++z) {
        const Point tl = projection.PixelToTileXY(projection.LatLngToPixel(north, west, z));
        const Point br = projection.PixelToTileXY(projection.LatLngToPixel(south, east, z));
        // The tile ranges include both ends. For example, top-left (10,20) and bottom-right
        // (12,21) give 3 × 2 = 6 tiles. The sum is kept in qint64 so a huge mistyped area cannot
        // overflow it.
        count += (qint64(br.X()) - tl.X() + 1) * (qint64(br.Y()) - tl.Y() + 1);
    }
    // The list of one run is held in memory: never beyond 2^30 tiles.
    maxTiles = qMin<qint64>(maxTiles, qint64(1) << 30);
    // Refusal exits 2 before any tile is requested.
    if (count > maxTiles)
        return Fail(QString("the area has %1 tiles at zoom %2-%3, more than the limit of %4 "
                            "(check the order LAT,LON; --max-tiles raises the limit)")
                        .arg(count)
                        .arg(z1)
                        .arg(z2)
                        .arg(maxTiles));
    QList<QPair<int, QList<Point>>> levels;
    int total = 0;
    for (int z = z1; z <= z2; ++z) {
        // Each zoom's list is stored with its zoom, so the progress bar and the tile names can
        // show it.
        levels.append({z, projection.AreaTileList(area, z, 0)});
        total += levels.last().second.size();
    }

    core::GeoMaps *maps = core::GeoMaps::Instance();
    int fetched = 0, empty = 0, failed = 0, done = 0;
    for (const auto &level : levels) {
        for (const Point &p : level.second) {
            ShowProgress(done, total, level.first);
            // The counters are read just before and just after each call, so a rise is charged to
            // this tile. A timeout ("no answer") or a network error ("server error") counts as
            // failed. A rise in empty tiles counts as empty. Anything else, including a call that
            // leaves all these counters unchanged, counts as fetched.
            const core::TileStatistics before = maps->Statistics();
            maps->GetImageFrom(type, p, level.first);
            const core::TileStatistics after = maps->Statistics();
            const QString tile = QString("%1/%2/%3").arg(level.first).arg(p.X()).arg(p.Y());
            if (after.TimeOuts > before.TimeOuts || after.NetworkErrors > before.NetworkErrors) {
                ++failed;
                // The leading "\r" writes over the progress bar. The next ShowProgress then draws
                // the bar again on the line below.
                err() << "\rferra-tiles: tile " << tile << " unavailable ("
                      << (after.TimeOuts > before.TimeOuts ? "no answer" : "server error") << ")" << Qt::endl;
            } else if (after.EmptyTiles > before.EmptyTiles) {
                ++empty;
                err() << "\rferra-tiles: tile " << tile << " unavailable (empty answer)" << Qt::endl;
            } else {
                ++fetched;
            }
            ++done;
        }
    }
    // The last draw shows done equal to total at the final zoom.
    ShowProgress(done, total, z2);
    err() << Qt::endl;
    // Every answer went to the cache writer; leave only once it is all stored.
    core::TileCacheQueue &queue = maps->TileDBcacheQueue();
    // Waits in steps of up to one second each and reports how many tiles are still pending.
    // Returning earlier would exit while answers are still queued for the disk cache.
    while (!queue.WaitUntilIdle(1000))
        err() << "\rferra-tiles: storing, " << queue.Pending() << " tiles to go" << Qt::flush;
    out() << "fetched " << fetched << ", empty " << empty << ", failed " << failed << Qt::endl;
    // Only failed tiles set exit 1. Empty answers are reported but do not change the exit code.
    return failed ? 1 : 0;
}

// Checks that `file` is an MBTiles database before anything touches the cache.
bool OpenMbtiles(const QString &file, const QString &connection, QString *error)
{
    // A path that does not exist is reported as "no such file" instead of as an SQLite error.
    if (!QFileInfo(file).isFile()) {
        *error = file + ": no such file";
        return false;
    }
    // Registers a named connection. The caller must remove it on every path, and ImportCommand
    // does. Read-only, so the source file is never written.
    QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", connection);
    db.setDatabaseName(file);
    db.setConnectOptions("QSQLITE_OPEN_READONLY");
    if (!db.open()) {
        *error = file + ": cannot open: " + db.lastError().text();
        return false;
    }
    QSqlQuery probe(db);
    // The probe asks for the same four columns the import reads. A file without such a tiles table
    // stops here, before the cache is touched.
    if (!probe.exec("SELECT zoom_level, tile_column, tile_row, tile_data FROM tiles LIMIT 1")) {
        *error = file + ": not an MBTiles file (" + probe.lastError().databaseText() + ")";
        return false;
    }
    return true;
}

int ImportCommand(const QStringList &args)
{
    Arguments a;
    QString error;
    // Import accepts only --type. The file is the one positional word.
    if (!ParseCommand(args, {"type"}, &a, &error))
        return Fail(error);
    if (a.positional.size() != 1)
        return Fail("import needs one FILE.mbtiles");
    const QStringList &positional = a.positional;
    const MapType::Types type = a.type;
    const QString connection = "mbtiles";
    int imported = 0, skipped = 0;
    {
        if (!OpenMbtiles(positional.first(), connection, &error)) {
            QSqlDatabase::removeDatabase(connection);
            return Fail(error);
        }
        QSqlQuery rows(QSqlDatabase::database(connection));
        rows.setForwardOnly(true);
        if (!rows.exec("SELECT zoom_level, tile_column, tile_row, tile_data FROM tiles")) {
            const QString text = rows.lastError().text();
            // Releases the query first on this error path too, for the same reason as the scope
            // block.
            rows = QSqlQuery();
            QSqlDatabase::removeDatabase(connection);
            return Fail(positional.first() + ": cannot read the tiles: " + text);
        }
        core::TileDatabase &cache = core::DiskCaches::Instance()->Database();
        while (rows.next()) {
            const int zoom = rows.value(0).toInt();
            const qint64 x = rows.value(1).toLongLong();
            const qint64 row = rows.value(2).toLongLong();
            // A zoom beyond 24, or a column or row outside the 2^zoom grid, is counted as skipped
            // and not stored. Zoom 2, for example, allows 0 to 3. The zoom limit keeps the shifts
            // and the conversion to int in range.
            if (zoom < 0 || zoom > 24 || x < 0 || row < 0 || x >= (qint64(1) << zoom) ||
                row >= (qint64(1) << zoom)) {
                ++skipped;
                continue;
            }
            // MBTiles counts rows from the south; the cache, from the north.
            const qint64 y = (qint64(1) << zoom) - 1 - row;
            // The map type comes from --type, not from the file. The tile bytes are stored as
            // read.
            cache.PutTile(rows.value(3).toByteArray(), type, Point(int(x), int(y)), zoom);
            ++imported;
        }
    }
    // Runs after the block has released the query, so the connection can be closed and removed
    // cleanly.
    QSqlDatabase::database(connection).close();
    QSqlDatabase::removeDatabase(connection);
    out() << "imported " << imported << " tiles";
    if (skipped)
        out() << " (" << skipped << " outside the tile grid skipped)";
    out() << Qt::endl;
    return 0;
}

int StatsCommand(const QStringList &args)
{
    if (!args.isEmpty())
        return Fail("stats takes no arguments");
    // Tab-separated output, one line for each statistics entry of the cache database. The name
    // column comes from the map type value.
    out() << "type\tname\tzoom\ttiles\tbytes\tempty" << Qt::endl;
    for (const auto &s : core::DiskCaches::Instance()->Database().Statistics()) {
        out() << s.type << "\t" << MapType::StrByType(MapType::Types(s.type)) << "\t" << s.zoom << "\t"
              << s.tiles << "\t" << s.bytes << "\t" << s.empty << Qt::endl;
    }
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    // A core application is enough here: the commands use Qt SQL and the map engine but open no
    // windows.
    QCoreApplication app(argc, argv);
    if (qEnvironmentVariableIsEmpty("FERRA_TILES_DEBUG"))
        qInstallMessageHandler(QuietDebug);
    QStringList args = app.arguments().mid(1);
    // The first word selects the command, and the rest goes to it without the program name.
    const QString command = args.isEmpty() ? QString() : args.takeFirst();
    if (command == "url")
        return UrlCommand(args);
    if (command == "fetch")
        return FetchCommand(args);
    if (command == "import")
        return ImportCommand(args);
    if (command == "stats")
        return StatsCommand(args);
    if (command == "--help" || command == "-h") {
        out() << Usage;
        return 0;
    }
    // Any unknown or empty command ends up here: usage on stderr, exit 2.
    err() << Usage;
    return 2;
}
