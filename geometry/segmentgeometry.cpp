/*
 * Measures distances, closest points, crossings and areas for points, lines, segments and
 * polygons, in space, in plan and on integer pixels. The functions keep no state and build on
 * file-local helpers: one sets up the closest-point equations of two infinite lines, others
 * project a point on a segment or cross two lines in plan, and the public functions add their own
 * clamping, end tolerances and outputs. The parallel thresholds differ, some absolute and some
 * relative to the lengths, so a pair of short segments can count as parallel in one function and
 * not in another.
 */
#include "geometry/segmentgeometry.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

#include "geometry/evenoddedge.h"
#include "geometry/point2d.h"
#include "geometry/point3d.h"

const double g_GeomTolerance = 0.01;
const double g_GeomEpsilon = 1e-12;

namespace {

/// Rounds half away from zero into the int range.
int RoundToInt(double v) {
    const double r = v >= 0.0 ? v + 0.5 : v - 0.5;
    // Written as a negated comparison so that NaN also ends here and gives the int maximum;
    // converting NaN or an out-of-range double to int is undefined.
    if (!(r < 2147483647.0))
        return std::numeric_limits<int>::max();
    if (!(r > -2147483648.0))
        return std::numeric_limits<int>::min();
    return static_cast<int>(r);
}

Point3D Midpoint(const Point3D& a, const Point3D& b) {
    return (a + b) * 0.5;
}

/// Parameters of the closest points of the two infinite lines, with the shared terms.
struct LinePair {
    // d1 and d2 are the directions of the two lines and w runs from p1 to q1. a and b are the
    // squared lengths, c, d and e the mixed dot products. det = a * b - c * c is a * b times the
    // squared sine of the angle between the lines, so it vanishes for parallel lines and for a
    // line of no length.
    Point3D d1, d2, w;
    double a = 0, b = 0, c = 0, d = 0, e = 0, det = 0;
    // S and T solve s * a - t * c = d and s * c - t * b = e, the condition that the connecting
    // vector is perpendicular to both lines. They divide by det, so callers test det first. For
    // (0,0,0)-(2,0,0) and (1,1,0)-(1,3,0), a = b = 4, c = 0, d = e = 2 and det = 16 give S = 0.5
    // and T = -0.5, both at (1,0,0).
    double S() const { return (d * b - e * c) / det; }
    double T() const { return (d * c - e * a) / det; }
};

LinePair PairOf(const Point3D& p1, const Point3D& p2, const Point3D& q1, const Point3D& q2) {
    LinePair lp;
    lp.d1 = p2 - p1;
    lp.d2 = q2 - q1;
    lp.w = q1 - p1;
    lp.a = lp.d1.Dot(lp.d1);
    lp.b = lp.d2.Dot(lp.d2);
    lp.c = lp.d1.Dot(lp.d2);
    lp.d = lp.d1.Dot(lp.w);
    lp.e = lp.d2.Dot(lp.w);
    lp.det = lp.a * lp.b - lp.c * lp.c;
    return lp;
}

/// Shared body of the three segment routines of space: tau clamped to [0, 1] unless line.
double NearestOnSegment(const Point3D& p, const Point3D& a, const Point3D& b, Point3D& nearest, bool clamp) {
    const Point3D ab = b - a;
    const double g = ab.Dot(ab);
    // Guards the division by g. A segment this short is at most 1e-6 long, so the midpoint stored
    // and the end a measured to lie no more than 5e-7 apart.
    if (g <= g_GeomEpsilon) {
        nearest = Midpoint(a, b);
        return (p - a).Length();
    }
    double tau = (p - a).Dot(ab) / g;
    if (clamp)
        tau = std::clamp(tau, 0.0, 1.0);
    nearest = a + ab * tau;
    return (p - nearest).Length();
}

/// The planar rule measured from (x2, y2): the nearest point and, when it lies inside, tau.
double Distance2D(double px, double py, double x1, double y1, double x2, double y2, double* tauInside) {
    const double g = (x1 - x2) * (x1 - x2) + (y1 - y2) * (y1 - y2);
    double nx = x2;
    double ny = y2;
    // At a squared length of 1e-8 or less the answer stays at (x2, y2) and tauInside is not
    // written. It is not written for a foot beyond an end either, which
    // PointSegmentDistance2DParam relies on.
    if (g > 1e-8) {
        const double tau = ((px - x2) * (x1 - x2) + (py - y2) * (y1 - y2)) / g;
        if (tau > 1.0) {
            nx = x1;
            ny = y1;
        } else if (tau >= 0.0) {
            nx = tau * x1 + (1.0 - tau) * x2;
            ny = tau * y1 + (1.0 - tau) * y2;
            if (tauInside != nullptr)
                *tauInside = tau;
        }
    }
    return std::sqrt((px - nx) * (px - nx) + (py - ny) * (py - ny));
}

/// Plan parameters of p1-p2 against q1-q2; false when parallel.
bool PlanParameters(const Point3D& p1, const Point3D& p2, double cx, double cy, double dx, double dy,
                    double& sigma, double& rho) {
    const double det2 = (dx - cx) * (p2.y - p1.y) - (dy - cy) * (p2.x - p1.x);
    // det2 is the plan cross product of the two directions, an area, so the limit is absolute:
    // very short segments and those with no plan length count as parallel too. sigma and rho are
    // then left as they were.
    if (std::fabs(det2) < 1e-8)
        return false;
    sigma = ((cy - p1.y) * (dx - cx) - (cx - p1.x) * (dy - cy)) / det2;
    rho = ((cy - p1.y) * (p2.x - p1.x) - (cx - p1.x) * (p2.y - p1.y)) / det2;
    return true;
}

/// Closest points and end tolerances of the junction and crossing searches: c1 = p1 + s (p2 - p1)
/// and c2 = q1 + t (q2 - q1), tau1 and tau2 the geometric tolerance in units of s and t.
struct Junction {
    double s = 0.0, t = 0.0, tau1 = 0.0, tau2 = 0.0;
    Point3D c1, c2;

