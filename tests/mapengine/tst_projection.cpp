// The coordinate value types and the Mercator projection: the known pixels,
// the clamps at the edges of the world, and round trips at every zoom.

#include "mapengine/core/geodesy.h"
#include "mapengine/core/point.h"
#include "mapengine/internals/intrect.h"
#include "mapengine/internals/latlngrect.h"
#include "mapengine/projections/mercatorprojection.h"

#include <QtTest>

using core::Point;
using internals::IntRect;
using internals::LatLngRect;
using internals::LatLngSpan;
using internals::PointLatLng;

// QTest runs each private slot as one test; a slot ending in _data fills a table, and QTest runs
// the test of the same name once for each row.
class TestProjection : public QObject
{
    Q_OBJECT

private slots:
    void valueTypes();
    void rectangles();
    void latLngToPixel_data();
    void latLngToPixel();
    void pixelToLatLngClampsToTheMatrix();
    void roundTripWithinOnePixelAtEveryZoom();
    void gridAndResolution();
    void haversine();
    void areaTileList();
};

void TestProjection::valueTypes()
{
    QVERIFY(Point().IsEmpty());
    QVERIFY(!Point(0, 0).IsEmpty());
    QCOMPARE(Point(), Point(0, 0)); // the empty flag takes no part in equality
    // Packed form: low 16 bits are x, high 16 bits are y, both sign-extended.
    const Point packed(qint32(0xFFFE0003));
    // 0xFFFE0003 splits into the low half 0x0003, giving x 3, and the high half 0xFFFE, which
    // sign-extends to y -2.
    QCOMPARE(packed.X(), 3);
    QCOMPARE(packed.Y(), -2);
    // Here the low half 0xFFFF becomes x -1, and y still comes out as 1.
    QCOMPARE(Point(qint32(0x0001FFFF)), Point(-1, 1));
    // The hash is x XOR y, so 5 ^ 3 gives 6, and points mirrored across the diagonal share a hash.
    QCOMPARE(qHash(Point(5, 3)), uint(5 ^ 3));
    QCOMPARE(Point(1, 2) + Point(10, 20), Point(11, 22));
    QCOMPARE(Point(1, 2) - Point(10, 20), Point(-9, -18));

    QVERIFY(PointLatLng().IsEmpty());
    QVERIFY(!PointLatLng(0, 0).IsEmpty());
    QCOMPARE(PointLatLng(), PointLatLng(0, 0));
    const LatLngSpan span(1, 2);
    // Adding a span lowers the latitude and raises the longitude: 30 - 1 = 29 and 100 + 2 = 102.
    // Subtracting does the reverse.
    QCOMPARE(PointLatLng(30, 100) + span, PointLatLng(29, 102));
    QCOMPARE(PointLatLng(30, 100) - span, PointLatLng(31, 98));
    QCOMPARE(LatLngSpan(1, 2) + LatLngSpan(3, 4), LatLngSpan(4, 6));
    QCOMPARE(LatLngSpan(1, 2) - LatLngSpan(3, 4), LatLngSpan(-2, -2));
}

void TestProjection::rectangles()
{
    QVERIFY(LatLngRect().IsEmpty());
    const LatLngRect r(40, 100, 2, 1); // lat, lng, widthLng, heightLat
    QVERIFY(!r.IsEmpty());
    // The bottom-right corner lies heightLat south and widthLng east of the top-left corner: (40 -
    // 1, 100 + 2).
    QCOMPARE(r.LocationRightBottom(), PointLatLng(39, 102));
    QCOMPARE(r, LatLngRect(40, 100, 2, 1));
    QVERIFY(r != LatLngRect(40, 100, 2, 2));
    // Hash of (lng, lat, w, h) truncated: a ^ rotl(b,13) ^ rotl(c,26) ^ rotl(d,7).
    const quint32 b = 40, c = 2, d = 1;
    QCOMPARE(qHash(r), uint(100u ^ (b << 13 | b >> 19) ^ (c << 26 | c >> 6) ^ (d << 7 | d >> 25)));

    // FromLTRB turns right and bottom into width 11 - 1 = 10 and height 22 - 2 = 20.
    QCOMPARE(IntRect::FromLTRB(1, 2, 11, 22), IntRect(1, 2, 10, 20));
    IntRect grown(10, 10, 4, 4);
    grown.Inflate(2, 3);
    // Inflate grows both sides: left 10 - 2 = 8, width 4 + 2·2 = 8, top 10 - 3 = 7, height 4 + 2·3
    // = 10.
    QCOMPARE(grown, IntRect(8, 7, 8, 10));
    QCOMPARE(IntRect::Intersect(IntRect(0, 0, 10, 10), IntRect(5, 5, 10, 10)), IntRect(5, 5, 5, 5));
    // Rectangles that do not overlap intersect to the all-zero rectangle, not one with a negative
    // size.
    QCOMPARE(IntRect::Intersect(IntRect(0, 0, 10, 10), IntRect(20, 20, 5, 5)), IntRect(0, 0, 0, 0));
    QCOMPARE(IntRect::Union(IntRect(0, 0, 10, 10), IntRect(20, 20, 5, 5)), IntRect(0, 0, 25, 25));
    QCOMPARE(qHash(IntRect(1, 0, 0, 0)), 1u);
    // Each field is rotated by a different amount before the XOR, so the same values in another
    // order hash differently.
    QVERIFY(qHash(IntRect(1, 2, 3, 4)) != qHash(IntRect(4, 3, 2, 1)));
}

