/*
 * Keeps a polygonal plot frame as vertices at one elevation together with its plot settings, and
 * shows a voltage map inside it. The parameter list holds a fixed head, the x, y pairs and a tail
 * whose start moves with the vertex count; ParametersToGeometry reads and corrects it,
 * GeometryToParameters writes it back. GridRequest describes the map to compute, and Draw2D draws
 * the grid held in m_grid and records the text rectangles that HitTest and GetScreenRect use. The
 * current vertex, iDragMode, counts from 1 and links picking with inserting, removing and marking.
 */
#include "elements/grd_ge24.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "common/appglobals.h"
#include "common/cformat.h"
#include "common/lengthunits.h"
#include "common/messagebox.h"
#include "common/numberformat.h"
#include "common/programsettings.h"
#include "common/statustext.h"
#include "common/wholenumbers.h"
#include "elements/elementeditstate.h"
#include "elements/elementhost.h"
#include "elements/elementtransforms.h"
#include "elements/picktolerance.h"
#include "elements/plot/equipotentialplot.h"
#include "elements/plotframesettings.h"
#include "elements/pointsets.h"
#include "geometry/frameoutline.h"
#include "geometry/segmentgeometry.h"
#include "render/markers.h"
#include "render/pixelrounding.h"
#include "render/viewtransform.h"
#include "solver/groundsolution.h"

namespace {

constexpr double kInfinity = std::numeric_limits<double>::infinity();
/// The nine stored numbers: their defaults, and the values that replace ones out of range.
constexpr std::array<double, 9> kStoredDefaults = {2.0, 2000, 0.1, 0, 0, 0.25, 50, 5.0, 0.5};
// Differs from the defaults only in the fourth number, where a rejected value becomes 1 although a
// new frame starts with 0.
constexpr std::array<double, 9> kStoredFallbacks = {2.0, 2000, 0.1, 1.0, 0, 0.25, 50, 5.0, 0.5};

int Rounded(double v) {
    return common::ClampedWholeNumber(v);
}

/// A stored number out of its range gives way to its fallback.
bool StoredInRange(std::size_t k, double v) {
    // Numbers 0, 3 and 4 may be zero but have an upper limit; the others must be positive and have
    // none. A value that is not a number fails every comparison and so gets its fallback.
    switch (k) {
        case 0:
            return v >= 0.0 && v <= 2.0;
        case 3:
            return v >= 0.0 && v <= 1.0;
        case 4:
            return v >= 0.0 && v <= 3.0;
        default:
            return v > 0.0;
    }
}

/// The plan points of a fence post array: three post values, the count, then x, y pairs in feet.
std::vector<Point3D> FencePosts(Electrode& fence) {
    std::vector<Point3D> points;
    // The parameters are read only when the element offers no vertices of its own.
    if (fence.GetVertices(points, 0) > 0)
        return points;
    const auto& p = fence.vParameters;
    if (p.size() < 4)
        return points;
    const std::size_t n = static_cast<std::size_t>(std::max(0, Rounded(p[3])));
    // Stops at the last complete pair even if the count claims more: with nine values and a count
    // of 3, the third post has an x at index 8 but no y, so two posts are returned.
    for (std::size_t k = 0; k < n && 5 + 2 * k < p.size(); ++k)
        points.push_back(Point3D(p[4 + 2 * k], p[5 + 2 * k], 0.0) * kMetresPerFoot);
    return points;
}

}  // namespace

GRD_GE24::GRD_GE24(ElementHost* host) : ElementClass(host) {
    SetDefaults();
}

void GRD_GE24::SetDefaults() {
    ApplyFrameDefaults(kType, 3);
    // The tail is appended directly after this head, with no coordinate pairs between them.
    std::vector<double> p = {NewFrameStepDistanceFeet(), 0, 0, 200, 1, 0, 0};
    const double tail[Tail::kCount] = {0,   10,  3, 0, 1,   1.0, 0, 2.0, 2000, 0.1, 0, 0, 0.25, 50, 5.0, 0.5,
                                       100, 300, 1, 0, 300, 1,   0, 0,   0,    0,   0, 0, 0,    0,  0};
    p.insert(p.end(), std::begin(tail), std::end(tail));
    SetParameters(std::move(p));
    ParametersToGeometry();
}

