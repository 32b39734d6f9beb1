// The tile cache: the database format and its triggers, what storing and
// reading do, the empty-answer rule, busy databases, the memory cache, the
// writer thread, and the connection each thread keeps.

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
#include <memory>
#include <mutex>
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

// Collects the warnings Qt's SQL module gives about connections (one removed
// while still in use, a name given twice) from every thread, for as long as it lives.
class ConnectionWarnings
{
public:
    ConnectionWarnings() { previous = qInstallMessageHandler(&ConnectionWarnings::handle); }
    ~ConnectionWarnings() { qInstallMessageHandler(previous); }
    QStringList taken() const
    {
        std::lock_guard<std::mutex> guard(mutex());
        return list();
    }

private:
    static std::mutex &mutex()
    {
        static std::mutex m;
        return m;
    }
    static QStringList &list()
    {
        static QStringList l;
        return l;
    }
    static void handle(QtMsgType type, const QMessageLogContext &, const QString &text)
    {
        if (type == QtDebugMsg)
            return; // the tile hits, thousands of them
        std::lock_guard<std::mutex> guard(mutex());
        list() << text;
    }
    QtMessageHandler previous = nullptr;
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
    void readsGoOnWhileAnotherWriterHoldsTheFile();
    void memoryCacheTrimsOldestFirst();
    void writerThreadStoresEveryTaskWhileReadersRead();
    void threadsFollowTheLocationAndLeaveNoConnection();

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

void TestTileCache::readsGoOnWhileAnotherWriterHoldsTheFile()
{
    TileDatabase db;
    db.SetLocation(folder);
    QVERIFY(db.PutTile("kept", MapType::GoogleMap, Point(1, 1), 3));
    // Another program (a connection outside the shared cache) is writing.
    Inspector other(folder + "Data.qmdb");
    QVERIFY(other.exec("BEGIN IMMEDIATE"));
    std::thread writer([&] { db.PutTile("new", MapType::GoogleMap, Point(2, 2), 3); });
    QThread::msleep(100); // let the write reach the file's lock
    // The waiting write keeps no read out: this one ends while the other
    // program still holds the file, long before the write would give up.
    QCOMPARE(db.GetTile(MapType::GoogleMap, Point(1, 1), 3), QByteArray("kept"));
    QCOMPARE(db.GaveUpCount(), 0);
    QVERIFY(other.exec("COMMIT"));
    writer.join();
    QCOMPARE(db.GetTile(MapType::GoogleMap, Point(2, 2), 3), QByteArray("new"));
    QCOMPARE(db.GaveUpCount(), 0);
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
    QLoggingCategory::setFilterRules("ferra.map.debug=false");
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

// Each thread keeps its connection open between reads. Switching the location
// must make every thread, the writer included, use the new file from then on,
// and a thread that ends takes its connection with it.
void TestTileCache::threadsFollowTheLocationAndLeaveNoConnection()
{
    const QString folderA = folder;
    const QString folderB = dir->path() + "/other/";
    const int tiles = 40;
    const auto key = [](int i) { return Point(i, 2 * i); };
    {
        // The second file already holds its own version of every tile.
        TileDatabase other;
        other.SetLocation(folderB);
        for (int i = 0; i < tiles; ++i)
            QVERIFY(other.PutTile("b" + QByteArray::number(i), MapType::GoogleMap, key(i), 15));
    }
    const QStringList before = QSqlDatabase::connectionNames();
    ConnectionWarnings warnings;
    // Every hit is confirmed on the debug output; thousands of them here.
    QLoggingCategory::setFilterRules("ferra.map.debug=false");

    auto db = std::make_unique<TileDatabase>();
    db->SetLocation(folderA);
    auto queue = std::make_unique<core::TileCacheQueue>(db.get());
    std::atomic<bool> switched{false}, done{false};
    std::atomic<int> stale{0}, wrong{0};
    const int readerCount = 4;
    std::atomic<int> readsBefore[readerCount] = {}, readsAfter[readerCount] = {};
    const auto reader = [&](int r) {
        for (int n = 0; !done; ++n) {
            const bool after = switched;
            const int i = (n * 7 + r) % tiles;
            const QByteArray bytes = db->GetTile(MapType::GoogleMap, key(i), 15);
            if (after) {
                if (bytes.startsWith('a'))
                    ++stale;
                else if (bytes != "b" + QByteArray::number(i))
                    ++wrong;
                ++readsAfter[r];
            } else {
                // Possibly read just after the switch already.
                if (!bytes.isEmpty() && bytes.mid(1) != QByteArray::number(i))
                    ++wrong;
                ++readsBefore[r];
            }
        }
    };
    // Threads of both kinds: Qt's own and plain ones (the pool's and the
    // writer's are Qt threads).
    std::vector<std::thread> plain;
    std::vector<std::unique_ptr<QThread>> qt;
    for (int r = 0; r < readerCount; ++r) {
        if (r % 2)
            plain.emplace_back(reader, r);
        else
            qt.emplace_back(QThread::create(reader, r))->start();
    }
    for (int i = 0; i < tiles; ++i)
        queue->Enqueue(new core::TileWriteTask(MapType::GoogleMap, key(i), 15, "a" + QByteArray::number(i)));
    QVERIFY(queue->WaitUntilIdle(60000));
    for (auto &count : readsBefore)
        QTRY_VERIFY(count > 0);
    // One connection a thread: four readers and the writer.
    QCOMPARE(QSqlDatabase::connectionNames().size(), before.size() + readerCount + 1);

    db->SetLocation(folderB);
    switched = true;
    // The writer, still running, stores into the new file only.
    queue->Enqueue(new core::TileWriteTask(MapType::GoogleMap, Point(999, 999), 15, "late"));
    QVERIFY(queue->WaitUntilIdle(60000));
    for (auto &count : readsAfter)
        QTRY_VERIFY(count > 0);
    // Each thread replaced its connection; none kept the old one open.
    QCOMPARE(QSqlDatabase::connectionNames().size(), before.size() + readerCount + 1);

    done = true;
    for (auto &t : plain)
        t.join();
    for (auto &t : qt)
        QVERIFY(t->wait(10000));
    queue.reset();
    QCOMPARE(QSqlDatabase::connectionNames(), before);
    QCOMPARE(stale.load(), 0);
    QCOMPARE(wrong.load(), 0);

    // This thread's own connection goes with the TileDatabase.
    QCOMPARE(db->GetTile(MapType::GoogleMap, Point(999, 999), 15), QByteArray("late"));
    QCOMPARE(QSqlDatabase::connectionNames().size(), before.size() + 1);
    QCOMPARE(db->GaveUpCount(), 0);
    db.reset();
    QCOMPARE(QSqlDatabase::connectionNames(), before);
    QLoggingCategory::setFilterRules(QString());
    QCOMPARE(warnings.taken(), QStringList());

    Inspector a(folderA + "Data.qmdb", "a");
    QCOMPARE(a.scalar("SELECT COUNT(*) FROM Tiles").toInt(), tiles);
    QCOMPARE(a.scalar("SELECT COUNT(*) FROM Tiles WHERE X = 999").toInt(), 0);
    Inspector b(folderB + "Data.qmdb", "b");
    QCOMPARE(b.scalar("SELECT COUNT(*) FROM Tiles").toInt(), tiles + 1);
}

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    TestTileCache t;
    return QTest::qExec(&t, argc, argv);
}
#include "tst_tilecache.moc"
