/*
 * Builds the triangles of the surface that each mast or wire protects, with the reach at ground
 * level being tan(angle) times height. Build sends a single point to the cone and anything else to
 * the wedges. Both first look at the neighbouring items to learn where the larger inner angle
 * applies, then replace the item's triangles. Other items are read for their points alone, so the
 * items can be built in any order once all points are in place.
 */
#include "elements/lsashielditem.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <numbers>

#include "geometry/segmentgeometry.h"

namespace {

constexpr double kPi = std::numbers::pi;
/// The cone's ground circle is drawn through 24 points, 15 degrees apart.
constexpr int kConeSides = 24;

}  // namespace

double ShieldingAngles::Angle(double low, double high, double height) const {
    if (!varyWithHeight || height < kLowHeight)
        return low;
    if (height >= kHighHeight)
        return high;
    // Linear between the two heights: at 27.432, halfway, the inner angle is halfway between 45
    // and 25 degrees, which is 35.
    return low + (high - low) * (height - kLowHeight) / (kHighHeight - kLowHeight);
}

void LsaShieldItem::Build(const std::vector<std::unique_ptr<LsaShieldItem>>& all,
                          const ShieldingAngles& angles) {
    if (points.size() == 1)
        BuildCone(all, angles);
    else
        BuildWedges(all, angles);
}

void LsaShieldItem::FindOpenDirection(const std::vector<std::unique_ptr<LsaShieldItem>>& all) {
    const Point3D& mast = points.front();
    const double a = mast.z;
    std::vector<double> bearings;
    const auto consider = [&](const Point3D& p) {
        const double planar = p.DistanceXY(mast);
        // A mast 20 high counts neighbours from 10 to 60 away in plan that are at least 10 high.
        if (planar >= a / 2.0 && planar <= 3.0 * a && p.z >= a / 2.0)
            bearings.push_back(std::atan2(p.y - mast.y, p.x - mast.x));
    };
    for (const auto& other : all) {
        if (other.get() == this || other->points.empty())
            continue;
        if (other->points.size() == 1) {
            consider(other->points.front());
            continue;
        }
        for (std::size_t k = 0; k + 1 < other->points.size(); ++k) {
            Point3D nearest;
            // A wire counts once per segment, by its point nearest to the mast, so a long wire can
            // contribute several bearings.
            PointSegmentNearest(mast, other->points[k], other->points[k + 1], nearest);
            consider(nearest);
        }
    }
    if (bearings.empty()) {
        direction = kNoNeighbour;
        return;
    }
    std::sort(bearings.begin(), bearings.end());
    // Repeating the first bearing one turn later lets the loop also measure the gap that crosses
    // from the last bearing back to the first.
    bearings.push_back(bearings.front() + 2.0 * kPi);
    for (std::size_t k = 0; k + 1 < bearings.size(); ++k) {
        // At most one gap can exceed half a turn. Bearings of 0 and 90 degrees leave the gap from
        // 90 to 360; its middle is 225, and the opposite, 405, is brought back to 45. Two
        // neighbours exactly opposite each other leave no such gap, so the mast counts as
        // surrounded.
        if (bearings[k + 1] - bearings[k] > kPi) {
            // The open side lies in the gap; its opposite is the middle of the occupied side.
            direction = (bearings[k] + bearings[k + 1]) / 2.0 + kPi;
            if (direction > kPi)
                direction -= 2.0 * kPi;
            return;
        }
    }
    direction = kSurrounded;
}

