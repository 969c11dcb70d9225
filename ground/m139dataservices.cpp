// Searches of the element list and the layer table on behalf of the elements, the editor and the
// acquisition: snap points, crossings along a line, layer titles and the layer picker, the element
// of a probe, the conductor refresh and the safety limits the plot elements compare with.

#include <cmath>
#include <limits>
#include <memory>
#include <string>

#include "common/appdefaults.h"
#include "common/cformat.h"
#include "common/messagebox.h"
#include "common/speechvoice.h"
#include "elements/editorviewstate.h"
#include "elements/electrode.h"
#include "forms/cxdialog.h"
#include "forms/cxpinax.h"
#include "geometry/segmentgeometry.h"
#include "ground/installform.h"
#include "ground/m139data.h"
#include "ground/safetycriteriaform.h"
#include "ground/safetylimits.h"
#include "solver/m139slvr.h"

namespace {

/// Reach of the line and vertex snaps, metres (one foot each).
constexpr double kLineSnapTolerance = 0.3048;
constexpr double kVertexSnapTolerance = 0.3048;
// Starting value of the nearest-point searches. With no elements it stays in place, fails the
// tolerance tests and the search reports no snap.
constexpr double kInfinity = std::numeric_limits<double>::infinity();
/// The layer picker form, under the installation folder.
constexpr char kLayerPickerForm[] = "DEVICES/M139/GRD_SEL_LAYER.DFE";

/// The distance of an element's point from the cursor as the snaps measure it: in the plane of the
/// view, where the cursor has no depth, or in space.
double SnapDistance(const EditorViewState& state, const Point3D& cursor, const Point3D& point, double d) {
    // A distance of infinity or NaN goes back unchanged, before the point is read, and then loses
    // the callers' less-than tests.
    if (!std::isfinite(d))
        return d;
    switch (state.iSnapPlane) {
        // Planes 1, 2 and 3 leave out z, y and x in turn. With the cursor at (0, 0, 0) and a point
        // at (0.1, 0, 5), plane 1 gives 0.1 and snaps, though the distance in space is about 5.
        case 1:
            return std::hypot(point.x - cursor.x, point.y - cursor.y);
        case 2:
            return std::hypot(point.x - cursor.x, point.z - cursor.z);
        case 3:
            return std::hypot(point.y - cursor.y, point.z - cursor.z);
        default:
            return d;
    }
}

}  // namespace

// Tries the vertices first, then the two elements nearest the cursor: their crossing, or the
// nearest point on the closest one. The return value alone tells whether a snap was found, since
// result may be overwritten even when 0 is returned.
int M139Data::FindNearestElementPoint(const EditorViewState& state, const Point3D& cursor, Point3D& result) {
    if (state.iVertexSnap) {
        double nearest = kInfinity;
        for (Electrode* element : Elements()) {
            Point3D point;
            const double space = element->DistanceToPoint(cursor, point, 1);
            const double d = SnapDistance(state, cursor, point, space);
            if (d < nearest) {
                nearest = d;
                result = point;
            }
        }
        if (nearest < kVertexSnapTolerance)
            return 1;
    }
    double d1 = kInfinity;
    double d2 = kInfinity;
    Electrode* first = nullptr;
    Electrode* second = nullptr;
    for (Electrode* element : Elements()) {
        Point3D point;
        const double space = element->DistanceToPoint(cursor, point, 0);
        const double d = SnapDistance(state, cursor, point, space);
        // The former nearest element moves down to second place. Distances 0.5, 0.2 and 0.3 in
        // turn end with d1 = 0.2 and d2 = 0.3.
        if (d < d1) {
            d2 = d1;
            second = first;
            d1 = d;
            first = element;
            result = point;
        } else if (d < d2) {
            d2 = d;
            second = element;
        }
    }
    // With two elements in reach, their crossing decides the answer alone and the line snap below
    // is not consulted.
    if (state.iVertexSnap && d1 < kVertexSnapTolerance && d2 < kVertexSnapTolerance && first && second) {
        const double d = first->IntersectElement(*second, result);
        // The elements must nearly meet, and the meeting point must also be near the cursor: two
        // lines at a flat angle can both pass close by and cross far away.
        return d < kVertexSnapTolerance &&
                       SnapDistance(state, cursor, result, result.Distance(cursor)) < kVertexSnapTolerance
                   ? 1
                   : 0;
    }
    return state.iLineSnap && d1 < kLineSnapTolerance ? 1 : 0;
}

