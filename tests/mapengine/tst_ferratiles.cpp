// ferra-tiles run as a process with a home of its own, against the loopback
// tile server: its URLs, the area fetch with its summary and the cache it
// leaves, the MBTiles import (rows counted from the south), the statistics,
// and files it must refuse without touching the cache.

#include "mapengine/projections/mercatorprojection.h"
#include "sim/tileserver/tileserver.h"
#include "tests/support/ferraprocess.h"

#include <QCryptographicHash>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtTest>

Q_DECLARE_METATYPE(TileServer::Fault)

namespace {

// Result holds what one run of the program left behind: its exit code and both output streams
// decoded as UTF-8. exitCode stays -1 when the run timed out or crashed, and no test row expects
// -1, so such a run fails its comparison.
struct Result
{
    int exitCode = -1;
    QString out;
    QString err;
};

// Runs a plain SQL batch on a database file of the test's own.
void WriteDatabase(const QString &file, const QStringList &statements)
{
    {
        // The connection name is fixed, so the inner scope matters: db has to be destroyed before
        // removeDatabase at the end. A failed QVERIFY here returns only from this helper, and the
        // calling test carries on with a failure already recorded.
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "writer");
        db.setDatabaseName(file);
        QVERIFY(db.open());
        for (const QString &sql : statements) {
            QSqlQuery q(db);
            // The failing statement is printed with the failure.
            QVERIFY2(q.exec(sql), qPrintable(sql));
        }
        db.close();
    }
    QSqlDatabase::removeDatabase("writer");
}

// (type, zoom, x, y) -> bytes of every tile in a cache file.
QMap<QString, QByteArray> CachedTiles(const QString &file)
{
    // Tiles rows are joined to TilesData on id. Each key reads "type zoom/x/y", so type 32, zoom
    // 2, x 1, y 3 gives "32 2/1/3", the form the import test looks up. If the file cannot be
    // opened (no cache yet), the map comes back empty.
    QMap<QString, QByteArray> tiles;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "reader");
        db.setDatabaseName(file);
        if (db.open()) {
            QSqlQuery q(db);
            q.exec("SELECT t.Type, t.Zoom, t.X, t.Y, d.Tile FROM Tiles t JOIN TilesData d ON d.id = t.id");
            while (q.next())
                tiles.insert(QString("%1 %2/%3/%4")
                                 .arg(q.value(0).toInt())
                                 .arg(q.value(1).toInt())
                                 .arg(q.value(2).toInt())
                                 .arg(q.value(3).toInt()),
                             q.value(4).toByteArray());
        }
        db.close();
    }
    QSqlDatabase::removeDatabase("reader");
    return tiles;
}

// SHA-256 of the whole file, or an empty array when it cannot be opened. A missing file therefore
// hashes to empty, and a cache that exists and was read hashes to something non-empty.
QByteArray FileHash(const QString &file)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return QByteArray();
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
}

} // namespace

// Each test runs ferra-tiles as its own process, with a home made fresh in init. A cache left by
// one test is therefore never seen by the next. tmp lasts for the whole case and holds the MBTiles
// inputs and the process's temporary directory.
class TestFerraTiles : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void url_data();
    void url();
    void fetchStoresEveryTileBeforeItExits();
    void fetchRefusesBadAreas_data();
    void fetchRefusesBadAreas();
    void fetchReportsUnavailableTiles_data();
    void fetchReportsUnavailableTiles();
    void importCountsRowsFromTheSouthAndStatsShowThem();
    void importRefusesWhatIsNotMbtiles_data();
    void importRefusesWhatIsNotMbtiles();

private:
    Result run(const QStringList &args);
    // The disk cache the program is expected to create under the per-test home. Tests check both
    // that it exists and that it does not.
    QString cacheFile() const { return home->path() + "/mapscache/Data.qmdb"; }

    // One loopback tile server serves the whole case. It is started once, and its fault and
    // counters are reset before every test.
    TileServer server;
    // Owned here: created in init and deleted in cleanup, which removes the directory and any
    // cache in it.
    QTemporaryDir *home = nullptr;
    QTemporaryDir tmp;
};

void TestFerraTiles::initTestCase()
{
    // The server must be running before BaseUrl is handed to any fetch.
    QVERIFY(server.Start());
    QVERIFY(QFile::exists(FerraProgram("ferra-tiles")));
}

void TestFerraTiles::init()
{
    home = new QTemporaryDir;
    // Back to NoFault, with zeroed counters, so RequestCount in each test counts only that test's
    // requests.
    server.SetFault(TileServer::NoFault);
    server.ResetCounters();
}