    /// Puts the midpoint of the closest points into `out` (1) unless `refused` or the points lie
    /// farther apart than `gap` (0).
    int TakeMidpoint(bool refused, double gap, Point3D& out) const {
        // A refusal leaves out untouched, so a caller can keep an earlier point in it.
        if (refused || (c1 - c2).Length() > gap)
            return 0;
        out = Midpoint(c1, c2);
        return 1;
    }
};

/// The junction terms of two lines; none when they are parallel.
std::optional<Junction> JunctionOf(const Point3D& p1, const Point3D& p2, const Point3D& q1,
                                   const Point3D& q2) {
    const LinePair lp = PairOf(p1, p2, q1, q2);
    // Passing this test also means that a and b are both above zero, since det cannot exceed a * b
    // beyond rounding. The divisions by their square roots below depend on it.
    if (std::fabs(lp.det) <= 1e-5)
        return std::nullopt;
    Junction j;
    j.s = lp.S();
    j.t = lp.T();
    // Turns a length into a fraction of the segment: on a segment 2 long, 0.01 becomes 0.005.
    j.tau1 = g_GeomTolerance / std::sqrt(lp.a);
    j.tau2 = g_GeomTolerance / std::sqrt(lp.b);
    j.c1 = p1 + lp.d1 * j.s;
    j.c2 = q1 + lp.d2 * j.t;
    return j;
}

}  // namespace

double PointLineDistance(const Point3D& p, const Point3D& a, const Point3D& b) {
    Point3D foot;
    return NearestOnSegment(p, a, b, foot, false);
}

double PointSegmentDistance(const Point3D& p, const Point3D& a, const Point3D& b) {
    Point3D nearest;
    return NearestOnSegment(p, a, b, nearest, true);
}

double PointSegmentNearest(const Point3D& p, const Point3D& a, const Point3D& b, Point3D& nearest) {
    return NearestOnSegment(p, a, b, nearest, true);
}

