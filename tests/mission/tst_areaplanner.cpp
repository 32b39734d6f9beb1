// The area planner's geometry and the planning of whole fields: the building
// blocks on hand-made pixel shapes, a 40 m square point by point, properties
// of generated fields measured on the ground from the waypoints themselves
// (map types that stop at zoom 20, 19 and 18), and the refusals.

#include "mapengine/projections/mercatorprojection.h"
#include "mission/areageometry.h"
#include "mission/areaplanner.h"

#include <QRandomGenerator>
#include <QtTest>

#include <cmath>

using areaplanner::Outcome;
using internals::PointLatLng;

Q_DECLARE_METATYPE(Outcome)

namespace {

const projections::MercatorProjection kProjection;
constexpr double kEarthRadius = 6378137; // the projection's sphere

// Local east/north metres around a reference point: good to far better than a
// centimetre over a field of a few hundred metres.
struct Ground
{
    explicit Ground(const PointLatLng &origin) : origin(origin) {}
    QPointF Metres(const PointLatLng &p) const
    {
        const double rad = M_PI / 180;
        return QPointF((p.Lng() - origin.Lng()) * rad * kEarthRadius * std::cos(origin.Lat() * rad),
                       (p.Lat() - origin.Lat()) * rad * kEarthRadius);
    }
    PointLatLng LatLng(const QPointF &m) const
    {
        const double rad = M_PI / 180;
        return PointLatLng(origin.Lat() + m.y() / kEarthRadius / rad,
                           origin.Lng() + m.x() / (kEarthRadius * std::cos(origin.Lat() * rad)) / rad);
    }
    PointLatLng origin;
};

double Cross(const QPointF &u, const QPointF &v)
{
    return u.x() * v.y() - u.y() * v.x();
}

// Signed distance of p from the line a→b, positive on the left.
double SignedDistance(const QPointF &a, const QPointF &b, const QPointF &p)
{
    const QPointF ab = b - a;
    return Cross(ab, p - a) / std::hypot(ab.x(), ab.y());
}

// Vertices given as integer global pixels at `zoom`, turned into the
// latitudes and longitudes that project back onto exactly those pixels.
QVector<PointLatLng> FromPixels(const QVector<QPoint> &pixels, int zoom)
{
    QVector<PointLatLng> out;
    for (const QPoint &p : pixels)
        out << kProjection.PixelToLatLng(p.x(), p.y(), zoom);
    return out;
}

// A pixel square of side `side` whose middle row is the equator (so the mean
// latitude is 0), placed counter-clockwise on the screen from its lower left.
QVector<QPoint> EquatorRectangle(int width, int height)
{
    const int y0 = (1 << 27) + height / 2;
    const int x0 = (1 << 27) + 3000;
    return {{x0, y0}, {x0 + width, y0}, {x0 + width, y0 - height}, {x0, y0 - height}};
}

} // namespace

class TestAreaPlanner : public QObject
{
    Q_OBJECT

private slots:
    void lineBuildingBlocks();
    void usability_data();
    void usability();
    void insetSquare();
    void fortyMetreSquare();
    void fieldProperties_data();
    void fieldProperties();
    void refusals_data();
    void refusals();
    void exactMultipleOmitsThePassThroughTheFarVertex_data();
    void exactMultipleOmitsThePassThroughTheFarVertex();
    void routeLimitIsInclusive();
};