void TestFerraTiles::cleanup()
{
    delete home;
    home = nullptr;
}

// The process gets the per-test home and the shared tmp through PrepareFerraProcess. The wait
// lasts at most 120000 ms. On a timeout the process is killed and reaped, and the default Result
// (exit code -1, no output) is returned. Output is read only after the process has finished.
Result TestFerraTiles::run(const QStringList &args)
{
    QProcess p;
    PrepareFerraProcess(p, home->path(), tmp.path());
    p.start(FerraProgram("ferra-tiles"), args);
    Result r;
    if (!p.waitForFinished(120000)) {
        p.kill();
        p.waitForFinished();
        return r;
    }
    // A crash reports NormalExit false, so it maps to -1 as well, not to whatever exitCode holds.
    r.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.out = QString::fromUtf8(p.readAllStandardOutput());
    r.err = QString::fromUtf8(p.readAllStandardError());
    return r;
}

void TestFerraTiles::url_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("out");
    // Port 1 on loopback. url only prints the address and never connects, so any base works, and
    // the expected line is that base plus the path.
    const QString s = "http://127.0.0.1:1";
    QTest::newRow("google china") << QStringList{"url", "--type", "24", "--x",           "3", "--y",
                                                 "5",   "--zoom", "3",  "--tile-server", s}
                                  << 0 << s + "/maps/vt?lyrs=s@692&x=3&y=5&z=3\n";
    QTest::newRow("bing") << QStringList{"url", "--type", "444", "--x",           "3", "--y",
                                         "5",   "--zoom", "3",   "--tile-server", s}
                          << 0 << s + "/tiles/r213.png?g=563&mkt=pt-PT\n";
    // Rows that fail on their arguments expect exit code 2 and nothing on stdout.
    QTest::newRow("unknown type") << QStringList{"url", "--type", "2", "--x", "3", "--y", "5", "--zoom", "3"}
                                  << 2 << "";
    QTest::newRow("missing x") << QStringList{"url", "--type", "32", "--y", "5", "--zoom", "3"} << 2 << "";
    QTest::newRow("zoom above the type's maximum")
        << QStringList{"url", "--type", "444", "--x", "3", "--y", "5", "--zoom", "20"} << 2 << "";
    QTest::newRow("zoom past the quadkey")
        << QStringList{"url", "--type", "444", "--x", "3", "--y", "5", "--zoom", "40"} << 2 << "";
    QTest::newRow("negative zoom") << QStringList{"url", "--type", "32",     "--x", "0",
                                                  "--y", "0",      "--zoom", "-1"}
                                   << 2 << "";
    QTest::newRow("unknown command") << QStringList{"draw"} << 2 << "";
}

void TestFerraTiles::url()
{
    QFETCH(QStringList, args);
    QFETCH(int, exitCode);
    QFETCH(QString, out);
    const Result r = run(args);
    QCOMPARE(r.exitCode, exitCode);
    QCOMPARE(r.out, out);
    // Every refused row must also say why on stderr.
    if (exitCode)
        QVERIFY(!r.err.isEmpty());
    QVERIFY(!QFile::exists(cacheFile())); // printing a URL never makes a cache
}

void TestFerraTiles::fetchStoresEveryTileBeforeItExits()
{
    // AreaTileList may log under ferra.map.debug. The filter mutes that while counting, and the
    // empty rule string then restores the defaults.
    QLoggingCategory::setFilterRules("ferra.map.debug=false");
    const projections::MercatorProjection m;
    // The same area as the --area option below: corners 22.52/114.09 and 22.56/114.04, which are
    // 0.04 degrees of latitude and 0.05 of longitude apart.
    const internals::LatLngRect area(22.56, 114.04, 0.05, 0.04);
    const int n12 = m.AreaTileList(area, 12, 0).size(), n13 = m.AreaTileList(area, 13, 0).size();
    QLoggingCategory::setFilterRules(QString());
    // Guards the test itself: the area must cover at least one tile, and more at the finer zoom,
    // so the total n12 + n13 really covers two zooms.
    QVERIFY(n12 >= 1 && n13 > n12);

    // "12-13" asks for both zooms in one run.
    const Result r = run({"fetch", "--type", "24", "--zoom", "12-13", "--area", "22.52,114.09,22.56,114.04",
                          "--tile-server", server.BaseUrl()});
    QCOMPARE(r.exitCode, 0);
    QCOMPARE(r.out, QString("fetched %1, empty 0, failed 0\n").arg(n12 + n13));
    QVERIFY2(r.err.contains(QString("%1/%1").arg(n12 + n13)), qPrintable(r.err)); // the progress bar's end
    // Exactly one request per tile: no duplicates and no retries.
    QCOMPARE(server.RequestCount(), n12 + n13);
    // Exited only after the writer stored every answer.
    const auto tiles = CachedTiles(cacheFile());
    // Every answer has been written to the cache by the time the process has exited.
    QCOMPARE(tiles.size(), n12 + n13);
    for (const QByteArray &bytes : tiles)
        QVERIFY(bytes.startsWith("\x89PNG"));
}

