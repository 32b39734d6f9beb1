// The tile cache: the database format and its triggers, what storing and
// reading do, the empty-answer rule, busy databases, the memory cache and the
// writer thread.

#include "mapengine/core/memorycache.h"
#include "mapengine/core/tilecachequeue.h"
#include "mapengine/core/tiledatabase.h"

#include <QLoggingCategory>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtTest>

#include <atomic>
#include <thread>

using core::MapType;
using core::Point;
using core::TileDatabase;

namespace {

// A plain connection of the test's own on a database file.
class Inspector
{
public:
    explicit Inspector(const QString &file, const QString &name = "inspector") : name(name)
    {
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", name);
        db.setDatabaseName(file);
        db.open();
    }
    ~Inspector() { QSqlDatabase::removeDatabase(name); }
    QSqlDatabase db() const { return QSqlDatabase::database(name); }
    QVariant scalar(const QString &sql) const
    {
        QSqlQuery q(db());
        if (!q.exec(sql) || !q.next())
            return QVariant();
        return q.value(0);
    }
    bool exec(const QString &sql, QString *error = nullptr) const
    {
        QSqlQuery q(db());
        const bool ok = q.exec(sql);
        if (error)
            *error = q.lastError().text();
        return ok;
    }
    void close() { QSqlDatabase::database(name).close(); }

private:
    QString name;
};

} // namespace

class TestTileCache : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void setLocationCreatesFolderAndSchema();
    void existingDatabaseGetsTheIndex();
    void triggersKeepTheTablesInStep();
    void storingTwiceKeepsOneRowAndTheFirstDate();
    void emptyAnswerNeverErasesAStoredTile();
    void withoutLocationNothingIsStored();
    void busyDatabaseIsWaitedFor();
    void busyDatabaseThatStaysBusyIsCounted();
    void memoryCacheTrimsOldestFirst();
    void writerThreadStoresEveryTaskWhileReadersRead();

private:
    QTemporaryDir *dir = nullptr;
    QString folder;
};

void TestTileCache::init()
{
    dir = new QTemporaryDir;
    folder = dir->path() + "/mapscache/";
}

void TestTileCache::cleanup()
{
    delete dir;
    dir = nullptr;
}

void TestTileCache::setLocationCreatesFolderAndSchema()
{
    TileDatabase db;
    QVERIFY(!QDir(folder).exists());
    db.SetLocation(folder);
    QVERIFY(QFile::exists(folder + "Data.qmdb"));
    Inspector in(folder + "Data.qmdb");
    QSqlQuery q(in.db());
    QVERIFY(
        q.exec("SELECT type, name FROM sqlite_master WHERE name NOT LIKE 'sqlite_%' ORDER BY type, name"));
    QStringList objects;
    while (q.next())
        objects << q.value(0).toString() + ":" + q.value(1).toString();
    q.finish();
    QCOMPARE(objects, QStringList({"index:IndexOfTiles", "table:Tiles", "table:TilesData",
                                   "trigger:fkdc_TilesData_id_Tiles_id", "trigger:fki_TilesData_id_Tiles_id",
                                   "trigger:fku_TilesData_id_Tiles_id"}));
    QCOMPARE(in.scalar("SELECT sql FROM sqlite_master WHERE name = 'IndexOfTiles'").toString(),
             QString("CREATE INDEX IndexOfTiles ON Tiles (X, Y, Zoom, Type)"));
    // The look-up that every read makes uses it.
    QVERIFY(in.scalar("EXPLAIN QUERY PLAN SELECT id FROM Tiles WHERE X=1 AND Y=2 AND Zoom=3 AND Type=4")
                .isValid());
    QSqlQuery plan(in.db());
    QVERIFY(plan.exec("EXPLAIN QUERY PLAN SELECT id FROM Tiles WHERE X=1 AND Y=2 AND Zoom=3 AND Type=4"));
    QVERIFY(plan.next());
    QVERIFY2(plan.value(3).toString().contains("IndexOfTiles"), qPrintable(plan.value(3).toString()));
}

void TestTileCache::existingDatabaseGetsTheIndex()
{
    // A cache made before the index existed: the five statements only, one tile.
    QDir().mkpath(folder);
    {
        Inspector in(folder + "Data.qmdb");
        QVERIFY(
            in.exec("CREATE TABLE IF NOT EXISTS Tiles (id INTEGER NOT NULL PRIMARY KEY, X INTEGER NOT NULL, "
                    "Y INTEGER NOT NULL, Zoom INTEGER NOT NULL, Type INTEGER NOT NULL,Date TEXT)"));
        QVERIFY(in.exec(
            "CREATE TABLE IF NOT EXISTS TilesData (id INTEGER NOT NULL PRIMARY KEY, Tile BLOB NULL)"));
        QVERIFY(in.exec("INSERT INTO Tiles VALUES (7, 1, 2, 3, 24, 'old')"));
        QVERIFY(in.exec("INSERT INTO TilesData VALUES (7, X'89504E47')"));
        in.close();
    }
    TileDatabase db;
    db.SetLocation(folder);
    Inspector in(folder + "Data.qmdb");
    QCOMPARE(in.scalar("SELECT COUNT(*) FROM sqlite_master WHERE type = 'index' AND name = 'IndexOfTiles'")
                 .toInt(),
             1);
    // The stored tile is kept, not recreated.
    QCOMPARE(db.GetTile(MapType::GoogleSatelliteChina, Point(1, 2), 3), QByteArray("\x89PNG"));
}