double PointSegmentNearestXY(const Point3D& p, const Point3D& a, const Point3D& b, Point3D& nearest) {
    const double ux = a.x - b.x, uy = a.y - b.y;
    const double vx = p.x - b.x, vy = p.y - b.y;
    const double n = ux * vx + uy * vy;
    const double g = ux * ux + uy * uy;
    // Holds when the plan length is zero, as for a vertical segment, where n and g are both 0, and
    // when the foot is a million or more segment lengths from b. Testing it before the division
    // keeps tau finite. The distance is then measured to a.
    if (std::fabs(n) * 1e-6 >= std::fabs(g)) {
        nearest.x = (a.x + b.x) * 0.5;
        nearest.y = (a.y + b.y) * 0.5;
        return std::hypot(p.x - a.x, p.y - a.y);
    }
    // Measured from b: 0 at b and 1 at a, the reverse of ProjectPointOnLine.
    const double tau = n / g;
    if (tau <= 0.0) {
        nearest = b;
    } else if (tau >= 1.0) {
        nearest = a;
    } else {
        nearest = b + (a - b) * tau;
    }
    return std::hypot(p.x - nearest.x, p.y - nearest.y);
}

double ProjectPointOnLine(const Point3D& p, const Point3D& a, const Point3D& b, Point3D& foot) {
    const Point3D u = b - a;
    const double n = (p - a).Dot(u);
    const double g = u.Dot(u);
    // The same relative test as in PointSegmentNearestXY; with a and b equal it reads 0 >= 0 and
    // so avoids 0 / 0.
    if (std::fabs(n) * 1e-6 >= std::fabs(g)) {
        foot = Midpoint(a, b);
        return 0.0;
    }
    const double tau = n / g;
    foot = a + u * tau;
    return tau;
}

double PointSegmentDistance2D(double px, double py, double x1, double y1, double x2, double y2) {
    return Distance2D(px, py, x1, y1, x2, y2, nullptr);
}

double PointSegmentDistance2DParam(double px, double py, double x1, double y1, double x2, double y2,
                                   double& t) {
    // -1 marks "no foot inside", as Distance2D stores only values from 0 to 1. It counts from (x2,
    // y2), hence the reversal below: for (0,0)-(4,0) and px = 1, tau is 0.75 and t becomes 0.25.
    double tau = -1.0;
    const double d = Distance2D(px, py, x1, y1, x2, y2, &tau);
    if (tau >= 0.0)
        t = 1.0 - tau;
    return d;
}

int PointSegmentDistanceInt(int px, int py, int x1, int y1, int x2, int y2) {
    return RoundToInt(PointSegmentDistance2D(px, py, x1, y1, x2, y2));
}

int PointSegmentDistanceIntParam(int px, int py, int x1, int y1, int x2, int y2, double& t) {
    return RoundToInt(PointSegmentDistance2DParam(px, py, x1, y1, x2, y2, t));
}

int LineLineClosestPoints(const Point3D& p1, const Point3D& p2, const Point3D& q1, const Point3D& q2,
                          Point3D& c1, Point3D& c2) {
    const LinePair lp = PairOf(p1, p2, q1, q2);
    if (lp.a < g_GeomEpsilon || lp.b < g_GeomEpsilon)
        return 0;
    // Relative to both lengths, so scale does not matter: lines count as parallel when the sine of
    // their angle is below about 1e-6. fabs is needed because rounding can push det slightly below
    // zero.
    if (g_GeomEpsilon * lp.a * lp.b > std::fabs(lp.det))
        return 0;
    c1 = p1 + lp.d1 * lp.S();
    c2 = q1 + lp.d2 * lp.T();
    return 1;
}

int CrossProjectLines(const Point3D& p1, const Point3D& p2, const Point3D& q1, const Point3D& q2, Point3D& f1,
                      Point3D& f2) {
    const Point3D d1 = p2 - p1;
    const Point3D d2 = q2 - q1;
    const double a = d1.Dot(d1);
    const double b = d2.Dot(d2);
    if (a < g_GeomEpsilon || b < g_GeomEpsilon)
        return 0;
    // Each foot is a separate projection that needs only its own line's length, so parallel lines
    // work here. For lines that are not perpendicular the two feet are in general not the closest
    // pair.
    f1 = p1 + d1 * ((q1 - p1).Dot(d1) / a);
    f2 = q1 + d2 * ((p1 - q1).Dot(d2) / b);
    return 1;
}

