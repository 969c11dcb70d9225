/*
 * Keeps the element substitution form's settings and works out the plan geometry of rod rows and
 * symbol clusters. RodRows groups rod tops by how far they lie off the row through a first top,
 * and RowEnds turns the tops of one row into two ends and a spacing. RodRows returns indices into
 * its tops, so a caller has to gather a row's points before passing them to RowEnds.
 * ClusterCentres joins neighbouring boxes and gives one centre for each cluster.
 */
#include "editor/elementsubstitution.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <numeric>

#include "elements/electrode.h"
#include "elements/elementsubstitution.h"

SubstitutionSettings g_SubstitutionSettings;

void ResetSubstitutionSettings() {
    g_SubstitutionSettings = SubstitutionSettings{};
}

namespace substitution {

double FoldDirection(double radians) {
    // The quotient is rounded to the nearest whole number, which gives the signed range: 100
    // degrees folds to -80, and 178 to -2.
    return std::remainder(radians, std::numbers::pi);
}

std::unique_ptr<Electrode> Replacement(Electrode& element, const SubstitutionSettings& s) {
    return SubstituteElement(element, s.iOption, {s.dDiameter, s.dResistivity, s.sCondType, s.sCondSize});
}

namespace {

/// How far the top q lies off the row through p.
double OffRow(const Point3D& p, const Point3D& q, int mode, double foldedAngle) {
    switch (mode) {
        case 0:
            return std::fabs(p.y - q.y);
        case 1:
            return std::fabs(p.x - q.x);
        default: {
            const double dx = p.x - q.x;
            const double dy = p.y - q.y;
            if (dx == 0.0 && dy == 0.0)
                return 0.0;
            // The angle off the row times the distance is an arc length, close to the true offset
            // for small angles: 10 m away and 0.02 radians off gives 0.2 m. Folding the difference
            // lets q lie on either side of p.
            return std::fabs(FoldDirection(std::atan2(dy, dx) - foldedAngle)) * std::hypot(dx, dy);
        }
    }
}

}  // namespace

std::vector<std::vector<std::size_t>> RodRows(const std::vector<Point3D>& tops, double tolerance, int mode,
                                              double foldedAngle) {
    std::vector<std::vector<std::size_t>> rows;
    std::vector<bool> taken(tops.size(), false);
    for (std::size_t first = 0; first < tops.size(); ++first) {
        if (taken[first])
            continue;
        taken[first] = true;
        std::vector<std::size_t> row = {first};
        for (std::size_t q = first + 1; q < tops.size(); ++q) {
            // Each rod is measured from the row's first top, not from the last one added, so
            // offsets cannot add up: in mode 0 with y at 0, 0.4 and 0.8 and a tolerance of 0.5,
            // the third rod stays out. The comparison is strict, so a tolerance of 0 joins
            // nothing.
            if (!taken[q] && OffRow(tops[first], tops[q], mode, foldedAngle) < tolerance) {
                taken[q] = true;
                row.push_back(q);
            }
        }
        if (row.size() >= 2)
            rows.push_back(std::move(row));
    }
    return rows;
}

RowPath RowEnds(const std::vector<Point3D>& tops, int mode, double foldedAngle) {
    RowPath path;
    if (tops.size() < 2)
        return path;
    const auto [xLow, xHigh] = std::minmax_element(
        tops.begin(), tops.end(), [](const Point3D& a, const Point3D& b) { return a.x < b.x; });
    const auto [yLow, yHigh] = std::minmax_element(
        tops.begin(), tops.end(), [](const Point3D& a, const Point3D& b) { return a.y < b.y; });
    // Rods have one interval fewer than their number: four over 9 m stand 3 m apart. The early
    // return above keeps this from being 0.
    const double intervals = static_cast<double>(tops.size() - 1);
    if (mode == 0) {
        const double y = (yLow->y + yHigh->y) / 2;
        path.first = Point3D(xLow->x, y, 0.0);
        path.second = Point3D(xHigh->x, y, 0.0);
    } else if (mode == 1) {
        const double x = (xLow->x + xHigh->x) / 2;
        path.first = Point3D(x, yLow->y, 0.0);
        path.second = Point3D(x, yHigh->y, 0.0);
    } else {
        // Ties keep the earlier rod as the end.
        const auto earliest = [&](auto better) {
            return *std::min_element(tops.begin(), tops.end(), better);
        };
        // The ends are the positions of real rods, not projections onto the angle. A row at
        // exactly 45 degrees is ordered by y.
        const bool alongX = std::fabs(foldedAngle) < std::numbers::pi / 4;
        const auto lessX = [](const Point3D& a, const Point3D& b) { return a.x < b.x; };
        const auto moreX = [](const Point3D& a, const Point3D& b) { return a.x > b.x; };
        const auto lessY = [](const Point3D& a, const Point3D& b) { return a.y < b.y; };
        const auto moreY = [](const Point3D& a, const Point3D& b) { return a.y > b.y; };
        path.first = alongX ? earliest(lessX) : earliest(lessY);
        path.second = alongX ? earliest(moreX) : earliest(moreY);
        path.first.z = path.second.z = 0.0;
    }
    path.spacing = std::hypot(path.second.x - path.first.x, path.second.y - path.first.y) / intervals;
    return path;
}

std::vector<Point3D> ClusterCentres(const std::vector<PlanBox>& boxes, double gap) {
    std::vector<std::size_t> head(boxes.size());
    std::iota(head.begin(), head.end(), std::size_t{0});
    // Finds the root of a box's cluster and shortens the path on the way, so that later searches
    // take fewer steps.
    const auto find = [&](std::size_t i) {
        while (head[i] != i)
            i = head[i] = head[head[i]];
        return i;
    };
    for (std::size_t i = 0; i < boxes.size(); ++i) {
        for (std::size_t j = i + 1; j < boxes.size(); ++j) {
            const PlanBox& a = boxes[i];
            const PlanBox& b = boxes[j];
            // Boxes exactly the gap apart still join. Joining carries along a chain, so its two
            // ends share a cluster however far apart they are.
            const bool apart = b.xMin > a.xMax + gap || a.xMin - gap > b.xMax || b.yMin > a.yMax + gap ||
                               a.yMin - gap > b.yMax;
            if (!apart)
                head[find(j)] = find(i);
        }
    }
    std::vector<Point3D> centres;
    std::vector<std::size_t> order;  // cluster roots in the order of their first box
    std::vector<PlanBox> unions;
    for (std::size_t i = 0; i < boxes.size(); ++i) {
        // The root need not be the cluster's lowest box: once box 2 has joined box 0, joining 1
        // and 2 makes 1 the root of all three. The order therefore comes from first appearance,
        // not from root numbers.
        const std::size_t root = find(i);
        const auto at = std::find(order.begin(), order.end(), root);
        if (at == order.end()) {
            order.push_back(root);
            unions.push_back(boxes[i]);
            continue;
        }
        PlanBox& u = unions[static_cast<std::size_t>(at - order.begin())];
        u = {std::min(u.xMin, boxes[i].xMin), std::max(u.xMax, boxes[i].xMax),
             std::min(u.yMin, boxes[i].yMin), std::max(u.yMax, boxes[i].yMax)};
    }
    // This is the middle of the joined box, not the mean of the centres: x ranges 0 to 2 and 2 to
    // 3 give 1.5, not 1.75.
    for (const PlanBox& u : unions)
        centres.emplace_back((u.xMin + u.xMax) / 2, (u.yMin + u.yMax) / 2, 0.0);
    return centres;
}

}  // namespace substitution