void TestProjection::latLngToPixel_data()
{
    QTest::addColumn<double>("lat");
    QTest::addColumn<double>("lng");
    QTest::addColumn<int>("zoom");
    QTest::addColumn<Point>("pixel");
    // At zoom 0 the world is one 256-pixel tile, so lat 0, lng 0 sits at its centre, 128. Each
    // zoom doubles the size, so zoom 1 puts it at 256.
    QTest::newRow("origin z0") << 0.0 << 0.0 << 0 << Point(128, 128);
    QTest::newRow("origin z1") << 0.0 << 0.0 << 1 << Point(256, 256);
    QTest::newRow("north pole clamps to top") << 90.0 << 0.0 << 0 << Point(128, 0);
    // Pixel rows run from 0 to 255 at zoom 0, so the south pole lands on the last row, 255, not
    // 256.
    QTest::newRow("south pole clamps to bottom") << -90.0 << 0.0 << 0 << Point(128, 255);
    // Longitudes beyond +-177 are held at +-177, not at the antimeridian.
    QTest::newRow("lng 180 is lng 177") << 0.0 << 180.0 << 0 << Point(254, 128);
    // (177 + 180) / 360 × 256 = 253.87 comes out as 254, so the result is rounded, not truncated.
    // For -177 the value is 2.13, which gives 2.
    QTest::newRow("lng 177") << 0.0 << 177.0 << 0 << Point(254, 128);
    QTest::newRow("lng -180 is lng -177") << 0.0 << -180.0 << 0 << Point(2, 128);
    // Zoom 10 is 262144 pixels wide: 357/360 of that is 259959.47, giving 259959, and the equator
    // falls on the middle row, 131072.
    QTest::newRow("lng 180 at z10") << 0.0 << 180.0 << 10 << Point(259959, 131072);
    QTest::newRow("Shenzhen z15") << 22.5431 << 114.0579 << 15 << Point(6852046, 3654910);
}

void TestProjection::latLngToPixel()
{
    QFETCH(double, lat);
    QFETCH(double, lng);
    QFETCH(int, zoom);
    QFETCH(Point, pixel);
    const projections::MercatorProjection m;
    const Point got = m.LatLngToPixel(lat, lng, zoom);
    QCOMPARE(got, pixel);
    // Equality ignores the empty flag, so the flag is checked on its own: a Point built from
    // coordinates has it cleared.
    QVERIFY(!got.IsEmpty());
}

void TestProjection::pixelToLatLngClampsToTheMatrix()
{
    const projections::MercatorProjection m;
    for (int zoom : {0, 3, 12}) {
        // This is the index of the last pixel row and column, for example 2047 at zoom 3.
        const int last = 256 * (1 << zoom) - 1;
        // Each axis is clamped on its own, whether it overshoots by 1000 pixels or by 5. Negative
        // values clamp to 0.
        QCOMPARE(m.PixelToLatLng(last + 1000, last + 5, zoom), m.PixelToLatLng(last, last, zoom));
        QCOMPARE(m.PixelToLatLng(-50, -1, zoom), m.PixelToLatLng(0, 0, zoom));
    }
    const PointLatLng top = m.PixelToLatLng(0, 0, 0);
    // 85.0511287798 is atan(sinh π), the latitude where the square Mercator world ends.
    QVERIFY(qAbs(top.Lat() - 85.0511287798) < 1e-6);
    // The ±177 hold applies only from latitude/longitude to pixels; pixel 0 maps back to exactly
    // -180.
    QCOMPARE(top.Lng(), -180.0);
    QVERIFY(!top.IsEmpty());
}

void TestProjection::roundTripWithinOnePixelAtEveryZoom()
{
    const projections::MercatorProjection m;
    // ±84.9 and ±176.9 lie close to the latitude clamp and just inside the longitude hold.
    const QList<PointLatLng> points{PointLatLng(0, 0),          PointLatLng(22.5431, 114.0579),
                                    PointLatLng(-33.86, 151.2), PointLatLng(84.9, -176.9),
                                    PointLatLng(-84.9, 176.9),  PointLatLng(51.5, -0.12)};
    // At zoom 21 the world is 256 × 2^21 = 536870912 pixels wide, which still fits in an int, as
    // does 1 << zoom below.
    for (int zoom = 0; zoom <= 21; ++zoom) {
        for (const PointLatLng &p : points) {
            const Point px = m.LatLngToPixel(p, zoom);
            const Point back = m.LatLngToPixel(m.PixelToLatLng(px, zoom), zoom);
            // Rounding in each direction can shift the point by one pixel, so a difference of one
            // pixel per axis is allowed.
            QVERIFY2(qAbs(back.X() - px.X()) <= 1 && qAbs(back.Y() - px.Y()) <= 1,
                     qPrintable(QString("zoom %1 point %2").arg(zoom).arg(p.ToString())));
            // And geographically: the point comes back within one pixel's span.
            const PointLatLng q = m.PixelToLatLng(px, zoom);
            // One pixel covers 1.40625 degrees of longitude at zoom 0 and about 6.7e-7 at zoom 21.
            // Only longitude is checked, because the latitude a pixel covers changes with
            // latitude.
            const double pixelDeg = 360.0 / (256.0 * (1 << zoom));
            QVERIFY(qAbs(q.Lng() - p.Lng()) <= pixelDeg);
        }
    }
}