void LsaShieldItem::BuildCone(const std::vector<std::unique_ptr<LsaShieldItem>>& all,
                              const ShieldingAngles& angles) {
    FindOpenDirection(all);
    const Point3D apex = points.front();
    const double h = apex.z;
    const double inner = std::tan(angles.Inner(h)) * h;
    const double outer = std::tan(angles.Outer(h)) * h;
    double radius = inner;
    Point3D centre(apex.x, apex.y, 0.0);
    if (direction == kNoNeighbour) {
        radius = outer;
    } else if (direction != kSurrounded) {
        // A circle reaching the inner radius toward the neighbours and the outer one away from them.
        radius = (inner + outer) / 2.0;
        // With inner 20 and outer 14 the radius is 17 and the centre moves 3 toward the
        // neighbours, so the circle reaches 17 + 3 = 20 on their side and 17 - 3 = 14 on the
        // other.
        centre.x += std::cos(direction) * (inner - radius);
        centre.y += std::sin(direction) * (inner - radius);
    }
    triangles.clear();
    Point3D previous(centre.x + radius, centre.y, 0.0);
    for (int i = 1; i <= kConeSides; ++i) {
        const double angle = i * (2.0 * kPi / kConeSides);
        const Point3D next(centre.x + radius * std::cos(angle), centre.y + radius * std::sin(angle), 0.0);
        triangles.push_back({apex, previous, next});
        previous = next;
    }
}

void LsaShieldItem::ClassifySegments(const std::vector<std::unique_ptr<LsaShieldItem>>& all) {
    // One entry per point, so the last one belongs to no segment and stays 0.
    sides.assign(points.size(), 0);
    for (std::size_t k = 0; k + 1 < points.size(); ++k) {
        Point3D mid;
        mid.SetMidpoint(points[k], points[k + 1]);
        Point3D along = points[k + 1] - points[k];
        along.Normalize();
        const double high = 3.0 * mid.z;
        const double low = mid.z / 4.0;
        bool left = false;
        bool right = false;
        for (const auto& other : all) {
            // The item's own other segments take part too, while masts, having one point, are
            // passed over.
            for (std::size_t q = 0; other->points.size() > 1 && q + 1 < other->points.size(); ++q) {
                Point3D theirs;
                theirs.SetMidpoint(other->points[q], other->points[q + 1]);
                const double planar = theirs.DistanceXY(mid);
                if (planar < low || planar > high || theirs.z < low)
                    continue;
                Point3D toward = theirs - mid;
                toward.Normalize();
                // The cross product of the two directions is positive when the neighbour lies to
                // the left. The 0.1 threshold ignores neighbours almost in line with the segment,
                // about 6 degrees when both directions are level.
                const double turn = toward.y * along.x - toward.x * along.y;
                left = left || turn > 0.1;
                right = right || turn < -0.1;
            }
        }
        sides[k] = left && right ? 3 : left ? 1 : right ? 2 : 0;
    }
}

void LsaShieldItem::BuildWedges(const std::vector<std::unique_ptr<LsaShieldItem>>& all,
                                const ShieldingAngles& angles) {
    triangles.clear();
    if (points.size() < 2)
        return;
    ClassifySegments(all);
    for (std::size_t k = 0; k + 1 < points.size(); ++k) {
        const Point3D& p = points[k];
        const Point3D& q = points[k + 1];
        // For a segment running along +x this gives (0, -1), so adding the normal goes right and
        // subtracting it goes left.
        Point3D normal(q.y - p.y, p.x - q.x, 0.0);  // the segment's right-hand side
        normal.Normalize();
        const Point3D p0(p.x, p.y, 0.0);
        const Point3D q0(q.x, q.y, 0.0);
        const int f = sides[k];
        const bool innerRight = f == 2 || f == 3;
        const bool innerLeft = f == 1 || f == 3;
        const auto reach = [&](bool inner, double h) {
            return std::tan(inner ? angles.Inner(h) : angles.Outer(h)) * h;
        };
        // The reach is taken at each end's own height, so a sloping segment gets a ground edge
        // that is not parallel to it.
        const double aRight = reach(innerRight, p.z);
        const double bRight = reach(innerRight, q.z);
        const double aLeft = reach(innerLeft, p.z);
        const double bLeft = reach(innerLeft, q.z);
        // Each side is a four-cornered face from the segment down to its ground edge, split into
        // two triangles that share the diagonal from q to p's ground point.
        triangles.push_back({p, p0 + normal * aRight, q});
        triangles.push_back({q, p0 + normal * aRight, q0 + normal * bRight});
        triangles.push_back({p, q, p0 - normal * aLeft});
        triangles.push_back({q, q0 - normal * bLeft, p0 - normal * aLeft});
    }
}