// Returns 1 only when the list reaches the vertex count and that count passes the check against
// the number of x, y pairs actually held.
int GRD_GE24::HasConsistentParameters(int) {
    if (vParameters.size() <= Param::kVertexCount)
        return 0;
    return common::WholeCount(vParameters[Param::kVertexCount],
                              common::ItemsHeld(vParameters.size(), Param::kVertices, 2))
               ? 1
               : 0;
}

void GRD_GE24::ParametersToGeometry() {
    auto& p = vParameters;
    if (p.size() <= Param::kVertexCount)
        p.resize(Param::kVertexCount + 1, 0.0);
    // A count beyond what the parameters hold (one no reader let in) takes what is there.
    const std::size_t n =
        common::ClampedCount(p[Param::kVertexCount], common::ItemsHeld(p.size(), Param::kVertices, 2));
    const std::size_t full = Param::kVertices + 2 * n + Tail::kCount;
    // A list too short for its vertices and the whole tail is filled up with ones, except for the
    // last value, which becomes 0. Without this the tail reads below would run past the end.
    if (p.size() < full) {
        p.resize(full, 1.0);
        p.back() = 0.0;
        nParameters = static_cast<int>(p.size());
    }
    // The tail begins after the last pair: four vertices put it eight places beyond kVertices.
    const std::size_t r = Param::kVertices + 2 * n;
    auto tail = [&](std::size_t k) -> double& { return p[r + k]; };
    // Read ahead of the vertices, because each of them takes it as its z.
    dElevation = tail(Tail::kElevation) * kMetresPerFoot;
    vVertices.resize(n);
    for (std::size_t k = 0; k < n; ++k)
        vVertices[k] =
            Point3D(p[Param::kVertices + 2 * k], p[Param::kVertices + 2 * k + 1], 0.0) * kMetresPerFoot +
            Point3D(0.0, 0.0, dElevation);
    iResolution = Rounded(HeldGridResolution(p[Param::kResolution], 200));
    iEqpotScale = Rounded(tail(Tail::kScale)) == 1 ? 1 : 0;
    // Out-of-range counts are pulled to the nearest limit: 80 levels become 50, and 1 becomes 2.
    iLevelCount = std::clamp(Rounded(tail(Tail::kLevelCount)), 2, 50);
    iDecades = std::clamp(Rounded(tail(Tail::kDecades)), 1, 10);
    iQuantityFilter = Rounded(tail(Tail::kQuantity));
    iLabels = Rounded(tail(Tail::kLabels));
    dTextSize = tail(Tail::kTextSize) * kMetresPerFoot;
    iOwnRange = Rounded(tail(Tail::kOwnRange));
    for (std::size_t k = 0; k < aStored.size(); ++k) {
        // Held by reference, so a fallback also replaces the bad value in the parameter list and
        // not just in aStored.
        double& v = tail(Tail::kStored + k);
        if (!StoredInRange(k, v))
            v = kStoredFallbacks[k];
        aStored[k] = v;
    }
    // The range cannot be negative or reversed: a low of 300 with a high of 100 becomes 300 to
    // 300.
    dRangeLow = std::max(0.0, tail(Tail::kRangeLow));
    dRangeHigh = std::max(dRangeLow, tail(Tail::kRangeHigh));
    iTouchOption = std::clamp(Rounded(tail(Tail::kTouchOption)), 0, 1);
    iExtraContour = Rounded(tail(Tail::kExtraContour));
    dExtraLevel = tail(Tail::kExtraLevel);
    iEnabled = Rounded(tail(Tail::kEnabled));
    iArea = Rounded(tail(Tail::kArea));
    iOpaqueText = Rounded(tail(Tail::kOpaqueText));
    ptHeadingOffset = Point3D(tail(Tail::kHeadingX), tail(Tail::kHeadingY), 0.0);
    ptLegendOffset = Point3D(tail(Tail::kLegendX), tail(Tail::kLegendY), 0.0);
    // These two are truncated, not rounded.
    const int stored = common::TruncatedWholeNumber(tail(Tail::kStoredInteger));
    // Values from 2 to 15 are kept, lower ones become 1 and higher ones 16. Truncation comes
    // first, so 15.9 counts as 15 and is kept.
    iStoredInteger = stored < 2 ? 1 : (stored > 15 ? 16 : stored);
    iStepInPolygon = common::TruncatedWholeNumber(tail(Tail::kStepInPolygon));
    iGndLayer = -1;
}

