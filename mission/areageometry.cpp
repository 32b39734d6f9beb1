#include "mission/areageometry.h"

#include <algorithm>
#include <cmath>

namespace areageometry {

namespace {

double Cross(const QPointF &u, const QPointF &v)
{
    return u.x() * v.y() - u.y() * v.x();
}

double Length(const QPointF &a, const QPointF &b)
{
    return std::hypot(b.x() - a.x(), b.y() - a.y());
}

// Lines whose directions differ by less than this (as the sine of the angle
// between them) are treated as parallel: their crossing would lie absurdly far
// away or not exist, and the route would run off the map.
constexpr double kParallelSine = 1e-12;

// Counts whole spacings up to `dist`; a distance that is an exact multiple of
// s (to 1e-7 of a spacing) gets no pass on it, because the corner that lies
// there is visited anyway.
long long WholeSpacings(double dist, double s)
{
    const double ratio = dist / s;
    if (!(ratio >= 0))
        return 0;
    // Far beyond any route limit; keeps the conversion below defined.
    if (ratio > 1e15)
        return 1000000000000000LL;
    double whole = std::floor(ratio);
    if (ratio - whole < 1e-7)
        whole -= 1;
    return static_cast<long long>(whole);
}

} // namespace

Line LineThrough(const QPointF &from, const QPointF &to)
{
    Line line;
    line.a = from.y() - to.y();
    line.b = to.x() - from.x();
    line.k = to.x() * (to.y() - from.y()) + to.y() * (from.x() - to.x());
    return line;
}

double LineValue(const Line &line, const QPointF &p)
{
    return line.a * p.x() + line.b * p.y() + line.k;
}

bool Intersect(const Line &l1, const Line &l2, QPointF *at)
{
    const double det = l1.a * l2.b - l2.a * l1.b;
    const double scale = std::hypot(l1.a, l1.b) * std::hypot(l2.a, l2.b);
    if (!(std::fabs(det) > kParallelSine * scale))
        return false;
    const double x = (l1.b * l2.k - l2.b * l1.k) / det;
    const double y = (l2.a * l1.k - l1.a * l2.k) / det;
    if (!std::isfinite(x) || !std::isfinite(y))
        return false;
    *at = QPointF(x, y);
    return true;
}

double PointLineDistance(const QPointF &a, const QPointF &b, const QPointF &p)
{
    const double len = Length(a, b);
    if (len == 0)
        return 0;
    // Twice the triangle's area (shoelace) over the base.
    return std::fabs(Cross(b - a, p - a)) / len;
}

double OffsetLineConstant(const QPointF &a, const QPointF &b, const QPointF &p, double d)
{
    const Line line = LineThrough(a, b);
    const double shift = Length(a, b) * d;
    return LineValue(line, p) > 0 ? line.k - shift : line.k + shift;
}

bool QuadrilateralUsable(const QPointF &p0, const QPointF &p1, const QPointF &p2, const QPointF &p3)
{
    const double g = Cross(p1 - p2, p3 - p2);
    const double m = Cross(p0 - p2, p3 - p2);
    const double d1 = Cross(p2 - p0, p1 - p0);
    const double d2 = Cross(p3 - p0, p1 - p0);
    return (g > 0 && m > 0 && d1 > 0 && d2 > 0) || (g < 0 && m < 0 && d1 < 0 && d2 < 0);
}

QVector<QPointF> InsetQuadrilateral(const QVector<QPointF> &points, double d)
{
    if (points.size() != 4 || !QuadrilateralUsable(points[0], points[1], points[2], points[3]))
        return {};
    QVector<QPointF> inset(4);
    for (int i = 0; i < 4; ++i) {
        const QPointF &pi = points[i];
        const QPointF &pj = points[(i + 1) % 4];
        const QPointF &pl = points[(i + 2) % 4];
        // The two edges that meet at Pj, each moved by d towards the inside.
        Line first = LineThrough(pi, pj);
        first.k = OffsetLineConstant(pi, pj, pl, d);
        Line second = LineThrough(pl, pj);
        second.k = OffsetLineConstant(pl, pj, pi, d);
        if (!Intersect(first, second, &inset[(i + 1) % 4]))
            return {};
    }
    return inset;
}

PassCounts CountPasses(const QPointF &a, const QPointF &b, const QPointF &c, const QPointF &d, double s)
{
    PassCounts counts;
    const double dC = PointLineDistance(a, b, c);
    const double dD = PointLineDistance(a, b, d);
    counts.farIsD = dD > dC; // a tie makes C the far vertex
    counts.passes = WholeSpacings(std::max(dC, dD), s);
    counts.nearPasses = WholeSpacings(std::min(dC, dD), s);
    return counts;
}

QVector<QPointF> SweepQuadrilateral(const QPointF &a, const QPointF &b, const QPointF &c, const QPointF &d,
                                    double s, bool *degenerate)
{
    if (degenerate)
        *degenerate = false;
    if (!(s > 0) || !std::isfinite(s) || !QuadrilateralUsable(a, b, c, d))
        return {};
    const PassCounts counts = CountPasses(a, b, c, d, s);
    if (counts.passes < 1)
        return {};

    const QPointF &far = counts.farIsD ? d : c;
    const QPointF &near = counts.farIsD ? c : d;
    const QPointF &farBase = counts.farIsD ? a : b;
    const QPointF &nearBase = counts.farIsD ? b : a;
    const Line farSide = LineThrough(farBase, far);
    const Line nearSide = LineThrough(nearBase, near);
    const Line top = LineThrough(far, near);
    const Line base = LineThrough(a, b);

    QVector<QPointF> route{a, b};
    const auto fail = [degenerate]() {
        if (degenerate)
            *degenerate = true;
        return QVector<QPointF>();
    };
    // Which end of a pass comes first alternates, so the route snakes.
    bool nearEndFirst = counts.farIsD;
    for (long long k = 1; k <= counts.passes; ++k) {
        const Line pass{base.a, base.b, OffsetLineConstant(a, b, far, double(k) * s)};
        QPointF onFar;
        QPointF onNear;
        if (!Intersect(pass, farSide, &onFar))
            return fail();
        if (k <= counts.nearPasses) {
            if (!Intersect(pass, nearSide, &onNear))
                return fail();
        } else {
            if (!Intersect(pass, top, &onNear))
                return fail();
            // Coming up the near side past the near corner: turn round it.
            const QPointF &last = route.last();
            if (k == counts.nearPasses + 1 &&
                std::fabs(LineValue(farSide, last)) > std::fabs(LineValue(nearSide, last)))
                route << near;
        }
        if (nearEndFirst)
            route << onNear << onFar;
        else
            route << onFar << onNear;
        nearEndFirst = !nearEndFirst;
    }
    if (counts.nearPasses == counts.passes) {
        // Both corners lie beyond the last pass: finish along the top edge,
        // starting at the corner on the side where the last pass ended.
        const QPointF &last = route.last();
        if (std::fabs(LineValue(farSide, last)) < std::fabs(LineValue(nearSide, last)))
            route << far << near;
        else
            route << near << far;
    } else {
        route << far;
    }
    return route;
}

} // namespace areageometry