void TestAreaPlanner::lineBuildingBlocks()
{
    using namespace areageometry;
    const QPointF a(0, 0), b(4, 0), above(1, 3), below(2, -5);
    QCOMPARE(PointLineDistance(a, b, above), 3.0);
    QCOMPARE(PointLineDistance(b, a, below), 5.0);
    QCOMPARE(PointLineDistance(QPointF(1, 1), QPointF(4, 5), QPointF(4, 1)), 12.0 / 5);
    QCOMPARE(PointLineDistance(a, a, above), 0.0); // no line, no NaN

    // The moved line holds the points at distance d on P's side, for either
    // direction of the base and either side.
    for (const QPointF &p : {above, below}) {
        for (bool reversed : {false, true}) {
            const QPointF from = reversed ? b : a;
            const QPointF to = reversed ? a : b;
            Line moved = LineThrough(from, to);
            moved.k = OffsetLineConstant(from, to, p, 2);
            const double side = p.y() > 0 ? 1 : -1;
            QCOMPARE(LineValue(moved, QPointF(7, 2 * side)), 0.0);
            QCOMPARE(LineValue(moved, QPointF(-3, 2 * side)), 0.0);
        }
    }

    QPointF at;
    QVERIFY(Intersect(LineThrough(a, QPointF(2, 2)), LineThrough(QPointF(0, 4), QPointF(4, 0)), &at));
    QCOMPARE(at, QPointF(2, 2));
    at = QPointF(-1, -1);
    QVERIFY(!Intersect(LineThrough(a, b), LineThrough(QPointF(0, 1), QPointF(4, 1)), &at));
    QVERIFY(!Intersect(LineThrough(a, b), LineThrough(b, a), &at));
    QCOMPARE(at, QPointF(-1, -1));
}

void TestAreaPlanner::usability_data()
{
    QTest::addColumn<QVector<QPointF>>("quad");
    QTest::addColumn<bool>("usable");
    QTest::newRow("square, counter-clockwise")
        << QVector<QPointF>{{0, 0}, {10, 0}, {10, 10}, {0, 10}} << true;
    QTest::newRow("square, clockwise") << QVector<QPointF>{{0, 0}, {0, 10}, {10, 10}, {10, 0}} << true;
    QTest::newRow("kite") << QVector<QPointF>{{0, 0}, {6, -2}, {9, 9}, {-2, 6}} << true;
    // A figure of eight crossing at the second and last edges: the two tested
    // lines see opposite orientations.
    QTest::newRow("crossed at the untested edges")
        << QVector<QPointF>{{0, 0}, {10, 0}, {0, 10}, {10, 10}} << false;
    QTest::newRow("crossed at the tested edges")
        << QVector<QPointF>{{0, 0}, {10, 10}, {10, 0}, {0, 10}} << false;
    QTest::newRow("concave at P2") << QVector<QPointF>{{0, 0}, {4, 0}, {1, 1}, {0, 4}} << false;
    QTest::newRow("concave at P0") << QVector<QPointF>{{3, 3}, {4, 0}, {4, 4}, {0, 4}} << false;
    QTest::newRow("three in a line") << QVector<QPointF>{{0, 0}, {5, 0}, {10, 0}, {0, 10}} << false;
    QTest::newRow("zero-length first edge") << QVector<QPointF>{{0, 0}, {0, 0}, {10, 10}, {0, 10}} << false;
    QTest::newRow("zero-length last edge") << QVector<QPointF>{{0, 0}, {10, 0}, {10, 10}, {0, 0}} << false;
}

void TestAreaPlanner::usability()
{
    QFETCH(QVector<QPointF>, quad);
    QFETCH(bool, usable);
    QCOMPARE(areageometry::QuadrilateralUsable(quad[0], quad[1], quad[2], quad[3]), usable);
    QCOMPARE(areageometry::InsetQuadrilateral(quad, 1).isEmpty(), !usable);
    QCOMPARE(areageometry::SweepQuadrilateral(quad[0], quad[1], quad[2], quad[3], 1).isEmpty(), !usable);
}

