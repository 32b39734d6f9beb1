#pragma once

#include <QPointF>
#include <QVector>

// The area planner's geometry: plain functions on global pixel points (doubles)
// of the map projection at one zoom. Lines are held as a·X + b·Y + k = 0; the
// "line value" of a point is a·X + b·Y + k, not normalised.
namespace areageometry {

struct Line
{
    double a = 0;
    double b = 0;
    double k = 0;
};

// The line through two points, in the planner's two-point form.
Line LineThrough(const QPointF &from, const QPointF &to);
double LineValue(const Line &line, const QPointF &p);

// Where two lines meet, by Cramer's rule. False (and `at` untouched) when the
// lines are parallel or so nearly parallel that the crossing is meaningless.
bool Intersect(const Line &l1, const Line &l2, QPointF *at);

// Distance of P from the line through A and B; 0 when A and B coincide.
double PointLineDistance(const QPointF &a, const QPointF &b, const QPointF &p);

// The constant k' of the line parallel to AB at distance d on the side of P.
double OffsetLineConstant(const QPointF &a, const QPointF &b, const QPointF &p, double d);

// True when P0 and P1 lie strictly on one side of the line P2–P3 and P2 and P3
// strictly on one side of the line P0–P1, all with the same sign; either vertex
// order passes.
bool QuadrilateralUsable(const QPointF &p0, const QPointF &p1, const QPointF &p2, const QPointF &p3);

// The quadrilateral with every edge moved inwards by d; Q[i] belongs to P[i].
// Empty when the input is not a usable quadrilateral (or a corner cannot be
// found because two neighbouring edges are parallel).
QVector<QPointF> InsetQuadrilateral(const QVector<QPointF> &points, double d);

// How many passes of spacing s fit beyond the base edge AB: `passes` up to the
// far vertex, `nearPasses` up to the near one. A vertex lying an exact multiple
// of s away gets no pass through it.
struct PassCounts
{
    long long passes = 0;
    long long nearPasses = 0;
    bool farIsD = false;
};
PassCounts CountPasses(const QPointF &a, const QPointF &b, const QPointF &c, const QPointF &d, double s);

// The back-and-forth route over the quadrilateral ABCD with passes parallel to
// AB, s apart: A, B, then two points per pass, climbing along the side edges
// and the top edge, ending in the far corner. Empty when ABCD is not usable,
// when s is not a positive finite number, or when no pass fits. `degenerate`
// (optional) is set when a needed crossing does not exist (parallel lines);
// the result is empty then.
QVector<QPointF> SweepQuadrilateral(const QPointF &a, const QPointF &b, const QPointF &c, const QPointF &d,
                                    double s, bool *degenerate = nullptr);

} // namespace areageometry
