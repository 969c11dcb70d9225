// The overlap check of the initial segmentation: conductors drawn on top of each other, or running
// past each other's ends, would give the VDF matrix duplicated sources.

#include <algorithm>
#include <cstring>
#include <memory>

#include "common/appglobals.h"
#include "common/cformat.h"
#include "common/statustext.h"
#include "geometry/boxgrid.h"
#include "geometry/segmentgeometry.h"
#include "solver/ccondseg.h"
#include "solver/m139slvr.h"
#include "solver/solverelement.h"

namespace {

/// Smallest contact tolerance (metres); thicker conductors touch within 0.75 of their diameters.
constexpr double kMinContactTolerance = 0.01;

/// Bit for bit, so that an end that is not a number compares equal to itself.
bool SameEnds(const CCondSeg& s, const std::pair<Point3D, Point3D>& ends) {
    return std::memcmp(&s.ptEnd1, &ends.first, sizeof(Point3D)) == 0 &&
           std::memcmp(&s.ptEnd2, &ends.second, sizeof(Point3D)) == 0;
}

void Highlight(const CCondSeg& segment, int value) {
    if (segment.pOwner != nullptr)
        segment.pOwner->SetHighlight(value);
}

}  // namespace

/// 1 when one segment lies along the other (the caller then drops b, after a took b's data when
/// they share a group); 0 otherwise, after joining overlapping ends of segments of one group.
int SegmentOverlapTest(CCondSeg& a, CCondSeg& b) {
    const double t = std::max(kMinContactTolerance, 0.75 * (a.dDiameter + b.dDiameter));
    Point3D n1, n2, unused;
    const bool a1 = PointSegmentNearest(a.ptEnd1, b.ptEnd1, b.ptEnd2, n1) < t;
    const bool a2 = PointSegmentNearest(a.ptEnd2, b.ptEnd1, b.ptEnd2, n2) < t;
    const bool b1 = PointSegmentNearest(b.ptEnd1, a.ptEnd1, a.ptEnd2, unused) < t;
    const bool b2 = PointSegmentNearest(b.ptEnd2, a.ptEnd1, a.ptEnd2, unused) < t;
    const bool sameGroup = a.iGroup == b.iGroup;

    if (a1 && a2) {
        if (sameGroup) {
            // a keeps b's data, with b's ends moved by the mean offset of a's ends from b.
            const Point3D shift = ((a.ptEnd1 - n1) + (a.ptEnd2 - n2)) * 0.5;
            a = b;
            a.ptEnd1 = b.ptEnd1 + shift;
            a.ptEnd2 = b.ptEnd2 + shift;
        }
        return 1;
    }
    if (b1 && b2)
        return 1;
    if (!sameGroup)
        return 0;

    struct End {
        bool onOther;
        Point3D* point;
    };
    const End endsA[2] = {{a1, &a.ptEnd1}, {a2, &a.ptEnd2}};
    const End endsB[2] = {{b1, &b.ptEnd1}, {b2, &b.ptEnd2}};
    for (const End& ea : endsA) {
        if (!ea.onOther)
            continue;
        for (const End& eb : endsB) {
            if (!eb.onOther || ea.point->Distance(*eb.point) <= 2.0 * t)
                continue;
            if (a.iPlacement == b.iPlacement) {
                Point3D middle;
                middle.SetMidpoint(*ea.point, *eb.point);
                *ea.point = middle;
                *eb.point = middle;
            } else if (a.iPlacement == CCondSeg::kBuried) {
                *eb.point = *ea.point;
            } else {
                *ea.point = *eb.point;
            }
            // The moved ends take their lengths and centres with them at once: the geometry and
            // the fine segmentation read them before the table is next brought up to date.
            a.UpdateGeometry(1);
            b.UpdateGeometry(1);
            return 0;
        }
    }
    return 0;
}

