// The offline tile ripper against the loopback tile server: progress per
// tile, the question between zoom levels with Yes to All, cancelling a tile
// that never comes, and the box shown when nothing is selected.

#include "mapengine/core/geomaps.h"
#include "mapengine/internals/core.h"
#include "mapengine/internals/mapconfiguration.h"
#include "mapengine/internals/pureprojection.h"
#include "mapengine/mapcontrol/geomapwidget.h"
#include "mapengine/mapcontrol/mapgraphicitem.h"
#include "mapengine/mapcontrol/mapripform.h"
#include "mapengine/mapcontrol/mapripper.h"
#include "sim/tileserver/tileserver.h"
#include "tests/support/modalanswer.h"
#include "tests/support/temphome.h"

#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QtTest>

#include <memory>
#include <mutex>

using internals::LatLngRect;
using internals::PointLatLng;
using mapcontrol::MapRipForm;
using mapcontrol::MapRipper;

class TestMapRipper : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void threeTilesAtTheMaximumZoom();
    void yesToAllRipsEveryLevelWithoutAsking();
    void cancelStopsARetriedTile();
    void noSelectionOnlyExplains();
    void tileListBuiltOnTheRippingThread();
    void closingTheMapStopsItsRipper();
    void formTexts();

private:
    // A rectangle `tilesWide` tiles wide and one tile high at `zoom`, inside
    // the tile of `where`'s column and row.
    LatLngRect Area(const PointLatLng &where, int zoom, int tilesWide) const;

    TempHome home;
    TileServer server;
    internals::Core core;
};

void TestMapRipper::initTestCase()
{
    QVERIFY(server.Start());
    core::GeoMaps::Instance()->SetTileServer(server.BaseUrl());
    core.ChangeMapType(core::MapType::OpenStreetMap);
    QCOMPARE(core.MaxZoom(), 19);
}

void TestMapRipper::init()
{
    server.SetFault(TileServer::NoFault);
    server.ResetCounters();
}

LatLngRect TestMapRipper::Area(const PointLatLng &where, int zoom, int tilesWide) const
{
    internals::PureProjection *projection = core.Projection();
    const core::Point pixel = projection->LatLngToPixel(where, zoom);
    const int left = pixel.X() / 256 * 256 + 100;
    const int top = pixel.Y() / 256 * 256 + 100;
    const PointLatLng nw = projection->PixelToLatLng(left, top, zoom);
    const PointLatLng se = projection->PixelToLatLng(left + (tilesWide - 1) * 256 + 20, top + 50, zoom);
    return LatLngRect(nw.Lat(), nw.Lng(), se.Lng() - nw.Lng(), nw.Lat() - se.Lat());
}

void TestMapRipper::threeTilesAtTheMaximumZoom()
{
    core.SetZoomLevel(19);
    auto *ripper = new MapRipper(&core, Area(PointLatLng(22.5431, 114.0579), 19, 3));
    // Progress comes from the ripping thread: collected here, on the test's thread.
    QList<int> values;
    QPair<int, int> lastTiles;
    connect(ripper, &MapRipper::percentageChanged, this, [&](int perc) { values.append(perc); });
    connect(ripper, &MapRipper::numberOfTilesChanged, this,
            [&](int total, int actual) { lastTiles = qMakePair(total, actual); });
    QSignalSpy gone(ripper, &QObject::destroyed);
    QVERIFY(ripper->Form()->isVisible());
    QVERIFY(gone.wait(15000));
    QCOMPARE(values, QList<int>({33, 66, 100}));
    QCOMPARE(lastTiles, qMakePair(3, 3));
    QCOMPARE(server.RequestCount(), 3);
}

void TestMapRipper::yesToAllRipsEveryLevelWithoutAsking()
{
    core.SetZoomLevel(17);
    auto *ripper = new MapRipper(&core, Area(PointLatLng(22.61, 114.12), 17, 1));
    QSignalSpy gone(ripper, &QObject::destroyed);
    QString question;
    AnswerNextModal("Continue Ripping at zoom level 18?", QMessageBox::YesToAll, &question, 15000);
    // A second question would stay unanswered and keep the ripper alive.
    QVERIFY(gone.wait(20000));
    QCOMPARE(question, QString("Continue Ripping at zoom level 18?"));
    // One tile at each of 17, 18 and 19 (the small area may straddle a tile
    // edge at the deeper levels, never more than two a side).
    QVERIFY(server.RequestCount() >= 3 && server.RequestCount() <= 9);
    QVERIFY(server.LastRequest().contains("/19/"));
}

void TestMapRipper::cancelStopsARetriedTile()
{
    server.SetFault(TileServer::EmptyBody);
    core.SetZoomLevel(19);
    auto *ripper = new MapRipper(&core, Area(PointLatLng(22.71, 114.31), 19, 2));
    int progress = 0;
    connect(ripper, &MapRipper::percentageChanged, this, [&] { ++progress; });
    QSignalSpy gone(ripper, &QObject::destroyed);
    // The first tile is asked for again and again.
    QTRY_VERIFY_WITH_TIMEOUT(server.RequestCount() >= 2, 10000);
    ripper->Form()->CancelButton()->click();
    QVERIFY(gone.wait(5000));
    QCOMPARE(progress, 0);
}