// Only the size changes here. The old tail values stay at their old places, so the caller has to
// write the pairs and the complete tail afterwards, as GeometryToParameters does.
void GRD_GE24::SetVertexCount(std::size_t n) {
    // The fixed head stays; the tail follows the vertices wherever they end.
    vParameters.resize(Param::kVertices + 2 * n + Tail::kCount);
    nParameters = static_cast<int>(vParameters.size());
}

void GRD_GE24::GeometryToParameters() {
    const std::size_t n = vVertices.size();
    SetVertexCount(n);
    auto& p = vParameters;
    // Of the head, only the resolution and the vertex count are written. The step distance and the
    // touch references live in the parameter list alone and pass through unchanged.
    p[Param::kResolution] = iResolution;
    p[Param::kVertexCount] = static_cast<double>(n);
    for (std::size_t k = 0; k < n; ++k) {
        p[Param::kVertices + 2 * k] = vVertices[k].x * kFeetPerMetre;
        p[Param::kVertices + 2 * k + 1] = vVertices[k].y * kFeetPerMetre;
    }
    auto tail = [&](std::size_t k) -> double& { return p[TailIndex(k)]; };
    tail(Tail::kScale) = iEqpotScale;
    tail(Tail::kLevelCount) = iLevelCount;
    tail(Tail::kDecades) = iDecades;
    tail(Tail::kQuantity) = iQuantityFilter;
    tail(Tail::kLabels) = iLabels;
    tail(Tail::kTextSize) = dTextSize * kFeetPerMetre;
    tail(Tail::kOwnRange) = iOwnRange;
    for (std::size_t k = 0; k < aStored.size(); ++k)
        tail(Tail::kStored + k) = aStored[k];
    tail(Tail::kRangeLow) = dRangeLow;
    tail(Tail::kRangeHigh) = dRangeHigh;
    tail(Tail::kTouchOption) = iTouchOption;
    tail(Tail::kExtraContour) = iExtraContour;
    tail(Tail::kExtraLevel) = dExtraLevel;
    tail(Tail::kEnabled) = iEnabled;
    tail(Tail::kArea) = iArea;
    tail(Tail::kOpaqueText) = iOpaqueText;
    tail(Tail::kHeadingX) = ptHeadingOffset.x;
    tail(Tail::kHeadingY) = ptHeadingOffset.y;
    tail(Tail::kLegendX) = ptLegendOffset.x;
    tail(Tail::kLegendY) = ptLegendOffset.y;
    tail(Tail::kElevation) = dElevation * kFeetPerMetre;
    tail(Tail::kStoredInteger) = iStoredInteger;
    tail(Tail::kStepInPolygon) = iStepInPolygon;
}

void GRD_GE24::PlaceAt(double x, double y, double z, int viewMode) {
    // Makes the first vertex the current one; an empty polygon gets that vertex at the frame's
    // elevation before it is placed.
    iDragMode = 1;
    if (vVertices.empty())
        vVertices.emplace_back(0.0, 0.0, dElevation);
    PlaceInView(vVertices.front(), x, y, z, viewMode);
}

void GRD_GE24::AppendVertex(double x, double y, double) {
    vVertices.emplace_back(x, y, 0.0);
    // The new vertex becomes the current one; since numbering starts at 1, its number equals the
    // new size.
    iDragMode = static_cast<int>(vVertices.size());
}