void TestProjection::gridAndResolution()
{
    const projections::MercatorProjection m;
    QCOMPARE(m.TypeName(), QString("MercatorProjection"));
    QCOMPARE(m.TilePixelSize(), core::IntSize(256, 256));
    QCOMPARE(m.MatrixMinXY(7), core::IntSize(0, 0));
    QCOMPARE(m.MatrixMaxXY(0), core::IntSize(0, 0));
    // The last tile index is 2^zoom - 1: 127 at zoom 7 and 0 at zoom 0. The matrix size is one
    // more.
    QCOMPARE(m.MatrixMaxXY(7), core::IntSize(127, 127));
    QCOMPARE(m.MatrixSizeXY(7), core::IntSize(128, 128));
    QCOMPARE(m.MatrixSizePixel(2), core::IntSize(1024, 1024));
    QCOMPARE(m.EllipsoidFlattening(), 0.0033528106647474805);
    // Tile indices truncate toward zero, also for negative pixels.
    QCOMPARE(m.PixelToTileXY(Point(511, 256)), Point(1, 1));
    // -1 / 256 and -255 / 256 truncate to 0, where a floor would give -1.
    QCOMPARE(m.PixelToTileXY(Point(-1, -255)), Point(0, 0));
    QCOMPARE(m.TileXYToPixel(Point(3, 2)), Point(768, 512));
    // The equator at zoom 0: the whole circumference over 256 pixels.
    QVERIFY(qAbs(m.GroundResolution(0, 0) - 156543.03392804097) < 1e-6);
    // Zoom 1 halves the resolution, and latitude 60 multiplies it by cos 60° = 0.5, so the result
    // is a quarter in all.
    QVERIFY(qAbs(m.GroundResolution(1, 60) - 156543.03392804097 / 4) < 1e-6);
}

void TestProjection::haversine()
{
    const auto km = [](const PointLatLng &a, const PointLatLng &b) {
        return geodesy::DistanceMetres(a, b) / 1000;
    };
    // The same point gives exactly zero, not just a small number.
    QCOMPARE(km(PointLatLng(10, 10), PointLatLng(10, 10)), 0.0);
    // One degree of longitude on the equator, on the station's 6378.137 km sphere.
    QVERIFY(qAbs(km(PointLatLng(0, 0), PointLatLng(0, 1)) - 111.31949079) < 1e-6);
    // Pole to pole is half a great circle, π × 6378.137 km.
    QVERIFY(qAbs(km(PointLatLng(90, 0), PointLatLng(-90, 0)) - M_PI * 6378.137) < 1e-6);
}

void TestProjection::areaTileList()
{
    const projections::MercatorProjection m;
    // Zoom 2 tiles are 90 degrees of longitude wide.
    const LatLngRect r(60, -100, 100, 70); // from (60, -100) to (-10, 0)
    // Silent: a large area has hundreds of thousands of tiles, and a line for
    // each would flood the trace log.
    static int messages = 0;
    // The counter is static because the handler is a lambda with no captures, turned into a
    // function pointer. It is reset so that a repeated run starts from zero.
    messages = 0;
    const QtMessageHandler previous =
        qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &) { ++messages; });
    // At zoom 2 the area spans pixel x 227.6 to 512 and pixel y about 297 to 541. That gives tile
    // columns 0 to 2 and tile rows 1 to 2; lng 0 falls on pixel 512, the first pixel of column 2.
    // The list runs column by column.
    const QList<Point> tiles = m.AreaTileList(r, 2, 0);
    // The handler is restored at once, so only messages from AreaTileList are counted.
    qInstallMessageHandler(previous);
    QCOMPARE(messages, 0);
    const QList<Point> expected{Point(0, 1), Point(0, 2), Point(1, 1), Point(1, 2), Point(2, 1), Point(2, 2)};
    QCOMPARE(tiles, expected);
    // Padding grows the block, but never into negative indices.
    const QList<Point> padded = m.AreaTileList(LatLngRect(80, -170, 1, 1), 2, 1);
    // The area from lat 80 to 79 and lng -170 to -169 lies in tile (0, 0) alone. A padding of 1
    // would reach index -1, which is cut off at 0, leaving a 2 × 2 block.
    QCOMPARE(padded, (QList<Point>{Point(0, 0), Point(0, 1), Point(1, 0), Point(1, 1)}));
}

QTEST_GUILESS_MAIN(TestProjection)
#include "tst_projection.moc"