void TestMapRipper::noSelectionOnlyExplains()
{
    QString text;
    AnswerNextModal("This pre-caches map data.", QMessageBox::Ok, &text);
    auto *ripper = new MapRipper(&core, LatLngRect());
    QCOMPARE(text, QString("This pre-caches map data.\n\nPlease first select the area of the map to rip with "
                           "<CTRL>+Left mouse click"));
    QVERIFY(!ripper->Form());
    QSignalSpy gone(ripper, &QObject::destroyed);
    QVERIFY(gone.wait(2000));
    QCOMPARE(server.RequestCount(), 0);
}

namespace {
// Debug lines with the thread that wrote them.
struct LogLine
{
    QThread *thread;
    QString text;
};
QList<LogLine> *capturedLog = nullptr;
std::mutex capturedLogMutex;
void CaptureLog(QtMsgType, const QMessageLogContext &, const QString &text)
{
    std::lock_guard<std::mutex> lock(capturedLogMutex);
    if (capturedLog)
        capturedLog->append({QThread::currentThread(), text});
}
} // namespace

// A large field at a deep zoom: the tile list is built on the ripping thread,
// with one summary line, not a line per tile.
void TestMapRipper::tileListBuiltOnTheRippingThread()
{
    server.SetFault(TileServer::NeverAnswer);
    core.SetZoomLevel(19);
    const LatLngRect field = Area(PointLatLng(22.5431, 114.0579), 19, 120);
    const LatLngRect square(field.Lat(), field.Lng(), field.WidthLng(), field.WidthLng());
    const int expected = core.Projection()->AreaTileList(square, 19, 0).size();
    QVERIFY(expected > 10000);

    QList<LogLine> log;
    {
        std::lock_guard<std::mutex> lock(capturedLogMutex);
        capturedLog = &log;
    }
    const QtMessageHandler previous = qInstallMessageHandler(CaptureLog);
    auto *ripper = new MapRipper(&core, square);
    QSignalSpy gone(ripper, &QObject::destroyed);
    QTRY_VERIFY_WITH_TIMEOUT(server.RequestCount() >= 1, 10000);
    ripper->Form()->CancelButton()->click();
    QVERIFY(gone.wait(5000));
    qInstallMessageHandler(previous);
    std::lock_guard<std::mutex> lock(capturedLogMutex);
    capturedLog = nullptr;

    QList<LogLine> summaries;
    for (const LogLine &line : log) {
        QVERIFY2(!line.text.startsWith("ret ="), qPrintable(line.text));
        if (line.text.startsWith("MapRipper:"))
            summaries.append(line);
    }
    QCOMPARE(summaries.size(), 1);
    QCOMPARE(summaries.first().text, QString("MapRipper: %1 tiles to rip at zoom 19").arg(expected));
    QVERIFY(summaries.first().thread != QThread::currentThread());
}

// The map widget's ripper goes with the widget, its download in flight aborted.
void TestMapRipper::closingTheMapStopsItsRipper()
{
    server.SetFault(TileServer::NeverAnswer);
    auto widget = std::make_unique<mapcontrol::GeoMapWidget>(nullptr, new internals::MapConfiguration);
    widget->Map()->SetCurrentPosition(PointLatLng(22.5431, 114.0579));
    widget->Map()->ZoomTo(18);
    widget->Map()->SetSelectedArea(Area(PointLatLng(22.5431, 114.0579), 18, 2));
    widget->RipMap();
    QPointer<MapRipper> ripper = widget->findChild<MapRipper *>();
    QVERIFY(ripper);
    QPointer<MapRipForm> form = ripper->Form();
    QVERIFY(form && form->isVisible());
    QTRY_VERIFY_WITH_TIMEOUT(server.RequestCount() >= 1, 10000);
    widget.reset();
    QVERIFY(ripper.isNull());
    QVERIFY(form.isNull());
}

void TestMapRipper::formTexts()
{
    MapRipForm form;
    QCOMPARE(form.windowTitle(), QString("MapRipper"));
    QCOMPARE(form.size(), QSize(521, 133));
    QCOMPARE(form.maximumSize(), QSize(521, 133));
    QCOMPARE(form.ProviderLabel()->text(), QString("Currently ripping from:"));
    form.SetNumberOfTiles(5, 2);
    QCOMPARE(form.TileLabel()->text(), QString("Downloading tile 2 of 5"));
    form.SetProvider("OSM", 12);
    QCOMPARE(form.ProviderLabel()->text(), QString("Currently ripping from:OSM at Zoom level 12"));
    QSignalSpy cancel(&form, &MapRipForm::cancelRequest);
    form.CancelButton()->click();
    QCOMPARE(cancel.count(), 1);
}

QTEST_MAIN(TestMapRipper)
#include "tst_mapripper.moc"