void GRD_GE24::InsertVertex() {
    const int n = static_cast<int>(vVertices.size());
    if (iDragMode < 1 || iDragMode > n) {
        KyrMessageBox(
            "Please select an existing vertex near the desired new vertex location, and try again...");
        return;
    }
    const Point3D& a = vVertices[static_cast<std::size_t>(iDragMode - 1)];
    // The modulo joins the last vertex to the first: with four vertices and number 4 current, the
    // edge runs from index 3 to index 0.
    const Point3D& b = vVertices[static_cast<std::size_t>(iDragMode % n)];
    // Computed as a value before the insertion, because growing the vector can invalidate the
    // references a and b. The current vertex keeps its number.
    const Point3D middle = (a + b) * 0.5;
    vVertices.insert(vVertices.begin() + iDragMode, middle);
}

// Returns 0 when no vertex is current, -1 when only two or fewer are left, and 1 when removal is
// possible. With doIt at 0 it answers without removing anything.
int GRD_GE24::RemoveVertex(int doIt) {
    const int n = static_cast<int>(vVertices.size());
    if (iDragMode < 1 || iDragMode > n)
        return 0;
    if (n <= 2)
        return -1;
    if (doIt) {
        vVertices.erase(vVertices.begin() + (iDragMode - 1));
        // Removing the last of five vertices leaves number 4 current; in other cases the number
        // passes to the following vertex.
        iDragMode = std::min(iDragMode, n - 1);
    }
    return 1;
}

void GRD_GE24::GetBoundingBox(Point3D& minimum, Point3D& maximum) const {
    // Without vertices the box stays inverted, with infinite limits, so callers that need a real
    // box must look for vertices first.
    minimum = Point3D(kInfinity, kInfinity, 0.0);
    maximum = Point3D(-kInfinity, -kInfinity, 0.0);
    for (const Point3D& v : vVertices) {
        minimum.x = std::min(minimum.x, v.x);
        minimum.y = std::min(minimum.y, v.y);
        maximum.x = std::max(maximum.x, v.x);
        maximum.y = std::max(maximum.y, v.y);
    }
}

void GRD_GE24::GetExtent(Point3D& minimum, Point3D& maximum) const {
    GetBoundingBox(minimum, maximum);
}

int GRD_GE24::GetVertices(std::vector<Point3D>& points, int) {
    points = vVertices;
    return static_cast<int>(points.size());
}

double GRD_GE24::EnclosedArea() const {
    // The absolute value makes the result independent of the direction in which the vertices run.
    return std::fabs(PolygonArea(vVertices));
}

void GRD_GE24::GetScreenRect(platform::IntRect& rect, const ViewTransform& view, int enlarge) {
    if (vVertices.empty())
        return;
    const ScreenBox box = ProjectedBox(vVertices, view);
    platform::IntRect r{render::Trunc(box.left), render::Trunc(box.top), render::Trunc(box.right),
                        render::Trunc(box.bottom)};
    // The heading and legend can stand outside the polygon, so they widen the rectangle. Empty
    // ones are skipped, since their zero corners would stretch it to the screen origin.
    for (const platform::IntRect& t : {rcHeading, rcLegend})
        if (t.right > t.left && t.bottom > t.top)
            r = {std::min(r.left, t.left), std::min(r.top, t.top), std::max(r.right, t.right),
                 std::max(r.bottom, t.bottom)};
    const int margin = enlarge ? 7 : 1;
    rect = {r.left - margin, r.top - margin, r.right + margin, r.bottom + margin};
}

void GRD_GE24::GetDescription(std::string& text) {
    text = common::CFormat("%s", sName.c_str());
}

// The pointers lead into vVertices and hold only until a vertex is added or removed.
std::vector<Point3D*> GRD_GE24::PlanPoints() {
    std::vector<Point3D*> points;
    for (Point3D& v : vVertices)
        points.push_back(&v);
    return points;
}

int GRD_GE24::Check(int& remove) {
    Point3D minimum, maximum;
    GetBoundingBox(minimum, maximum);
    // A polygon no more than 0.01 metres wide in either plan direction has no usable area, so its
    // deletion is requested.
    remove = vVertices.empty() || maximum.x - minimum.x <= 0.01 || maximum.y - minimum.y <= 0.01;
    return 1;
}