void TestAreaPlanner::insetSquare()
{
    // Both orientations move every edge inwards; Q[i] belongs to P[i].
    const QVector<QPointF> ccw{{0, 0}, {10, 0}, {10, 10}, {0, 10}};
    QCOMPARE(areageometry::InsetQuadrilateral(ccw, 2), (QVector<QPointF>{{2, 2}, {8, 2}, {8, 8}, {2, 8}}));
    const QVector<QPointF> cw{{0, 10}, {10, 10}, {10, 0}, {0, 0}};
    QCOMPARE(areageometry::InsetQuadrilateral(cw, 2), (QVector<QPointF>{{2, 8}, {8, 8}, {8, 2}, {2, 2}}));
    // A trapezoid: the slanted edges move by d along their normals.
    const QVector<QPointF> trapezoid{{0, 0}, {8, 0}, {5, 4}, {3, 4}};
    const QVector<QPointF> q = areageometry::InsetQuadrilateral(trapezoid, 1);
    QCOMPARE(q.size(), 4);
    for (int i = 0; i < 4; ++i)
        for (int e = 0; e < 4; ++e) {
            const double dist = SignedDistance(trapezoid[e], trapezoid[(e + 1) % 4], q[i]);
            QVERIFY2(dist >= 1 - 1e-9, qPrintable(QString("corner %1 edge %2").arg(i).arg(e)));
        }
}

void TestAreaPlanner::fortyMetreSquare()
{
    // 40 m on a side at the equator (0.149291 m to a pixel at zoom 20), span
    // 10 m: e = 0.29635 and s = 20 / e = 67.49 pixels. The square is placed
    // counter-clockwise on the screen from its south-west corner.
    const double side = 40 / (2 * M_PI * kEarthRadius) * 360; // degrees
    const QVector<PointLatLng> field{{0, 10}, {0, 10 + side}, {side, 10 + side}, {side, 10}};
    const areaplanner::Plan plan = areaplanner::PlanArea(kProjection, 20, field, 10);
    QCOMPARE(plan.outcome, Outcome::Planned);
    const double s = 20 / 0.29635;
    QVERIFY(qAbs(plan.spacingPixels - s) < 1e-6);

    const core::Point sw = kProjection.LatLngToPixel(field[0], 20);
    const core::Point ne = kProjection.LatLngToPixel(field[2], 20);
    QCOMPARE(ne.X() - sw.X(), 268); // 40 m
    const double h = s / 2;
    const double left = sw.X() + h, right = ne.X() - h;
    const double bottom = sw.Y() - h, top = ne.Y() + h;
    // The inset square is 268 - 67.49 = 200.5 pixels high: two passes beyond
    // the first edge, then the top edge from the side where the last pass ended.
    const QVector<QPointF> expected{
        {left, bottom},         {right, bottom},         {right, bottom - s}, {left, bottom - s},
        {left, bottom - 2 * s}, {right, bottom - 2 * s}, {right, top},        {left, top}};
    QCOMPARE(plan.route.size(), expected.size());
    QCOMPARE(plan.passes, 3);
    for (int i = 0; i < expected.size(); ++i) {
        const PointLatLng want =
            kProjection.PixelToLatLng(qint32(expected[i].x()), qint32(expected[i].y()), 20);
        QVERIFY2(plan.route[i] == want, qPrintable(QString("waypoint %1: %2 instead of %3")
                                                       .arg(i + 1)
                                                       .arg(plan.route[i].ToString(), want.ToString())));
    }
    // On the ground: the route starts 5 m inside the south-west corner.
    const Ground ground(field[0]);
    const QPointF first = ground.Metres(plan.route[0]);
    QVERIFY(qAbs(first.x() - 5.04) < 0.2 && qAbs(first.y() - 5.04) < 0.2);
}

void TestAreaPlanner::fieldProperties_data()
{
    QTest::addColumn<double>("latitude");
    QTest::addColumn<bool>("clockwise");
    QTest::addColumn<int>("maxZoom");
    for (double lat : {0.0, 31.97, 45.0, -35.3, 60.0})
        for (bool clockwise : {false, true})
            for (int zoom : {20, 19, 18})
                QTest::addRow("lat %g %s zoom %d", lat, clockwise ? "cw" : "ccw", zoom)
                    << lat << clockwise << zoom;
}