int M139Slvr::CheckSegmentOverlaps() {
    sMessage.clear();
    if (bShowProgress)
        SetStatusText("Checking Segment Overlaps...");
    SegmentTable::Storage& slots = vCondSegs.Segments();
    const int count = static_cast<int>(slots.size());
    // Two segments interact only when an end of one lies within the contact tolerance of the other,
    // so only those whose boxes, widened by the largest tolerance, meet are tested; the index
    // follows every end the test moves.
    double thickest = 0.0, lengths = 0.0;
    for (const auto& slot : slots) {
        if (!slot)
            continue;
        thickest = std::max(thickest, slot->dDiameter);
        lengths += slot->ptEnd1.Distance(slot->ptEnd2);
    }
    const double margin = 1.01 * std::max(kMinContactTolerance, 1.5 * thickest) + 1e-9;
    const Point3D widen(margin, margin, margin);
    BoxGrid boxes(std::max(2.0 * margin, count > 0 ? lengths / count : 1.0));
    auto index = [&](int i) {
        if (!slots[static_cast<std::size_t>(i)])
            return;
        const CCondSeg& s = *slots[static_cast<std::size_t>(i)];
        const auto [lo, hi] = BoundingBox(s.ptEnd1, s.ptEnd2);
        boxes.Insert(i, lo, hi);
    };
    for (int i = 0; i < count; ++i)
        index(i);
    bool crossGroup = false;
    bool anyMerged = false;
    bool merged = true;
    std::vector<int> near;
    while (merged) {
        merged = false;
        int shown = -1;
        for (int i = 0; i < count; ++i) {
            if (g_bStopRequested.load(std::memory_order_relaxed))
                return 0;
            if (!slots[static_cast<std::size_t>(i)])
                continue;
            if (bShowProgress && count > 0) {
                const int q = 20 * (i + 1) / count;
                if (q > shown) {
                    shown = q;
                    sPrompt = common::CFormat("Checking segment overlaps (%d%%)", 5 * q);
                    SetStatusText(sPrompt);
                }
            }
            CCondSeg& a = *slots[static_cast<std::size_t>(i)];
            auto nearAfter = [&](int j) {
                const auto [lo, hi] = BoundingBox(a.ptEnd1, a.ptEnd2);
                boxes.Query(lo - widen, hi + widen, near);
                near.erase(near.begin(), std::upper_bound(near.begin(), near.end(), j));
            };
            nearAfter(i);
            for (std::size_t n = 0; n < near.size(); ++n) {
                const int j = near[n];
                std::unique_ptr<CCondSeg>& slot = slots[static_cast<std::size_t>(j)];
                if (!slot)
                    continue;
                const std::pair<Point3D, Point3D> aEnds{a.ptEnd1, a.ptEnd2},
                    bEnds{slot->ptEnd1, slot->ptEnd2};
                const int overlap = SegmentOverlapTest(a, *slot);
                if (overlap && a.iGroup == slot->iGroup) {
                    slot.reset();
                    boxes.Remove(j);
                    a.UpdateGeometry(1);
                    merged = true;
                } else if (overlap) {
                    Highlight(a, 3);
                    Highlight(*slot, 3);
                    crossGroup = true;
                }
                if (slot && !SameEnds(*slot, bEnds))
                    index(j);
                if (!SameEnds(a, aEnds)) {
                    index(i);
                    nearAfter(j);
                    n = static_cast<std::size_t>(-1);
                }
            }
        }
        anyMerged = anyMerged || merged;
    }
    if (anyMerged) {
        slots.erase(std::remove(slots.begin(), slots.end(), nullptr), slots.end());
        nSegments = vCondSegs.Count();
    }
    // A finding shown by the highlighted elements: the views redraw, and the message joins the
    // warnings.
    const auto warn = [&](const char* text) {
        sMessage += text;
        if (hooks.BroadcastToViews)
            hooks.BroadcastToViews(0, 0);
        bWarnings = 1;
        sWarnings += "\r\n" + sMessage + "\r\n";
    };
    if (crossGroup) {
        warn("\r\nOverlapping Elements of Different Groups Found (see highlighted elements)...");
        return 0;
    }
    bool aboveGround = false;
    for (const CCondSeg& segment : vCondSegs)
        if (segment.iPlacement != CCondSeg::kAerial && (segment.ptEnd1.z > 0.0 || segment.ptEnd2.z > 0.0)) {
            Highlight(segment, 3);
            aboveGround = true;
        }
    if (aboveGround)
        warn("\r\nAbove ground grounding electrodes found (see highlighted elements)...");
    if (bShowProgress)
        SetStatusText("Segment Overlap Check Completed.");
    return 1;
}