int GRD_GE24::HitTest(int screenX, int screenY, const ViewTransform& view, ElementEditState& edit) {
    // Set first, so a miss returns 0 with this mode in place. Vertices are tried before the texts
    // and win where they overlap.
    edit.iDragMode = kWholePolygon;
    const int vertex = PickPointList(ProjectedPixels(vVertices, view), screenX, screenY, true).vertex;
    if (vertex >= 0) {
        edit.iDragMode = vertex;
        return 1;
    }
    // The width test rejects the empty rectangles that Draw2D leaves when no plot is drawn;
    // otherwise a click at pixel (0, 0) would hit them.
    auto inside = [&](const platform::IntRect& r) {
        return r.right > r.left && screenX >= r.left && screenX <= r.right && screenY >= r.top &&
               screenY <= r.bottom;
    };
    if (inside(rcHeading)) {
        edit.iDragMode = kHeading;
        return 1;
    }
    if (inside(rcLegend)) {
        edit.iDragMode = kLegend;
        return 1;
    }
    return 0;
}

void GRD_GE24::AcceptPick(const ElementEditState& edit) {
    // Remembers the pick beyond the edit state, because InsertVertex, RemoveVertex and the marking
    // in Draw2D need the vertex later.
    iDragMode = edit.iDragMode;
}

void GRD_GE24::BeginDrag(ElementEditState& edit, double x, double y, double z) {
    ptGrab = Point3D(x, y, z);
    const std::size_t n = vVertices.size();
    for (std::size_t k = 0; k < n; ++k)
        edit.GrabOffset(k) = vVertices[k] - ptGrab;
    // The two texts use the slots after the vertices: with four vertices the heading is in slot 4
    // and the legend in slot 5. DragTo finds them by the same rule, so the vertex count must not
    // change during a drag.
    edit.GrabOffset(n) = ptHeadingOffset - ptGrab;
    edit.GrabOffset(n + 1) = ptLegendOffset - ptGrab;
}

int GRD_GE24::DragTo(ElementEditState& edit, const EditorViewState& state, double a, double b, double c,
                     int keyFlags) {
    const Point3D cursor(a, b, c);
    const std::size_t n = vVertices.size();
    const int mode = edit.iDragMode;
    if (mode == kLegend || mode == kHeading) {
        // Only where the texts stand: the map stays valid.
        const Point3D moved = edit.GrabOffset(mode == kLegend ? n + 1 : n) + cursor;
        (mode == kLegend ? ptLegendOffset : ptHeadingOffset) = Point3D(moved.x, moved.y, 0.0);
        return 0;
    }
    // The outline must not change while plots are being updated. Text moves have already returned
    // above and remain possible.
    if (g_PlotUpdateCount.load() != 0)
        return 0;
    int snapped = 0;
    if (mode >= 1 && mode <= static_cast<int>(n)) {
        const std::size_t k = static_cast<std::size_t>(mode - 1);
        // The old position is needed further down to find the original directions of the two edges
        // that meet here.
        const Point3D before = vVertices[k];
        Point3D p = cursor + edit.GrabOffset(k);
        if (n > 2) {
            // The previous neighbour is tried first, and the next one only if that gave no snap.
            snapped = SnapDragPoint(state, p, vVertices[(k + n - 1) % n]);
            if (!snapped)
                snapped = SnapDragPoint(state, p, vVertices[(k + 1) % n]);
        }
        vVertices[k] = p;
        dElevation = p.z;
        // Shift+Control: each neighbour slides along its own far edge so that the edge to the
        // dragged vertex keeps its direction.
        if ((keyFlags & 12) == 12 && n > 2) {
            // In the square (0, 0), (10, 0), (10, 10), (0, 10), dragging the third corner to (12,
            // 13) slides the second along the bottom edge to (12, 0) and the fourth along the left
            // edge to (0, 13), so both edges keep their direction.
            for (const std::size_t m : {(k + n - 1) % n, (k + 1) % n}) {
                const std::size_t beyond = m == (k + 1) % n ? (m + 1) % n : (m + n - 1) % n;
                const Point3D& far = vVertices[beyond];
                const double ux = before.x - vVertices[m].x, uy = before.y - vVertices[m].y;
                const double vx = far.x - vVertices[m].x, vy = far.y - vVertices[m].y;
                const double det = ux * vy - uy * vx;
                // Nearly parallel edges have no usable crossing, and the division below would be
                // by almost zero, so this neighbour stays where it is.
                if (std::fabs(det) < 0.01)
                    continue;
                // m + t v lies on the line through p with direction u.
                const double t =
                    ((p.x - vVertices[m].x) * uy - (p.y - vVertices[m].y) * ux) / (vx * uy - vy * ux);
                vVertices[m] = Point3D(vVertices[m].x + t * vx, vVertices[m].y + t * vy, vVertices[m].z);
            }
        }
    } else if (mode == kWholePolygon) {
        // The polygon as a whole cannot be moved while a voltage grid is present.
        if (m_grid->Present())
            return 0;
        for (std::size_t k = 0; k < n; ++k)
            vVertices[k] = cursor + edit.GrabOffset(k);
        if (n > 0)
            dElevation = vVertices.front().z;
    } else {
        return 0;
    }
    // All vertices must share one elevation, so a height change at the dragged vertex is passed on
    // to the rest.
    for (Point3D& v : vVertices)
        v.z = dElevation;
    // Reached only after a change to the outline; dragging a text returns earlier and leaves the
    // map alone.
    FreeMapIfMoved(a, b);
    return snapped;
}

