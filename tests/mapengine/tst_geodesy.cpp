// Geodesy on the station's sphere (radius 6 378 137 m) against values that
// follow from the geometry itself: arcs of the equator and of meridians,
// octants and latitude bands; and the route figures built on it.

#include "mapengine/core/geodesy.h"
#include "mapengine/core/routefigures.h"

#include <QtTest>

#include <cmath>

using internals::PointLatLng;

namespace {
const double R = geodesy::kEarthRadiusMetres;
const double kDegree = M_PI / 180;
} // namespace

class TestGeodesy : public QObject
{
    Q_OBJECT

private slots:
    void distanceAndBearing_data();
    void distanceAndBearing();
    void destinationInvertsBearingAndDistance_data();
    void destinationInvertsBearingAndDistance();
    void area_data();
    void area();
    void localFrame();
    void routeFigures();
};

void TestGeodesy::distanceAndBearing_data()
{
    QTest::addColumn<PointLatLng>("from");
    QTest::addColumn<PointLatLng>("to");
    QTest::addColumn<double>("metres");
    QTest::addColumn<double>("bearing");
    QTest::newRow("same point") << PointLatLng(10, 10) << PointLatLng(10, 10) << 0.0 << 0.0;
    QTest::newRow("a degree of the equator, east")
        << PointLatLng(0, 0) << PointLatLng(0, 1) << R * kDegree << 90.0;
    QTest::newRow("a degree of the equator, west")
        << PointLatLng(0, 0) << PointLatLng(0, -1) << R * kDegree << 270.0;
    QTest::newRow("quarter meridian to the pole")
        << PointLatLng(0, 30) << PointLatLng(90, 30) << R * M_PI / 2 << 0.0;
    QTest::newRow("pole to pole") << PointLatLng(90, 0) << PointLatLng(-90, 0) << R * M_PI << 180.0;
    QTest::newRow("across the antimeridian")
        << PointLatLng(0, 179.5) << PointLatLng(0, -179.5) << R * kDegree << 90.0;
    // Off the equator the great circle is shorter than the parallel
    // (R cos 60° · 1° = 55 659.745 m) and leaves slightly north of east.
    QTest::newRow("a degree at 60 north")
        << PointLatLng(60, 0) << PointLatLng(60, 1) << 55659.2156 << 89.566985;
    QTest::newRow("diagonal from the origin")
        << PointLatLng(0, 0) << PointLatLng(1, 1) << 157425.537 << 44.995636;
}

void TestGeodesy::distanceAndBearing()
{
    QFETCH(PointLatLng, from);
    QFETCH(PointLatLng, to);
    QFETCH(double, metres);
    QFETCH(double, bearing);
    const double d = geodesy::DistanceMetres(from, to);
    QVERIFY2(qAbs(d - metres) < 1e-3, qPrintable(QString::number(d, 'f', 6)));
    QCOMPARE(geodesy::DistanceMetres(to, from), d);
    const double b = geodesy::Bearing(from, to);
    QVERIFY2(qAbs(b - bearing) < 1e-6, qPrintable(QString::number(b, 'f', 9)));
    QVERIFY(b >= 0 && b < 360);
}

void TestGeodesy::destinationInvertsBearingAndDistance_data()
{
    QTest::addColumn<PointLatLng>("from");
    QTest::addColumn<double>("bearing");
    QTest::addColumn<double>("metres");
    QTest::newRow("field, north-west, a few hundred metres")
        << PointLatLng(22.5431, 114.0579) << 315.0 << 350.0;
    QTest::newRow("half a metre (a spray half-width)") << PointLatLng(31.97, 118.8) << 123.0 << 0.5;
    QTest::newRow("south, far") << PointLatLng(45, -70) << 180.0 << 1000000.0;
    QTest::newRow("bearing beyond a full turn") << PointLatLng(-33.9, 151.2) << 450.0 << 2000.0;
}

void TestGeodesy::destinationInvertsBearingAndDistance()
{
    QFETCH(PointLatLng, from);
    QFETCH(double, bearing);
    QFETCH(double, metres);
    const PointLatLng to = geodesy::Destination(from, bearing, metres);
    QVERIFY(qAbs(geodesy::DistanceMetres(from, to) - metres) < 1e-6 * qMax(1.0, metres));
    QVERIFY(qAbs(std::remainder(geodesy::Bearing(from, to) - bearing, 360.0)) < 1e-6);
    // One degree along the equator lands on the next meridian.
    const PointLatLng east = geodesy::Destination(PointLatLng(0, 0), 90, R * kDegree);
    QVERIFY(qAbs(east.Lat()) < 1e-12 && qAbs(east.Lng() - 1) < 1e-12);
}