double LineLineDistance(const Point3D& p1, const Point3D& p2, const Point3D& q1, const Point3D& q2,
                        Point3D& c1, Point3D& c2) {
    const LinePair lp = PairOf(p1, p2, q1, q2);
    // The limit depends on size: two perpendicular segments 0.05 long have det = 0.0025 * 0.0025 =
    // 6.25e-6 and count as parallel. c1 and c2 are not written then.
    if (std::fabs(lp.det) <= 1e-4)
        return std::numeric_limits<double>::infinity();
    c1 = p1 + lp.d1 * lp.S();
    c2 = q1 + lp.d2 * lp.T();
    return (c1 - c2).Length();
}

int LineLineIntersectXY(const Point3D& p1, const Point3D& p2, const Point2D& c, const Point2D& d,
                        Point3D& out) {
    double sigma = 0.0, rho = 0.0;
    if (!PlanParameters(p1, p2, c.x, c.y, d.x, d.y, sigma, rho))
        return 0;
    // sigma is not limited to 0..1, so the point may lie beyond p1 or p2, with z extrapolated
    // along the line.
    out = p1 + (p2 - p1) * sigma;
    return 1;
}

int SegmentCrossesSegmentXY(const Point3D& p1, const Point3D& p2, const Point3D& q1, const Point3D& q2,
                            Point3D& out) {
    double sigma = 0.0, rho = 0.0;
    if (!PlanParameters(p1, p2, q1.x, q1.y, q2.x, q2.y, sigma, rho))
        return 0;
    if (sigma < 0.0 || sigma > 1.0 || rho < 0.0 || rho > 1.0)
        return 0;
    out = p1 + (p2 - p1) * sigma;
    return 1;
}

double SegmentSegmentClosest(const Point3D& p1, const Point3D& p2, const Point3D& q1, const Point3D& q2,
                             Point3D& c1, Point3D& c2, int& parallel) {
    const LinePair lp = PairOf(p1, p2, q1, q2);
    if (std::fabs(lp.det) <= 1e-4) {
        parallel = 1;
        Point3D f1, f2;
        // beta and alpha place p1 and p2 along q1-q2, with 0 at q1 and 1 at q2. Both below 0 or
        // both above 1 means p1-p2 lies wholly past one end, and its end nearer to that one is
        // taken. Otherwise an end of p1-p2 lying opposite q1-q2 is used with its foot.
        const double beta = ProjectPointOnLine(p1, q1, q2, f1);
        const double alpha = ProjectPointOnLine(p2, q1, q2, f2);
        if (beta < 0.0 && alpha < 0.0) {
            c2 = q1;
            c1 = beta < alpha ? p2 : p1;
        } else if (beta > 1.0 && alpha > 1.0) {
            c2 = q2;
            c1 = beta < alpha ? p1 : p2;
        } else if (beta >= 0.0 && beta <= 1.0) {
            c1 = p1;
            c2 = f1;
        } else if (alpha >= 0.0 && alpha <= 1.0) {
            c1 = p2;
            c2 = f2;
        } else {
            // p1 and p2 lie past opposite ends of q1-q2, so q1 has its foot within p1-p2.
            c2 = q1;
            ProjectPointOnLine(q1, p1, p2, c1);
        }
        return (c1 - c2).Length();
    }
    parallel = 0;
    const double s = lp.S();
    const double t = lp.T();
    const bool sOut = s < 0.0 || s > 1.0;
    // Meaningful only when sOut is true; for s inside 0..1 it names p2 but is not used.
    const Point3D& end = s < 0.0 ? p1 : p2;
    if (sOut && (t < 0.0 || t > 1.0)) {
        const Point3D& q = t < 0.0 ? q1 : q2;
        // With both parameters outside, one of the two exceeded ends belongs to the closest pair,
        // but which one is not known yet. Each is measured against the whole other segment; the
        // first call fills c2 and the second c1, and the winner then overwrites the other output
        // with its own end. c1 and c2 must not alias the inputs, which are still read after c2 is
        // written.
        const double delta1 = PointSegmentNearest(end, q1, q2, c2);
        const double delta2 = PointSegmentNearest(q, p1, p2, c1);
        if (delta1 < delta2) {
            c1 = end;
            return delta1;
        }
        c2 = q;
        return delta2;
    }
    if (sOut) {
        c1 = end;
        return PointSegmentNearest(end, q1, q2, c2);
    }
    if (t < 0.0 || t > 1.0) {
        const Point3D& q = t < 0.0 ? q1 : q2;
        c2 = q;
        return PointSegmentNearest(q, p1, p2, c1);
    }
    c1 = p1 + lp.d1 * s;
    c2 = q1 + lp.d2 * t;
    return (c1 - c2).Length();
}