void GRD_GE24::EndDrag(const ElementEditState&, double stepX, double stepY, double stepZ) {
    if (!g_Snapping)
        return;
    for (Point3D& v : vVertices)
        SnapToGrid(v, stepX, stepY, stepZ);
    SetDragTolerance(stepX, stepY);
}

// Joins only the first other polygon frame in the list and returns 1, so several frames take
// several calls. The other frame itself is not changed or removed here.
int GRD_GE24::CombinePolygons(std::vector<Electrode*>& elements) {
    for (Electrode* element : elements) {
        auto* other = dynamic_cast<GRD_GE24*>(element);
        if (other == nullptr || other == this)
            continue;
        // Nesting affects only the status text; the joining is the same in both cases.
        const bool nested = PolygonWithin(vVertices, other->vVertices, 0.5) ||
                            PolygonWithin(other->vVertices, vVertices, 0.5);
        SetStatusText(nested ? "Combining Nested Polygons" : "Combining Polygons");
        vVertices = JoinPolygons(vVertices, other->vVertices);
        // The round trip puts every joined vertex at this frame's elevation and rebuilds the
        // parameter list for the new vertex count. The grid is freed afterwards because it belongs
        // to the old outline.
        GeometryToParameters();
        ParametersToGeometry();
        FreeVoltageGrid();
        return 1;
    }
    return 0;
}

GRD_GE24::PlotTitle GRD_GE24::TitleFor(int quantity) const {
    PlotTitle t;
    t.title = PlotQuantityTitle(quantity);
    if (pDocument != nullptr) {
        const PermissibleVoltage limit = pDocument->GetPermissibleVoltage(quantity);
        t.vperm = limit.volts;
        t.nativeSoil = limit.nativeSoil;
    }
    if (quantity == kTouchVoltage) {
        if (iTouchOption == 0) {
            t.subtitle = "with Respect to Nearest Grounding System Point";
        } else if (const auto solution = pDocument ? pDocument->Solution() : nullptr) {
            // The reference is named as the model's solution names its groups (or terminals).
            const bool modelA = solution->groundModel == 0;
            const std::vector<std::string>& names = modelA ? solution->groupNames : solution->terminalNames;
            const int index =
                common::TruncatedWholeNumber(vParameters[modelA ? Param::kGroup : Param::kTerminal]);
            // A reference index beyond the names of the current solution leaves the subtitle
            // empty.
            if (index >= 0 && index < static_cast<int>(names.size()))
                t.subtitle = "with respect to " + names[static_cast<std::size_t>(index)];
        }
    }
    return t;
}