void TestAreaPlanner::fieldProperties()
{
    QFETCH(double, latitude);
    QFETCH(bool, clockwise);
    QFETCH(int, maxZoom);
    QRandomGenerator random(quint32(maxZoom * 1000 + latitude * 10 + clockwise));
    const Ground ground(PointLatLng(latitude, 118.76));
    // Ground size of one pixel: waypoints are truncated to whole pixels.
    const double pixel = std::cos(latitude * M_PI / 180) * 2 * M_PI * kEarthRadius / (256.0 * (1 << maxZoom));

    for (double span : {3.0, 5.0, 8.0, 12.0}) {
        for (int shape = 0; shape < 3; ++shape) {
            // A convex quadrilateral: four corners round a circle, jittered.
            const double radius = span * (4 + random.bounded(8.0));
            const double turn = random.bounded(2 * M_PI);
            QVector<QPointF> corners;
            for (int i = 0; i < 4; ++i) {
                const double angle = turn + i * M_PI / 2 + (random.bounded(1.0) - 0.5) * 0.8;
                const double r = radius * (0.8 + random.bounded(0.4));
                corners << QPointF(r * std::cos(angle), r * std::sin(angle));
            }
            if (clockwise)
                std::reverse(corners.begin(), corners.end());
            const QString what = QString("span %1 shape %2").arg(span).arg(shape);
            QVector<PointLatLng> field;
            for (const QPointF &c : corners)
                field << ground.LatLng(c);

            const areaplanner::Plan plan = areaplanner::PlanArea(kProjection, maxZoom, field, span);
            QVERIFY2(plan.outcome == Outcome::Planned, qPrintable(what));
            QVERIFY2(plan.route.size() >= 5, qPrintable(what));

            // Everything is measured from the field's own corners as they
            // were placed on the map pixels.
            QVector<QPointF> placed;
            for (const PointLatLng &v : field)
                placed << ground.Metres(
                    kProjection.PixelToLatLng(kProjection.LatLngToPixel(v, maxZoom), maxZoom));
            const double inward = clockwise ? -1 : 1;
            const double tol = 0.03 * span + 2 * pixel;
            QVector<QPointF> route;
            for (const PointLatLng &p : plan.route) {
                QVERIFY2(std::isfinite(p.Lat()) && std::isfinite(p.Lng()), qPrintable(what));
                route << ground.Metres(p);
            }

            // Every waypoint is inside the field, half a span from each edge.
            for (int i = 0; i < route.size(); ++i)
                for (int e = 0; e < 4; ++e) {
                    const double d = inward * SignedDistance(placed[e], placed[(e + 1) % 4], route[i]);
                    QVERIFY2(
                        d > span / 2 - tol,
                        qPrintable(what +
                                   QString(": waypoint %1 is %2 m from edge %3").arg(i + 1).arg(d).arg(e)));
                }

            // Levels above the first edge; runs of waypoints on one level are
            // the passes (a corner met on the way may join a pass).
            QVector<double> level;
            for (const QPointF &p : route)
                level << inward * SignedDistance(placed[0], placed[1], p);
            struct Run
            {
                int first;
                int last;
            };
            QVector<Run> runs;
            for (int i = 1; i < route.size(); ++i) {
                if (qAbs(level[i] - level[i - 1]) > tol)
                    continue;
                if (!runs.isEmpty() && runs.last().last == i - 1)
                    runs.last().last = i;
                else
                    runs << Run{i - 1, i};
            }
            // A last run along the top edge (when it lies level) ends the route
            // and is no parallel pass.
            if (runs.size() > plan.passes && runs.last().last == route.size() - 1)
                runs.removeLast();
            QVERIFY2(runs.size() == plan.passes,
                     qPrintable(what +
                                QString(": %1 level runs for %2 passes").arg(runs.size()).arg(plan.passes)));
            QVERIFY2(runs[0].first == 0 && qAbs(level[0] - span / 2) <= tol, qPrintable(what));

            // A corner met on the way may join a pass and sit a little off its
            // level: a run's level is its median, and its direction is only
            // judged where the pass is clearly longer than a corner step.
            const QPointF along = placed[1] - placed[0];
            const double alongLength = std::hypot(along.x(), along.y());
            QVector<double> runLevel;
            for (const Run &run : runs) {
                QVector<double> levels = level.mid(run.first, run.last - run.first + 1);
                std::sort(levels.begin(), levels.end());
                const int n = levels.size();
                runLevel << (n % 2 ? levels[n / 2] : (levels[n / 2 - 1] + levels[n / 2]) / 2);
            }
            for (int r = 0; r < runs.size(); ++r) {
                const QPointF step = route[runs[r].last] - route[runs[r].first];
                const double direction = (step.x() * along.x() + step.y() * along.y()) / alongLength;
                // The first pass runs along the first edge, each further one back.
                if (qAbs(direction) > 2 * span)
                    QVERIFY2(direction * (r % 2 ? -1 : 1) > 0,
                             qPrintable(what + QString(": pass %1 runs the wrong way").arg(r + 1)));
                if (r == 0)
                    continue;
                const double gap = runLevel[r] - runLevel[r - 1];
                QVERIFY2(qAbs(gap - span) <= tol,
                         qPrintable(what +
                                    QString(": passes %1 and %2 lie %3 m apart").arg(r).arg(r + 1).arg(gap)));
            }
            // No strip wider than a span is left above the last pass.
            QVERIFY2(level.last() - runLevel.last() <= span + tol, qPrintable(what));
        }
    }
}

