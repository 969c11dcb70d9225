/*
 * Finds the point of a segment nearest to a solid, knowing the solid only through a callback that
 * measures from a point. The callback is sampled at four fractions of the segment; a bracket
 * around the smaller inner sample then shrinks by the golden ratio, at one new call per step. The
 * best sample seen supplies the returned distance and both output points.
 */
#include "geometry/segmentclearance.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace {

constexpr double kGolden = 0.61803398875;
constexpr int kMaxSteps = 20;

struct Sample {
    double t = 0;
    double d = 0;
    Point3D onSolid;
};

}  // namespace

double GoldenSectionClearance(const Point3D& a, const Point3D& b, const PointDistance& distance,
                              Point3D& onSegment, Point3D& onSolid) {
    const Point3D ab = b - a;
    const auto at = [&](double t) { return a + ab * t; };
    const auto sample = [&](double t) {
        Sample s;
        s.t = t;
        s.d = distance(at(t), s.onSolid);
        return s;
    };
    // Bracket: lo < left < right < hi, left and right at the golden points.
    std::array<Sample, 4> p = {sample(0.0), sample(1.0 - kGolden), sample(kGolden), sample(1.0)};
    Sample best =
        *std::min_element(p.begin(), p.end(), [](const Sample& x, const Sample& y) { return x.d < y.d; });
    const double length = ab.Length();
    int steps = 0;
    if (best.d > 0 && length > 0) {
        // Solves length * kGolden^n = 0.02 * best.d for n. Length 10 at distance 1 gives 12.9, cut
        // to 12 steps; a distance above 50 lengths gives a negative n, clamped to 0.
        const double n = std::log(0.02 * best.d / length) / std::log(kGolden);
        steps = std::isfinite(n) ? static_cast<int>(std::clamp(n, 0.0, static_cast<double>(kMaxSteps))) : 0;
    }
    for (int i = 0; i < steps; ++i) {
        if (p[1].d <= p[2].d) {
            // The minimum lies in lo..right: right becomes hi, left becomes right.
            p[3] = p[2];
            p[2] = p[1];
            p[1] = sample(p[3].t - kGolden * (p[3].t - p[0].t));
        } else {
            p[0] = p[1];
            p[1] = p[2];
            p[2] = sample(p[0].t + kGolden * (p[3].t - p[0].t));
        }
        // Kept apart from the bracket, which may drop an end that is still the least sample.
        for (const Sample& s : {p[1], p[2]})
            if (s.d < best.d)
                best = s;
    }
    onSegment = at(best.t);
    onSolid = best.onSolid;
    return best.d;
}