void TestGeodesy::area_data()
{
    QTest::addColumn<QVector<PointLatLng>>("ring");
    QTest::addColumn<double>("squareMetres");
    QTest::addColumn<double>("tolerance");
    // A band cell covers R² · Δλ · (sin φ2 − sin φ1).
    const double cell = R * R * kDegree * std::sin(1 * kDegree);
    QTest::newRow("nothing: two vertices") << QVector<PointLatLng>{{0, 0}, {0, 1}} << 0.0 << 0.0;
    QTest::newRow("degree cell on the equator")
        << QVector<PointLatLng>{{0, 0}, {0, 1}, {1, 1}, {1, 0}} << cell << 1.0;
    QTest::newRow("same cell, other winding")
        << QVector<PointLatLng>{{0, 0}, {1, 0}, {1, 1}, {0, 1}} << cell << 1.0;
    QTest::newRow("degree cell at 60 north")
        << QVector<PointLatLng>{{60, 0}, {60, 1}, {61, 1}, {61, 0}}
        << R * R * kDegree * (std::sin(61 * kDegree) - std::sin(60 * kDegree)) << 1.0;
    QTest::newRow("an octant of the sphere")
        << QVector<PointLatLng>{{0, 0}, {0, 90}, {90, 90}, {90, 0}} << M_PI * R * R / 2 << 1e3;
    QTest::newRow("cell across the antimeridian")
        << QVector<PointLatLng>{{0, 179.5}, {0, -179.5}, {1, -179.5}, {1, 179.5}} << cell << 1.0;
    // A 100 m square in the field, laid out with Destination: one hectare.
    const PointLatLng a(22.5431, 114.0579);
    const PointLatLng b = geodesy::Destination(a, 90, 100);
    const PointLatLng c = geodesy::Destination(b, 0, 100);
    const PointLatLng d = geodesy::Destination(a, 0, 100);
    QTest::newRow("a hectare in the field") << QVector<PointLatLng>{a, b, c, d} << 10000.0 << 1.0;
}

void TestGeodesy::area()
{
    QFETCH(QVector<PointLatLng>, ring);
    QFETCH(double, squareMetres);
    QFETCH(double, tolerance);
    const double got = geodesy::AreaSquareMetres(ring);
    QVERIFY2(qAbs(got - squareMetres) <= tolerance, qPrintable(QString::number(got, 'f', 3)));
}

void TestGeodesy::localFrame()
{
    const PointLatLng home(31.9741191, 118.7840000);
    const PointLatLng p = geodesy::FromLocalMetres(home, 300, -40);
    double north = 0, east = 0;
    geodesy::ToLocalMetres(home, p, &north, &east);
    QVERIFY(qAbs(north - 300) < 1e-6 && qAbs(east + 40) < 1e-6);
    // Near home the flat frame and the great circle agree to the centimetre.
    QVERIFY(qAbs(geodesy::DistanceMetres(home, p) - std::hypot(300.0, 40.0)) < 0.01);
}

void TestGeodesy::routeFigures()
{
    // Home, then 300 m north, 400 m east, 300 m south: a 1400 m loop.
    const PointLatLng home(22.5431, 114.0579);
    const PointLatLng w1 = geodesy::Destination(home, 0, 300);
    const PointLatLng w2 = geodesy::Destination(w1, 90, 400);
    const PointLatLng w3 = geodesy::Destination(w2, 180, 300);
    const QVector<route::Waypoint> route{{w1, 5, 7}, {w2, 10, 0}, {w3, 0, 3}};
    const double closing = geodesy::DistanceMetres(w3, home);
    QVERIFY(qAbs(closing - 400) < 0.5);

    // The same loop as a bare path, without the legs from and to home.
    QVERIFY(qAbs(geodesy::PathLengthMetres({w1, w2, w3}) - 700) < 1e-3);
    QCOMPARE(geodesy::PathLengthMetres({w1}), 0.0);

    QCOMPARE(route::RouteDistance(home, {}), 0.0);
    QCOMPARE(route::RouteTime(home, {}), 0.0);
    QVERIFY(qAbs(route::RouteDistance(home, route) - (1000 + closing)) < 1e-6);
    // Legs at their destination's speed, home at the last one's (0: no time).
    QVERIFY(qAbs(route::RouteTime(home, route) - (300 / 5.0 + 400 / 10.0 + 0 + 0 + 7 + 3)) < 1e-3);

    // The aircraft 100 m short of waypoint 2.
    const PointLatLng aircraft = geodesy::Destination(w2, 270, 100);
    QVERIFY(qAbs(route::RemainingDistance(home, route, 2, aircraft) - (100 + 300 + closing)) < 1e-3);
    QVERIFY(qAbs(route::RemainingTime(home, route, 2, aircraft) - (100 / 10.0 + 0 + 3)) < 1e-3);
    QCOMPARE(route::RemainingDistance(home, route, 0, aircraft), 0.0);
    QCOMPARE(route::RemainingDistance(home, route, 4, aircraft), 0.0);
    QCOMPARE(route::RemainingTime(home, route, 4, aircraft), 0.0);
}

QTEST_GUILESS_MAIN(TestGeodesy)
#include "tst_geodesy.moc"