void TestAreaPlanner::refusals_data()
{
    QTest::addColumn<QVector<PointLatLng>>("field");
    QTest::addColumn<double>("span");
    QTest::addColumn<int>("maxZoom");
    QTest::addColumn<Outcome>("outcome");

    const Ground ground(PointLatLng(31.97, 118.76));
    const auto metres = [&](const QVector<QPointF> &corners) {
        QVector<PointLatLng> out;
        for (const QPointF &c : corners)
            out << ground.LatLng(c);
        return out;
    };
    const QVector<PointLatLng> square = metres({{0, 0}, {100, 0}, {100, 100}, {0, 100}});
    QTest::newRow("crossed") << metres({{0, 0}, {100, 0}, {0, 100}, {100, 100}}) << 5.0 << 20
                             << Outcome::Unusable;
    QTest::newRow("concave") << metres({{0, 0}, {100, 0}, {20, 20}, {0, 100}}) << 5.0 << 20
                             << Outcome::Unusable;
    QTest::newRow("a corner placed twice")
        << metres({{0, 0}, {100, 0}, {100, 100}, {100, 100}}) << 5.0 << 20 << Outcome::Unusable;
    QTest::newRow("three vertices") << square.mid(0, 3) << 5.0 << 20 << Outcome::NotFourVertices;
    QTest::newRow("far vertex within a span")
        << metres({{0, 0}, {100, 0}, {100, 14}, {0, 13}}) << 10.0 << 20 << Outcome::TooSmall;
    QTest::newRow("narrower than a span")
        << metres({{0, 0}, {100, 0}, {100, 8}, {0, 8}}) << 10.0 << 20 << Outcome::TooSmall;
    QTest::newRow("span 0") << square << 0.0 << 20 << Outcome::TooSmall;
    QTest::newRow("too large") << square << 1.0 << 20 << Outcome::TooLarge;
    QTest::newRow("far too large (a hair's span)")
        << metres({{0, 0}, {5000, 0}, {5000, 5000}, {0, 5000}}) << 1e-9 << 20 << Outcome::TooLarge;
    QTest::newRow("too large at zoom 18 too") << square << 1.0 << 18 << Outcome::TooLarge;
    // Near the pole the spacing formula breaks down (its latitude term turns
    // negative); the planner refuses instead of producing NaN.
    QTest::newRow("beyond the map's latitude")
        << QVector<PointLatLng>{{87, 10}, {87, 10.01}, {87.01, 10.01}, {87.01, 10}} << 5.0 << 20
        << Outcome::Unusable;
    QTest::newRow("spacing formula at its limit")
        << QVector<PointLatLng>{{84.9, 10}, {84.9, 10.01}, {88.0, 10.01}, {88.0, 10}} << 5.0 << 20
        << Outcome::TooSmall;
}