double SegmentSegmentMidpoint(const Point3D& p1, const Point3D& p2, const Point3D& q1, const Point3D& q2,
                              Point3D& mid, int& parallel) {
    Point3D c1, c2;
    const double d = SegmentSegmentClosest(p1, p2, q1, q2, c1, c2, parallel);
    mid = Midpoint(c1, c2);
    return d;
}

double SegmentCrossingMidpoint(const Point3D& p1, const Point3D& p2, const Point3D& q1, const Point3D& q2,
                               Point3D& mid) {
    int parallel = 0;
    // A local takes the midpoint because SegmentSegmentMidpoint writes one for parallel segments
    // as well, and mid must stay untouched in that case.
    Point3D middle;
    const double distance = SegmentSegmentMidpoint(p1, p2, q1, q2, middle, parallel);
    if (parallel)
        return std::numeric_limits<double>::infinity();
    mid = middle;
    return distance;
}

double SegmentSegmentDistance(const Point3D& p1, const Point3D& p2, const Point3D& q1, const Point3D& q2) {
    const Point3D d1 = p2 - p1;
    // Points backwards, from q2 to q1, so a point of the second segment is q1 - u * rho. This
    // makes the equations symmetric: a * sigma + k * rho = g1 and k * sigma + uu * rho = g2.
    const Point3D u = q1 - q2;
    const Point3D w = q1 - p1;
    const double a = d1.Dot(d1);
    if (a <= 0.0)
        return PointSegmentDistance(p1, q1, q2);
    const double uu = u.Dot(u);
    if (uu <= 0.0)
        return PointSegmentDistance(q1, p1, p2);
    const double k = d1.Dot(u);
    const double g1 = d1.Dot(w);
    const double g2 = u.Dot(w);
    const double det3 = uu * a - k * k;
    auto gap = [&](double sigma, double rho) { return ((p1 + d1 * sigma) - (q1 - u * rho)).Length(); };
    // Relative to the lengths: the sine of the angle must exceed about 1e-5, whatever the size of
    // the segments.
    if (std::fabs(det3) > uu * a * 1e-10) {
        const double sigmaFree = (uu * g1 - g2 * k) / det3;
        const double rhoFree = (g2 * a - g1 * k) / det3;
        const double sigma = std::clamp(sigmaFree, 0.0, 1.0);
        const double rho = std::clamp(rhoFree, 0.0, 1.0);
        const bool sigmaClamped = sigma != sigmaFree;
        const bool rhoClamped = rho != rhoFree;
        // Once one parameter is held at an end, the free solution for the other is no longer the
        // nearest, so it is solved again from its own equation and clamped. When both were clamped
        // either end may be the right one, so both candidates are measured and the smaller kept.
        const double rhoOfSigma = std::clamp((g2 - sigma * k) / uu, 0.0, 1.0);
        const double sigmaOfRho = std::clamp((g1 - rho * k) / a, 0.0, 1.0);
        if (sigmaClamped && rhoClamped)
            return std::min(gap(sigma, rhoOfSigma), gap(sigmaOfRho, rho));
        if (sigmaClamped)
            return gap(sigma, rhoOfSigma);
        if (rhoClamped)
            return gap(sigmaOfRho, rho);
        return gap(sigma, rho);
    }
    const double len = std::sqrt(a);
    const Point3D n = d1 * (1.0 / len);
    // pi1 and pi2 are the positions of q1 and q2 along the first segment, as lengths from p1, so
    // p2 lies at len. Both negative means the second segment lies before p1, and its end with the
    // larger position is nearer.
    const double pi1 = (q1 - p1).Dot(n);
    const double pi2 = (q2 - p1).Dot(n);
    if (pi1 < pi2 && pi2 < 0.0)
        return (p1 - q2).Length();
    if (pi1 >= pi2 && pi1 < 0.0)
        return (p1 - q1).Length();
    const double nearest = std::min(pi1, pi2);
    const Point3D& qn = pi1 < pi2 ? q1 : q2;
    // The segments overlap along their direction, so the distance is the perpendicular one; the
    // cross product gives it directly because n has unit length. Otherwise the second segment
    // starts past p2: with len = 10 and positions 12 and 15, the distance runs from p2 to q1.
    if (nearest <= len)
        return (q1 - p1).Cross(n).Length();
    return (p2 - qn).Length();
}