// Finds the element point nearest to the segment from a to b. The line snap switch is checked only
// at the end, so result can change although 0 is returned.
int M139Data::GetPousTisKathetou(const EditorViewState& state, const Point3D& a, const Point3D& b,
                                 Point3D& result) {
    double nearest = kInfinity;
    for (Electrode* element : Elements()) {
        Point3D point;
        const double d = element->DistanceToSegment(a, b, point);
        // A negative distance would win over every real one, so that element is skipped; only a
        // developer tree shows the message.
        if (d < 0.0) {
            if (g_DeveloperTree)
                KyrMessageBox("Unexpected Return from M139Data::GetPousTisKathetou()");
            continue;
        }
        if (d < nearest) {
            nearest = d;
            result = point;
        }
    }
    return state.iLineSnap && nearest < kLineSnapTolerance ? 1 : 0;
}

// The points come in the order of the element list, not along the line, so callers must search
// them for the nearest.
int M139Data::CollectLineXCrossings(const Point3D& a, const Point3D& b, std::vector<Point3D>& points) {
    points.clear();
    for (Electrode* element : Elements())
        element->IntersectLineX(a, b, points);
    return static_cast<int>(points.size());
}

int M139Data::CollectLineYCrossings(const Point3D& a, const Point3D& b, std::vector<Point3D>& points) {
    points.clear();
    for (Electrode* element : Elements())
        element->IntersectLineY(a, b, points);
    return static_cast<int>(points.size());
}

// Position is a fraction of the way from a to b, 0 at a and 1 at b. The result adds 1 when before
// was set and 2 when after was set; a point whose bit is missing keeps its old value.
int M139Data::FindConductorConnection(double position, const Point3D& a, const Point3D& b, Point3D& before,
                                      Point3D& after) {
    if (position < 0.0)
        return 0;
    const double dx = b.x - a.x;
    const double dy = b.y - a.y;
    // Only x and y count, so a vertical segment is refused too. This also keeps the division below
    // away from zero.
    if (std::fabs(dx) < g_GeomTolerance && std::fabs(dy) < g_GeomTolerance) {
        KyrMessageBox("Zero Length Segment Selected");
        return 0;
    }
    std::vector<Point3D> points;
    if (CollectLineXCrossings(a, b, points) == 0)
        return 0;
    // Dividing by the larger component keeps the fraction accurate. From (0, 0) to (10, 2), a
    // crossing at (4, 0.8) gives 4 / 10 = 0.4.
    const bool alongX = std::fabs(dx) > std::fabs(dy);
    const Point3D* lower = nullptr;
    const Point3D* upper = nullptr;
    double lowerR = -kInfinity;
    double upperR = kInfinity;
    for (const Point3D& p : points) {
        const double r = alongX ? (p.x - a.x) / dx : (p.y - a.y) / dy;
        // For position 0.5 and crossings at 0.2, 0.4 and 0.9, before is the one at 0.4 and after
        // the one at 0.9. A crossing exactly at the position counts as after.
        if (r < position) {
            if (!lower || r > lowerR) {
                lower = &p;
                lowerR = r;
            }
        } else if (!upper || r < upperR) {
            upper = &p;
            upperR = r;
        }
    }
    if (lower)
        before = *lower;
    if (upper)
        after = *upper;
    return (lower ? 1 : 0) + (upper ? 2 : 0);
}

// Moves the ends outward to the nearest crossing: which = 1 moves a only, 2 moves b only, any
// other value both. Returns 1 if at least one end found a crossing.
int M139Data::RegisterConductorEndPoints(int which, Point3D& a, Point3D& b) {
    std::vector<Point3D> points;
    if (CollectLineYCrossings(a, b, points) == 0)
        return 0;
    // The direction is fixed before a is changed, so the search for b still uses the original
    // line.
    Point3D u = b - a;
    u.Normalize();
    int moved = 0;
    if (which != 2) {
        const Point3D* best = nullptr;
        double bestD = kInfinity;
        for (const Point3D& p : points) {
            // Positive when p lies behind a, outside the segment. With a at x = 0, b at x = 10 and
            // crossings at -5, -2 and 3, the values are 5, 2 and -3, so a goes to -2. The
            // tolerance still accepts a crossing that coincides with a.
            const double d = (a - p).Dot(u);
            if (d >= -g_GeomTolerance && (!best || d < bestD)) {
                best = &p;
                bestD = d;
            }
        }
        if (best) {
            a = *best;
            moved = 1;
        }
        if (which == 1)
            return moved;
    }
    const Point3D* best = nullptr;
    double bestD = kInfinity;
    for (const Point3D& p : points) {
        // The mirror case: positive when p lies beyond b.
        const double d = (p - b).Dot(u);
        if (d >= -g_GeomTolerance && (!best || d < bestD)) {
            best = &p;
            bestD = d;
        }
    }
    if (best) {
        b = *best;
        moved = 1;
    }
    return moved;
}