void TestTileCache::triggersKeepTheTablesInStep()
{
    TileDatabase db;
    db.SetLocation(folder);
    QVERIFY(db.PutTile("abc", MapType::GoogleMap, Point(4, 5), 6));
    Inspector in(folder + "Data.qmdb");
    QString error;
    QVERIFY(!in.exec("INSERT INTO TilesData(id, Tile) VALUES (999, X'00')", &error));
    QVERIFY2(
        error.contains("insert on table TilesData violates foreign key constraint fki_TilesData_id_Tiles_id"),
        qPrintable(error));
    QVERIFY(!in.exec("UPDATE TilesData SET id = 999", &error));
    QVERIFY2(error.contains("fku_TilesData_id_Tiles_id"), qPrintable(error));
    QCOMPARE(in.scalar("SELECT COUNT(*) FROM TilesData").toInt(), 1);
    QVERIFY(in.exec("DELETE FROM Tiles"));
    QCOMPARE(in.scalar("SELECT COUNT(*) FROM TilesData").toInt(), 0);
}

void TestTileCache::storingTwiceKeepsOneRowAndTheFirstDate()
{
    TileDatabase db;
    db.SetLocation(folder);
    QVERIFY(db.PutTile("first", MapType::OpenStreetMap, Point(10, 20), 5));
    Inspector in(folder + "Data.qmdb");
    const QDateTime stored = QDateTime::fromString(in.scalar("SELECT Date FROM Tiles").toString());
    QVERIFY(stored.isValid());
    QVERIFY(qAbs(stored.secsTo(QDateTime::currentDateTime())) < 60);
    QVERIFY(in.exec("UPDATE Tiles SET Date = 'first store'"));

    QVERIFY(db.PutTile("second", MapType::OpenStreetMap, Point(10, 20), 5));
    QCOMPARE(in.scalar("SELECT COUNT(*) FROM Tiles").toInt(), 1);
    QCOMPARE(in.scalar("SELECT COUNT(*) FROM TilesData").toInt(), 1);
    QCOMPARE(in.scalar("SELECT Date FROM Tiles").toString(), QString("first store"));
    QCOMPARE(db.GetTile(MapType::OpenStreetMap, Point(10, 20), 5), QByteArray("second"));
    // Every key field tells tiles apart.
    QCOMPARE(db.GetTile(MapType::OpenStreetMap, Point(20, 10), 5), QByteArray());
    QCOMPARE(db.GetTile(MapType::OpenStreetMap, Point(10, 20), 6), QByteArray());
    QCOMPARE(db.GetTile(MapType::GoogleMap, Point(10, 20), 5), QByteArray());
}

void TestTileCache::emptyAnswerNeverErasesAStoredTile()
{
    TileDatabase db;
    db.SetLocation(folder);
    QVERIFY(db.PutTile("image", MapType::BingMap, Point(1, 1), 3));
    QVERIFY(db.PutTile(QByteArray(), MapType::BingMap, Point(1, 1), 3));
    QCOMPARE(db.GetTile(MapType::BingMap, Point(1, 1), 3), QByteArray("image"));

    // Where nothing was stored, the empty answer is stored and read back empty.
    QVERIFY(db.PutTile(QByteArray(), MapType::BingMap, Point(2, 2), 3));
    Inspector in(folder + "Data.qmdb");
    QCOMPARE(in.scalar("SELECT COUNT(*) FROM Tiles WHERE X = 2").toInt(), 1);
    QCOMPARE(db.GetTile(MapType::BingMap, Point(2, 2), 3), QByteArray());
    // ... and a real image later replaces it.
    QVERIFY(db.PutTile("later", MapType::BingMap, Point(2, 2), 3));
    QCOMPARE(db.GetTile(MapType::BingMap, Point(2, 2), 3), QByteArray("later"));
}

void TestTileCache::withoutLocationNothingIsStored()
{
    TileDatabase db;
    QVERIFY(!db.PutTile("x", MapType::GoogleMap, Point(0, 0), 0));
    QCOMPARE(db.GetTile(MapType::GoogleMap, Point(0, 0), 0), QByteArray());
}