void TestAreaPlanner::refusals()
{
    QFETCH(QVector<PointLatLng>, field);
    QFETCH(double, span);
    QFETCH(int, maxZoom);
    QFETCH(Outcome, outcome);
    const areaplanner::Plan plan = areaplanner::PlanArea(kProjection, maxZoom, field, span);
    QCOMPARE(plan.outcome, outcome);
    QVERIFY(plan.route.isEmpty());
    QCOMPARE(QString(areaplanner::OutcomeWarning(outcome)).isEmpty(), outcome == Outcome::NotFourVertices);
}

void TestAreaPlanner::exactMultipleOmitsThePassThroughTheFarVertex_data()
{
    QTest::addColumn<int>("height");
    QTest::addColumn<int>("waypoints");
    // A span of 2.9635 m gives s = 20 pixels at the equator, so an 80 pixel
    // field is 60 pixels (3 s) high once inset: the top edge is the last pass.
    QTest::newRow("exact multiple") << 80 << 8;
    QTest::newRow("one pixel higher") << 81 << 10;
    QTest::newRow("one pixel lower") << 79 << 8;
}

void TestAreaPlanner::exactMultipleOmitsThePassThroughTheFarVertex()
{
    QFETCH(int, height);
    QFETCH(int, waypoints);
    const QVector<QPoint> pixels = EquatorRectangle(200, height);
    const areaplanner::Plan plan = areaplanner::PlanArea(kProjection, 20, FromPixels(pixels, 20), 2.9635);
    QCOMPARE(plan.outcome, Outcome::Planned);
    QVERIFY(qAbs(plan.spacingPixels - 20) < 1e-9);
    QCOMPARE(plan.route.size(), waypoints);
    // No waypoint twice in a row, and the route ends on the top corners.
    for (int i = 1; i < plan.route.size(); ++i)
        QVERIFY2(plan.route[i] != plan.route[i - 1], qPrintable(QString::number(i)));
    const int topRow = pixels[2].y() + 10;
    QCOMPARE(kProjection.LatLngToPixel(plan.route.last(), 20).Y(), topRow);
    QCOMPARE(kProjection.LatLngToPixel(plan.route[plan.route.size() - 2], 20).Y(), topRow);
}

void TestAreaPlanner::routeLimitIsInclusive()
{
    // A level rectangle gives 2 + 2·passes + 2 points: 62 passes beyond the
    // first edge make 128 (allowed), 63 make 130 (too large).
    const auto plan = [](double heightInSpans) {
        const int height = int(std::lround((heightInSpans + 1) * 20));
        return areaplanner::PlanArea(kProjection, 20, FromPixels(EquatorRectangle(300, height), 20), 2.9635);
    };
    const areaplanner::Plan full = plan(62.5);
    QCOMPARE(full.outcome, Outcome::Planned);
    QCOMPARE(full.route.size(), 128);
    QCOMPARE(full.passes, 63);
    const areaplanner::Plan over = plan(63.5);
    QCOMPARE(over.outcome, Outcome::TooLarge);
    QVERIFY(over.route.isEmpty());
}

QTEST_GUILESS_MAIN(TestAreaPlanner)
#include "tst_areaplanner.moc"