void GRD_GE24::Draw2D(platform::Dc& dc, const ViewTransform& view) {
    const std::size_t n = vVertices.size();
    if (n == 0)
        return;
    const platform::Color colour = FrameColour();
    std::vector<double> sx(n), sy(n);
    for (std::size_t k = 0; k < n; ++k)
        view.Project(vVertices[k], sx[k], sy[k]);
    const platform::Pen previousPen = dc.SelectPen(OutlinePen(view));
    // Each edge runs from the previous vertex, and for k = 0 that is the last one, which closes
    // the polygon.
    for (std::size_t k = 0; k < n; ++k)
        DrawClippedLine(dc, view, sx[(k + n - 1) % n], sy[(k + n - 1) % n], sx[k], sy[k]);
    if (GetSelected()) {
        dc.SelectPen({platform::PenStyle::Solid, view.iPenWidth, colour});
        for (std::size_t k = 0; k < n; ++k)
            DrawSquareMarker(dc, view, sx[k], sy[k], 3);
        if (iDragMode >= 1 && iDragMode <= static_cast<int>(n)) {
            // Where Insert Vertex puts the next one: the middle of the current vertex's edge.
            const std::size_t k = static_cast<std::size_t>(iDragMode - 1), next = (k + 1) % n;
            DrawSquareMarker(dc, view, sx[k], sy[k], 5);
            DrawCrossMarker(dc, view, 0.5 * (sx[k] + sx[next]), 0.5 * (sy[k] + sy[next]), 5);
        }
    }
    dc.SelectPen(previousPen);

    // Cleared before the early returns below, so that HitTest and GetScreenRect do not act on
    // texts from an earlier drawing that are no longer shown.
    rcHeading = {};
    rcLegend = {};
    const auto grid = m_grid->Get();
    if (!grid || !iEnabled || view.iProjection != 1)
        return;
    Point3D minimum, maximum;
    GetBoundingBox(minimum, maximum);
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    view.Project(Point3D(minimum.x, minimum.y, dElevation), x1, y1);
    view.Project(Point3D(maximum.x, maximum.y, dElevation), x2, y2);
    EquipotentialPlotPlacement at;
    // Which projected corner is left or top depends on the view, so the sides are sorted here. The
    // unsorted x1, y1 remain the anchor for the text shifts below.
    at.left = std::min(x1, x2);
    at.right = std::max(x1, x2);
    at.top = std::min(y1, y2);
    at.bottom = std::max(y1, y2);
    if (!view.RectVisible(render::Trunc(at.left), render::Trunc(at.top), render::Trunc(at.right),
                          render::Trunc(at.bottom)))
        return;
    at.client = view.rcClient;
    // The contours stay inside the polygon: the grid's points reach up to a spacing beyond it.
    at.outline.resize(n);
    for (std::size_t k = 0; k < n; ++k)
        view.ProjectToPoint(Point3D(vVertices[k].x, vVertices[k].y, dElevation), at.outline[k]);
    PreviewToScreenPoints(dc, at.outline);
    // The texts' offsets are plan vectors; on the screen they scale with the view.
    auto shift = [&](const Point3D& offset) {
        double ox = 0, oy = 0;
        view.Project(Point3D(minimum.x + offset.x, minimum.y + offset.y, dElevation), ox, oy);
        // Projecting the shifted corner and subtracting the unshifted one leaves the pure offset
        // in pixels at the current scale.
        return platform::IntPoint{render::Trunc(ox - x1), render::Trunc(oy - y1)};
    };
    at.headingShift = shift(ptHeadingOffset);
    at.legendShift = shift(ptLegendOffset);
    EquipotentialPlotStyle style = PlotStyle(*grid, view, at);
    const PlotTitle title = TitleFor(grid->quantity);
    style.quantityTitle = title.title;
    style.heading = PolygonPlotHeading(title.title, title.subtitle,
                                       iArea ? std::optional<double>(EnclosedArea()) : std::nullopt,
                                       {title.vperm, title.nativeSoil}, grid->vmax);
    // Gives 3.1 when the area is part of the heading and 2.1 when it is not.
    style.headingRaise = (iArea ? 1 : 0) + 2.1;
    style.opaqueText = iOpaqueText != 0;
    const EquipotentialPlotTexts texts = DrawEquipotentialPlot(dc, *grid, style, at);
    rcHeading = texts.heading;
    rcLegend = texts.legend;
}