Electrode* M139Data::FindElementByProbeName(int n) {
    const std::string* name = ProbeElementName(n);
    if (name == nullptr)
        return nullptr;
    // The first match in list order is returned when several elements share the group.
    for (Electrode* element : Elements())
        if (element->sGroup == *name)
            return element;
    return nullptr;
}

void M139Data::UpdateLibraryData() {
    for (Electrode* element : Elements())
        element->UpdateConductorRadius();
    bUpdateLibrary = 0;
    SpeakStatus("Library Update", 0);
}

void M139Data::InvalidateAnalysis() {
    m_solution.reset();
    if (pM139Slvr != nullptr) {
        pM139Slvr->DiscardSegmentation();
    }
}

std::string M139Data::GetLayerTitle(int layer) const {
    return LayerTitle(layer);
}

// Layer and title are written only when the form is closed with OK; otherwise the caller's values
// stay.
bool M139Data::SelectLayer(int& layer, std::string& title) {
    std::unique_ptr<CxDialog> form = LoadInstallationForm(kLayerPickerForm, nullptr);
    if (!form)
        return false;
    CxPinax* table = form->Table(0);
    if (table != nullptr) {
        table->SetSize(kGroundLayerCount, 1);
        for (int k = 0; k < kGroundLayerCount; ++k) {
            // Rows are numbered from 1 for the user, while the layer index returned starts at 0.
            table->m_rowHeads[static_cast<std::size_t>(k)] = common::CFormat("%d", k + 1);
            table->SetCell(k, 0, vLayers[static_cast<std::size_t>(k)].sTitle);
        }
        if (iCurrentLayer >= 0 && iCurrentLayer < kGroundLayerCount)
            table->SelectRow(iCurrentLayer);
        table->m_onDoubleClick2 = [](CxDialog* dialog, void*) { dialog->CloseWithOK(); };
    }
    if (form->DoModal() != 1)
        return false;
    // Without a table or a valid selection, OK yields the first layer.
    int row = table != nullptr ? table->GetSelection() : -1;
    if (row < 0 || row >= kGroundLayerCount)
        row = 0;
    layer = row;
    title = GetLayerTitle(row);
    return true;
}

double M139Data::GetSafetyVoltageLimit(int quantity) const {
    if (quantity == 2)
        return TouchVoltageLimit(*this);
    return quantity == 3 ? StepVoltageLimit(*this) : 0.0;
}

// Quantities 1 and 4 have a fixed limit here, whereas GetSafetyVoltageLimit returns 0 for them.
PermissibleVoltage M139Data::GetPermissibleVoltage(int quantity) const {
    switch (quantity) {
        case 1:
        case 4:
            return {kEarthVoltageLimit, false};
        case 2:
            return {TouchVoltageLimit(*this), iTvNativeSoil != 0};
        case 3:
            return {StepVoltageLimit(*this), iSvNativeSoil != 0};
        default:
            return {};
    }
}

int M139Data::EditSafetyCriteria() {
    // The leading colons pick the free function; without them the name would resolve to this
    // member, which takes no argument.
    return ::EditSafetyCriteria(*this);
}

// Without a solver this returns 0 silently and leaves resistance untouched.
int M139Data::ComputeSingleElementResistance(Electrode& element, double& resistance) {
    return pM139Slvr != nullptr ? pM139Slvr->ComputeSingleElementResistance(&element, &resistance, this) : 0;
}

int M139Data::ComputeEquivalentRadius(Electrode& element, double& radius) {
    if (pM139Slvr == nullptr) {
        KyrMessageBox("Equivalent Radius Computation Failed\r\nThe ground model has no solver.");
        return 0;
    }
    return pM139Slvr->ComputeEquivalentRadius(&element, &radius, this);
}