void TestFerraTiles::fetchRefusesBadAreas_data()
{
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("message");
    // Two tiles at zoom 1: the north-west and north-east quarters.
    const QString field = "60,-100,50,100";
    // The first number is read as a latitude, so 114.04 is refused before any longitude is
    // checked.
    QTest::newRow("latitude and longitude swapped")
        << QStringList{"--zoom", "18", "--area", "114.04,22.52,114.09,22.56"} << 2
        << "latitude 114.04 is outside -90 to 90 degrees";
    QTest::newRow("longitude out of range") << QStringList{"--zoom", "12", "--area", "22.52,200,22.56,114.04"}
                                            << 2 << "longitude 200 is outside -180 to 180 degrees";
    // Only the start of the message is compared, so whatever follows "outside" does not matter.
    QTest::newRow("not a number") << QStringList{"--zoom", "12", "--area", "nan,114.09,22.56,114.04"} << 2
                                  << "latitude nan is outside";
    // Half a degree each way at zoom 18 is roughly 364 columns by 390 rows, some 140000 tiles,
    // well over 100000.
    QTest::newRow("over the default limit") << QStringList{"--zoom", "18", "--area", "22.0,114.0,22.5,114.5"}
                                            << 2 << "more than the limit of 100000";
    QTest::newRow("over a lowered limit")
        << QStringList{"--zoom", "1", "--area", field, "--max-tiles", "1"} << 2
        << "the area has 2 tiles at zoom 1-1, more than the limit of 1";
    // 0 is refused as a limit, so the limit has to be at least 1.
    QTest::newRow("a bad limit") << QStringList{"--zoom", "1", "--area", field, "--max-tiles", "0"} << 2
                                 << "--max-tiles needs a whole number";
    // A limit equal to the count is accepted, so the limit is inclusive. The empty message matches
    // any stderr.
    QTest::newRow("at the limit") << QStringList{"--zoom", "1", "--area", field, "--max-tiles", "2"} << 0
                                  << "";
}

void TestFerraTiles::fetchRefusesBadAreas()
{
    QFETCH(QStringList, options);
    QFETCH(int, exitCode);
    QFETCH(QString, message);
    const Result r = run(QStringList{"fetch", "--type", "24", "--tile-server", server.BaseUrl()} + options);
    QCOMPARE(r.exitCode, exitCode);
    QVERIFY2(r.err.contains(message), qPrintable(r.err));
    if (exitCode) {
        // A refused fetch prints no summary and sends no request.
        QCOMPARE(r.out, QString());
        QCOMPARE(server.RequestCount(), 0); // refused before anything is asked
    } else {
        QCOMPARE(r.out, QString("fetched 2, empty 0, failed 0\n"));
    }
}

void TestFerraTiles::fetchReportsUnavailableTiles_data()
{
    QTest::addColumn<TileServer::Fault>("fault");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("summary");
    QTest::addColumn<QString>("report");
    // Empty answers exit 0 and count as empty. Error statuses count as failed and make the exit
    // code 1.
    QTest::newRow("empty answers") << TileServer::EmptyBody << 0 << "fetched 0, empty 2, failed 0\n"
                                   << "unavailable (empty answer)";
    QTest::newRow("error status") << TileServer::ErrorStatus << 1 << "fetched 0, empty 0, failed 2\n"
                                  << "unavailable (server error)";
}

void TestFerraTiles::fetchReportsUnavailableTiles()
{
    QFETCH(TileServer::Fault, fault);
    QFETCH(int, exitCode);
    QFETCH(QString, summary);
    QFETCH(QString, report);
    server.SetFault(fault);
    // Two tiles at zoom 1: the north-west and north-east quarters.
    const Result r = run({"fetch", "--type", "32", "--zoom", "1", "--area", "60,-100,50,100", "--tile-server",
                          server.BaseUrl()});
    QCOMPARE(r.exitCode, exitCode);
    QCOMPARE(r.out, summary);
    // Exactly two matches: one report line per tile.
    QCOMPARE(r.err.count(report), 2);
    QCOMPARE(server.RequestCount(), 2); // reported, not retried
}