PlotFrameOutline GRD_GE24::Outline3D() const {
    PlotFrameOutline outline;
    outline.polygon = vVertices;
    // Without its own range the outline leaves ownRange unset, so a reader has to test for it.
    if (iOwnRange)
        outline.ownRange = std::pair{dRangeLow, dRangeHigh};
    return outline;
}

// Infinity means that there is no value to read, because the grid is absent or the plot is
// switched off.
double GRD_GE24::GetValueAt(double x, double y) const {
    const auto grid = m_grid->Get();
    if (!grid || !iEnabled)
        return kInfinity;
    return grid->ValueAt(x, y);
}

// Tests the bounding box and not the polygon, so a point in the notch of an L-shaped frame also
// counts as inside.
bool GRD_GE24::ReadsValueAt(double x, double y) const {
    Point3D minimum, maximum;
    GetBoundingBox(minimum, maximum);
    return x >= minimum.x && x <= maximum.x && y >= minimum.y && y <= maximum.y;
}

std::optional<VoltageGridRequest> GRD_GE24::GridRequest(const GroundSolution& solution, int quantity,
                                                        std::string* failure) const {
    // Fewer than three vertices enclose nothing, so no request is made; failure gets no text in
    // this case.
    if (vVertices.size() < 3)
        return std::nullopt;
    // Touch voltage counts here only with option 0, where the nearest conductor is the reference;
    // with option 1 the reference is the stored group or terminal.
    const bool toConductor =
        quantity == kConductorVoltage || (quantity == kTouchVoltage && iTouchOption == 0);
    const auto model = RequestModel(solution, quantity, toConductor, "GRD_PolyFr", failure);
    if (!model)
        return std::nullopt;
    Point3D minimum, maximum;
    GetBoundingBox(minimum, maximum);
    // The request covers the bounding box; the polygon is added below, so the receiver can tell
    // which part of the box belongs to the frame.
    VoltageGridRequest request = BoxRequest(quantity, minimum, maximum, Param::kStepDistance);
    request.z = dElevation;
    request.touchToNearestConductor = quantity == kTouchVoltage && iTouchOption == 0;
    if (!SetTouchReference(request, solution, *model, Param::kGroup, Param::kTerminal,
                           quantity == kTouchVoltage && !request.touchToNearestConductor, failure))
        return std::nullopt;
    request.polygon = vVertices;
    request.stepInPolygon = iStepInPolygon != 0;
    request.largestGroupVoltage = LargestGroupVoltage(solution);
    return request;
}

int GRD_GE24::BuildFromFences(double offset, bool ring) {
    std::vector<std::vector<Point3D>> fences;
    const int count = pDocument != nullptr ? pDocument->GetElementCount() : 0;
    for (int k = 0; k < count; ++k)
        if (Electrode* element = pDocument->GetElementAt(k);
            element && element->iType == ElementType::kFencePosts)
            if (auto posts = FencePosts(*element); !posts.empty())
                fences.push_back(std::move(posts));
    // Leaves the present polygon untouched when no fence posts turn up.
    if (fences.empty()) {
        KyrMessageBox("Fence not found");
        return 0;
    }
    const std::vector<Point3D> fence = ChainPolylines(std::move(fences));
    std::vector<Point3D> outline = OffsetOutline(fence, offset);
    // For a ring the offset outline is closed and the fence follows in reverse order, which leaves
    // the band between them as one polygon. Four outline points and four posts give 4 + 1 + 4 = 9
    // vertices.
    if (ring && !outline.empty()) {
        outline.push_back(outline.front());
        outline.insert(outline.end(), fence.rbegin(), fence.rend());
    }
    for (Point3D& v : outline)
        v.z = dElevation;
    vVertices = std::move(outline);
    // The parameters have to follow the new vertices at once, since their number sets the place of
    // the tail. The grid is dropped because it was computed for the former outline.
    GeometryToParameters();
    FreeVoltageGrid();
    return 1;
}
