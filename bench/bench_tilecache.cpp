// A cached-tile read through TileDatabase::GetTile against a bare prepared
// SQLite look-up on the same file, with 1,000 and with 100,000 tiles stored.
// GetTile reads through the calling thread's own connection with its statement
// prepared once, so the ratio shows what the tile database adds to the look-up
// (locks, Qt's SQL layer, the shared cache), and whether it grows with the
// cache (it must not: the look-up goes through the index).

#include "mapengine/core/tiledatabase.h"

#include <QCoreApplication>
#include <QFile>
#include <QLoggingCategory>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <map>
#include <memory>
#include <random>

namespace {

using core::MapType;
using core::Point;

const int Zoom = 17;
const MapType::Types Type = MapType::GoogleSatelliteChina;

// One filled cache per size, made once for the whole run.
struct Cache
{
    QTemporaryDir dir;
    core::TileDatabase db;
    int side = 0; // tiles are (x, y) for x, y < side
    QString file() const { return db.DatabaseFile(); }
};

Cache &CacheOf(int tiles)
{
    static std::map<int, std::unique_ptr<Cache>> caches;
    auto &slot = caches[tiles];
    if (slot)
        return *slot;
    slot = std::make_unique<Cache>();
    Cache &c = *slot;
    c.db.SetLocation(c.dir.path() + "/mapscache/");
    c.side = 1;
    while (c.side * c.side < tiles)
        ++c.side;
    // Filled in one transaction with plain SQL: the layout PutTile writes.
    sqlite3 *raw = nullptr;
    sqlite3_open(c.file().toUtf8().constData(), &raw);
    sqlite3_exec(raw, "BEGIN", nullptr, nullptr, nullptr);
    sqlite3_stmt *tile = nullptr, *data = nullptr;
    sqlite3_prepare_v2(raw, "INSERT INTO Tiles(id, X, Y, Zoom, Type, Date) VALUES(?, ?, ?, ?, ?, 'bench')",
                       -1, &tile, nullptr);
    sqlite3_prepare_v2(raw, "INSERT INTO TilesData(id, Tile) VALUES(?, ?)", -1, &data, nullptr);
    const std::string image(600, 'p');
    for (int i = 0; i < tiles; ++i) {
        sqlite3_bind_int(tile, 1, i + 1);
        sqlite3_bind_int(tile, 2, i % c.side);
        sqlite3_bind_int(tile, 3, i / c.side);
        sqlite3_bind_int(tile, 4, Zoom);
        sqlite3_bind_int(tile, 5, int(Type));
        sqlite3_step(tile);
        sqlite3_reset(tile);
        sqlite3_bind_int(data, 1, i + 1);
        sqlite3_bind_blob(data, 2, image.data(), int(image.size()), SQLITE_STATIC);
        sqlite3_step(data);
        sqlite3_reset(data);
    }
    sqlite3_finalize(tile);
    sqlite3_finalize(data);
    sqlite3_exec(raw, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(raw);
    return c;
}

void BM_TileDatabaseGetTile(benchmark::State &state)
{
    const int tiles = int(state.range(0));
    Cache &c = CacheOf(tiles);
    std::mt19937 rng(7);
    for (auto _ : state) {
        const int i = int(rng() % unsigned(tiles));
        const QByteArray bytes = c.db.GetTile(Type, Point(i % c.side, i / c.side), Zoom);
        if (bytes.size() != 600)
            state.SkipWithError("tile missing");
        benchmark::DoNotOptimize(bytes.constData());
    }
}
BENCHMARK(BM_TileDatabaseGetTile)->Arg(1000)->Arg(100000)->Unit(benchmark::kMicrosecond);

void BareLookup(benchmark::State &state, const Cache &c, const QString &file)
{
    const int tiles = int(state.range(0));
    sqlite3 *raw = nullptr;
    sqlite3_open_v2(file.toUtf8().constData(), &raw, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt *q = nullptr;
    sqlite3_prepare_v2(
        raw,
        "SELECT Tile FROM TilesData WHERE id = (SELECT id FROM Tiles WHERE X=? AND Y=? AND Zoom=? AND "
        "Type=?)",
        -1, &q, nullptr);
    std::mt19937 rng(7);
    for (auto _ : state) {
        const int i = int(rng() % unsigned(tiles));
        sqlite3_bind_int(q, 1, i % c.side);
        sqlite3_bind_int(q, 2, i / c.side);
        sqlite3_bind_int(q, 3, Zoom);
        sqlite3_bind_int(q, 4, int(Type));
        if (sqlite3_step(q) != SQLITE_ROW || sqlite3_column_bytes(q, 0) != 600)
            state.SkipWithError("tile missing");
        QByteArray bytes(static_cast<const char *>(sqlite3_column_blob(q, 0)), sqlite3_column_bytes(q, 0));
        benchmark::DoNotOptimize(bytes.constData());
        sqlite3_reset(q);
    }
    sqlite3_finalize(q);
    sqlite3_close(raw);
}

void BM_BarePreparedLookup(benchmark::State &state)
{
    const Cache &c = CacheOf(int(state.range(0)));
    BareLookup(state, c, c.file());
}
BENCHMARK(BM_BarePreparedLookup)->Arg(1000)->Arg(100000)->Unit(benchmark::kMicrosecond);

// The same look-up in a copy of the cache without the tile index: what every
// read cost before the index was added.
void BM_BarePreparedLookupWithoutIndex(benchmark::State &state)
{
    const Cache &c = CacheOf(int(state.range(0)));
    const QString copy = c.dir.path() + "/noindex.qmdb";
    if (!QFile::exists(copy)) {
        QFile::copy(c.file(), copy);
        sqlite3 *raw = nullptr;
        sqlite3_open(copy.toUtf8().constData(), &raw);
        sqlite3_exec(raw, "DROP INDEX IndexOfTiles", nullptr, nullptr, nullptr);
        sqlite3_close(raw);
    }
    BareLookup(state, c, copy);
}
BENCHMARK(BM_BarePreparedLookupWithoutIndex)->Arg(1000)->Arg(100000)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // Every hit is confirmed on the debug output; measure the read, not the log.
    QLoggingCategory::setFilterRules("default.debug=false");
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