void TestTileCache::busyDatabaseIsWaitedFor()
{
    TileDatabase db;
    db.SetLocation(folder);
    // Another connection, on a thread of its own, holds the file for 300 ms.
    std::atomic<bool> locked{false};
    std::thread holder([&] {
        Inspector in(folder + "Data.qmdb", "holder");
        in.exec("BEGIN EXCLUSIVE");
        locked = true;
        QThread::msleep(300);
        in.exec("COMMIT");
        in.close();
    });
    QTRY_VERIFY(locked);
    // Blocked for 300 ms by another connection's exclusive lock; the write waits.
    QVERIFY(db.PutTile("late", MapType::GoogleMap, Point(3, 3), 3));
    holder.join();
    QCOMPARE(db.GetTile(MapType::GoogleMap, Point(3, 3), 3), QByteArray("late"));
    QCOMPARE(db.GaveUpCount(), 0);
}

void TestTileCache::busyDatabaseThatStaysBusyIsCounted()
{
    TileDatabase db;
    db.SetLocation(folder);
    Inspector in(folder + "Data.qmdb");
    QVERIFY(in.exec("BEGIN EXCLUSIVE"));
    QTest::ignoreMessage(
        QtDebugMsg, QRegularExpression("TileDatabase: still busy after .* operations given up so far: 1$"));
    QTest::ignoreMessage(QtDebugMsg, QRegularExpression("database is locked"));
    QVERIFY(db.PutTile("lost", MapType::GoogleMap, Point(3, 3), 3));
    QCOMPARE(db.GaveUpCount(), 1);
    QVERIFY(in.exec("COMMIT"));
    QCOMPARE(db.GetTile(MapType::GoogleMap, Point(3, 3), 3), QByteArray());
}

void TestTileCache::memoryCacheTrimsOldestFirst()
{
    core::MemoryCache cache;
    QCOMPARE(cache.CapacityMB(), 22);
    const QByteArray mb(1048576, 'x');
    for (int i = 0; i < 25; ++i)
        cache.AddTileToMemoryCache(core::TileKey(1, Point(i, 0), 10), mb);
    // Replacing a tile adjusts the total by the difference and makes it young again.
    cache.AddTileToMemoryCache(core::TileKey(1, Point(0, 0), 10), QByteArray(10, 'y'));
    QCOMPARE(cache.TotalBytes(), 24 * 1048576 + 10);
    cache.TrimToCapacity();
    QCOMPARE(cache.TotalBytes(), 22 * 1048576 + 10);
    QCOMPARE(cache.GetTileFromMemoryCache(core::TileKey(1, Point(1, 0), 10)), QByteArray());
    QCOMPARE(cache.GetTileFromMemoryCache(core::TileKey(1, Point(2, 0), 10)), QByteArray());
    QCOMPARE(cache.GetTileFromMemoryCache(core::TileKey(1, Point(3, 0), 10)), mb);
    QCOMPARE(cache.GetTileFromMemoryCache(core::TileKey(1, Point(0, 0), 10)), QByteArray(10, 'y'));
    QCOMPARE(cache.GetTileFromMemoryCache(core::TileKey(2, Point(3, 0), 10)), QByteArray());
}

void TestTileCache::writerThreadStoresEveryTaskWhileReadersRead()
{
    TileDatabase db;
    db.SetLocation(folder);
    core::TileCacheQueue queue(&db);
    // Every hit is confirmed on the debug output; thousands of them here.
    QLoggingCategory::setFilterRules("default.debug=false");
    std::atomic<bool> done{false};
    std::atomic<int> reads{0};
    std::vector<std::thread> readers;
    for (int r = 0; r < 4; ++r) {
        readers.emplace_back([&, r] {
            while (!done) {
                db.GetTile(MapType::GoogleMap, Point(r, r), 12);
                ++reads;
            }
        });
    }
    const int count = 200;
    for (int i = 0; i < count; ++i)
        queue.Enqueue(
            new core::TileWriteTask(MapType::GoogleMap, Point(i, i), 12, "t" + QByteArray::number(i)));
    QVERIFY(queue.WaitUntilIdle(60000));
    done = true;
    for (auto &t : readers)
        t.join();
    QLoggingCategory::setFilterRules(QString());
    QVERIFY(reads > 0);
    QCOMPARE(queue.Pending(), 0);
    for (int i = 0; i < count; ++i)
        QCOMPARE(db.GetTile(MapType::GoogleMap, Point(i, i), 12), "t" + QByteArray::number(i));
    Inspector in(folder + "Data.qmdb");
    QCOMPARE(in.scalar("SELECT COUNT(*) FROM Tiles").toInt(), count);
    QCOMPARE(db.GaveUpCount(), 0);
}

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    TestTileCache t;
    return QTest::qExec(&t, argc, argv);
}
#include "tst_tilecache.moc"