void TestFerraTiles::importCountsRowsFromTheSouthAndStatsShowThem()
{
    const QString file = tmp.path() + "/area.mbtiles";
    // tmp outlives each test. Without the removal, CREATE TABLE would fail on a file left by an
    // earlier run.
    QFile::remove(file);
    // Rows count from the south. At zoom 2 (4 rows), row 0 becomes y 3 and row 3 becomes y 0. The
    // zoom 1 row has column 5, but zoom 1 has only 2 columns, so it is skipped.
    WriteDatabase(file, {"CREATE TABLE metadata (name TEXT, value TEXT)",
                         "INSERT INTO metadata VALUES ('name', 'test'), ('format', 'png')",
                         "CREATE TABLE tiles (zoom_level INTEGER, tile_column INTEGER, tile_row INTEGER, "
                         "tile_data BLOB)",
                         "INSERT INTO tiles VALUES (2, 1, 0, X'61'), (2, 3, 3, X'6262'), (0, 0, 0, X'63'), "
                         "(1, 5, 0, X'64')"});
    const Result r = run({"import", file, "--type", "32"});
    QCOMPARE(r.exitCode, 0);
    QCOMPARE(r.out, QString("imported 3 tiles (1 outside the tile grid skipped)\n"));
    const auto tiles = CachedTiles(cacheFile());
    QCOMPARE(tiles.value("32 2/1/3"), QByteArray("a")); // row 0 is the southernmost row
    QCOMPARE(tiles.value("32 2/3/0"), QByteArray("bb"));
    QCOMPARE(tiles.value("32 0/0/0"), QByteArray("c"));
    QCOMPARE(tiles.size(), 3);

    // stats groups by type and zoom. Zoom 2 holds 2 tiles of 1 + 2 = 3 bytes, zoom 0 holds 1 tile
    // of 1 byte, and zoom 1 is absent because its only tile was skipped. Type 32 is listed under
    // OpenStreetMap.
    const Result stats = run({"stats"});
    QCOMPARE(stats.exitCode, 0);
    QCOMPARE(stats.out, QString("type\tname\tzoom\ttiles\tbytes\tempty\n"
                                "32\tOpenStreetMap\t0\t1\t1\t0\n"
                                "32\tOpenStreetMap\t2\t2\t3\t0\n"));
}

void TestFerraTiles::importRefusesWhatIsNotMbtiles_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("message");
    QTest::newRow("missing") << "missing"
                             << "no such file";
    QTest::newRow("text file") << "text"
                               << "not an MBTiles file";
    QTest::newRow("database without tiles") << "sqlite"
                                            << "not an MBTiles file";
}

void TestFerraTiles::importRefusesWhatIsNotMbtiles()
{
    QFETCH(QString, kind);
    QFETCH(QString, message);
    // Each kind gets its own file. For "missing", nothing is ever written, so after the removal no
    // file exists.
    const QString file = tmp.path() + "/bad-" + kind + ".mbtiles";
    QFile::remove(file);
    if (kind == "text") {
        QFile f(file);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("these are not tiles\n");
    } else if (kind == "sqlite") {
        WriteDatabase(file, {"CREATE TABLE metadata (name TEXT, value TEXT)"});
    }
    // For the missing file this is empty.
    const QByteArray before = FileHash(file);

    // No cache yet: none is made.
    Result r = run({"import", file, "--type", "32"});
    QCOMPARE(r.exitCode, 2);
    QVERIFY2(r.err.contains(message), qPrintable(r.err));
    QVERIFY(r.out.isEmpty());
    // A refused import must not create even the cache directory.
    QVERIFY(!QDir(home->path() + "/mapscache").exists());
    // The input is neither changed nor created.
    QVERIFY(!QFile::exists(file) || FileHash(file) == before);

    // An existing cache stays exactly as it was.
    QCOMPARE(run({"stats"}).exitCode, 0);
    // Running stats on an empty home left a cache file. The non-empty hash confirms it exists and
    // could be read.
    const QByteArray cache = FileHash(cacheFile());
    QVERIFY(!cache.isEmpty());
    r = run({"import", file, "--type", "32"});
    QCOMPARE(r.exitCode, 2);
    // Byte for byte the same cache after the second refusal.
    QCOMPARE(FileHash(cacheFile()), cache);
}

// The tests run under a QCoreApplication, without a GUI.
QTEST_GUILESS_MAIN(TestFerraTiles)
#include "tst_ferratiles.moc"