int FindSegmentJunction(const Point3D& p1, const Point3D& p2, const Point3D& q1, const Point3D& q2,
                        Point3D& out) {
    const std::optional<Junction> j = JunctionOf(p1, p2, q1, q2);
    if (!j)
        return 0;
    // The junction lies on the first segment, ends included, and not inside the second: at one of
    // its ends or beyond.
    const bool offFirst = j->s < -j->tau1 || j->s > 1.0 + j->tau1;
    // On a second segment 2 long, tau2 is 0.005, so t between 0.005 and 0.995 is refused. Any t
    // outside that range passes, however far beyond the end; the gap limit of 0.1 then compares
    // the closest points of the two lines.
    const bool insideSecond = j->tau2 < j->t && j->t < 1.0 - j->tau2;
    return j->TakeMidpoint(offFirst || insideSecond, 10.0 * g_GeomTolerance, out);
}

int FindSegmentCrossing(const Point3D& p1, const Point3D& p2, const Point3D& q1, const Point3D& q2,
                        Point3D& out) {
    const std::optional<Junction> j = JunctionOf(p1, p2, q1, q2);
    if (!j)
        return 0;
    // The crossing lies inside both segments, away from their ends.
    const bool offFirst = j->s <= -j->tau1 || j->s >= 1.0 + j->tau1;
    // The range on the second segment is narrowed by tau2 while the one on the first is widened by
    // tau1. A crossing at an end of p1-p2 can therefore count, but one within 0.01 of an end of
    // q1-q2 does not.
    const bool offSecond = j->t <= j->tau2 || j->t >= 1.0 - j->tau2;
    return j->TakeMidpoint(offFirst || offSecond, g_GeomTolerance, out);
}

int IntersectSegmentsInt(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4, int out[2]) {
    // A segment that is a point meets the other where it lies on it.
    const auto pointOn = [out](int px, int py, int ax, int ay, int bx, int by) {
        // The distance is rounded, so a point less than half a pixel from the segment counts as
        // lying on it.
        if (PointSegmentDistanceInt(px, py, ax, ay, bx, by) != 0)
            return 0;
        out[0] = px;
        out[1] = py;
        return 1;
    };
    if (x1 == x2 && y1 == y2)
        return pointOn(x1, y1, x3, y3, x4, y4);
    if (x3 == x4 && y3 == y4)
        return pointOn(x3, y3, x1, y1, x2, y2);
    // Converted to double before subtracting, since the difference of two large ints of opposite
    // sign could overflow.
    const double dx12 = static_cast<double>(x2) - x1, dy12 = static_cast<double>(y2) - y1;
    const double dx34 = static_cast<double>(x4) - x3, dy34 = static_cast<double>(y4) - y3;
    const double dx13 = static_cast<double>(x3) - x1, dy13 = static_cast<double>(y3) - y1;
    const double det4 = dx34 * dy12 - dy34 * dx12;
    // An exact comparison works here: differences below 2^26 have products that a double holds
    // exactly, so parallel pixel segments give exactly 0.
    if (det4 == 0.0)
        return 0;
    const double sigma = (dy13 * dx34 - dx13 * dy34) / det4;
    const double rho = (dy13 * dx12 - dx13 * dy12) / det4;
    // The window is shifted by 0.001, not widened. Where two segments of a chain drawn in one
    // direction share a vertex, a crossing there counts for the one that ends at it and not for
    // the one that starts, so it is not counted twice.
    if (sigma < 0.001 || sigma > 1.001 || rho < 0.001 || rho > 1.001)
        return 0;
    // The conversion drops the fraction towards zero, so 7.9 becomes 7. For (0,0)-(10,0) and
    // (5,-5)-(5,5), det4 is -100, sigma and rho are 0.5 and the result is (5, 0).
    out[0] = static_cast<int>(x1 + sigma * dx12);
    out[1] = static_cast<int>(y1 + sigma * dy12);
    return 1;
}

int PointInPolygon(const std::vector<Point3D>& polygon, const Point3D& p) {
    return geometry::EvenOddInside(polygon, p.x, p.y);
}

int IsOutsidePolygon(const std::vector<Point3D>& polygon, const Point3D& p, double tolerance) {
    if (polygon.empty())
        return 1;
    // Only the lowest bit is used, and wrapping at 256 keeps it, so the number of edges is not
    // limited.
    unsigned char crossings = 0;
    // Starting from the last vertex makes the closing edge the first one tested, so the polygon
    // must not be closed by the caller.
    const Point3D* prev = &polygon.back();
    for (const Point3D& cur : polygon) {
        // Each edge is tested for nearness before its crossing is counted, and one near edge
        // settles the answer. The comparison is strict, so a tolerance of 0 leaves the decision to
        // the parity alone.
        if (PointSegmentDistance2D(p.x, p.y, prev->x, prev->y, cur.x, cur.y) < tolerance)
            return 0;
        if (geometry::EvenOddEdgeCrosses(p.x, p.y, prev->x, prev->y, cur.x, cur.y))
            ++crossings;
        prev = &cur;
    }
    return (crossings & 1) ? 0 : 1;
}

double PolygonArea(const std::vector<Point3D>& polygon) {
    const std::size_t n = polygon.size();
    if (n < 3)
        return 0.0;
    const Point3D& p0 = polygon[0];
    double sum = 0.0;
    // Adds up a fan of triangles from p0, each term being twice a signed area, so the excess parts
    // of a concave outline cancel. Taking coordinates relative to p0 limits rounding loss far from
    // the origin. The square (0,0), (0,1), (1,1), (1,0) gives 1 + 1 = 2, hence an area of 1.
    for (std::size_t i = 1; i + 1 < n; ++i) {
        sum += (polygon[i].y - p0.y) * (polygon[i + 1].x - p0.x) -
               (polygon[i + 1].y - p0.y) * (polygon[i].x - p0.x);
    }
    return sum / 2;
}

double PolylineLength(const std::vector<Point3D>& points, int closed) {
    if (points.size() < 2)
        return 0.0;
    double total = 0.0;
    for (std::size_t i = 1; i < points.size(); ++i)
        total += (points[i] - points[i - 1]).Norm();
    // With just two points the closing segment retraces the only one, so the length doubles.
    if (closed != 0)
        total += (points.front() - points.back()).Norm();
    return total;
}

double QuadAreaInt(std::span<const platform::IntPoint, 4> p) {
    // a and b are twice the signed areas of the triangles p0, p1, p2 and p0, p2, p3. For (0,0),
    // (4,0), (4,3), (0,3) both are 12, which gives 6 + 6 = 12. The sign is opposite to that of
    // PolygonArea.
    const double a = static_cast<double>(p[1].x - p[0].x) * (p[2].y - p[0].y) -
                     static_cast<double>(p[1].y - p[0].y) * (p[2].x - p[0].x);
    const double b = static_cast<double>(p[2].x - p[0].x) * (p[3].y - p[0].y) -
                     static_cast<double>(p[2].y - p[0].y) * (p[3].x - p[0].x);
    return 0.5 * a + 0.5 * b;
}

double TriangleAreaInt(std::span<const platform::IntPoint, 3> p) {
    // The cast makes each product a double, so multiplying two large differences cannot overflow
    // an int. (0,0), (4,0), (0,3) gives 0.5 * 12 = 6.
    return 0.5 * (static_cast<double>(p[1].x - p[0].x) * (p[2].y - p[0].y) -
                  static_cast<double>(p[2].x - p[0].x) * (p[1].y - p[0].y));
}
