/*
 * Holds a picture lying flat in one of three views, with its crop, turn, effects and a reference
 * segment that sets its scale. ptA and ptB are opposite corners in any order and ptC and ptD the
 * ends of the segment, all as (u, v) in metres in the plane chosen by iViewType; the record keeps
 * them in feet. HitTest picks a handle, BeginDrag stores its offset from the cursor, DragTo
 * applies that offset, and EndDrag snaps and encodes. Drawing also writes state: the aspect ratio
 * and, when the image reports a changed box, the corners.
 */
#include "elements/grd_ge28.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "common/folders.h"
#include "common/lengthunits.h"
#include "common/pathnames.h"
#include "common/programsettings.h"
#include "common/wholenumbers.h"
#include "elements/elementeditstate.h"
#include "elements/elementform.h"
#include "elements/elementhost.h"
#include "elements/feetparameters.h"
#include "elements/picktolerance.h"
#include "forms/cxdialog.h"
#include "render/markers.h"
#include "render/pixelrounding.h"
#include "render/viewtransform.h"

namespace {

constexpr double kDegreesPerRadian = 57.29577951308232;
constexpr double kRadiansPerDegree = 0.017453292519943295;
/// Margin of the screen rectangle around the picture, pixels (its handles lie on the border).
constexpr int kScreenRectMargin = 12;
/// Corners of the empty rectangle: 3 pixels out to the left and top, 4 to the right and bottom.
constexpr int kEmptyMarginBefore = 3;
constexpr int kEmptyMarginAfter = 4;
constexpr platform::Color kLightGrey = platform::Rgb(192, 192, 192);
constexpr platform::Color kReferenceColour = platform::Rgb(128, 0, 0);

// The error_code overload reports failure without throwing, so a path that cannot be examined
// counts as absent, and so does a directory.
bool FileExists(const std::string& path) {
    std::error_code error;
    return !path.empty() && std::filesystem::is_regular_file(path, error);
}

/// The corner pair's picture on the screen: centre and half sizes, pixels.
picture::ScreenBox BoxOf(const Point3D& a, const Point3D& b, const ViewTransform& view) {
    double ax = 0.0, ay = 0.0, bx = 0.0, by = 0.0;
    view.ProjectPlanar(a, ax, ay);
    view.ProjectPlanar(b, bx, by);
    return {(ax + bx) / 2, (ay + by) / 2, std::fabs(ax - bx) / 2, std::fabs(ay - by) / 2};
}

// The corners may come in either order, and std::clamp is undefined when its lower bound exceeds
// the upper one, hence the min and max.
void ClampInto(Point3D& p, const Point3D& a, const Point3D& b) {
    p.x = std::clamp(p.x, std::min(a.x, b.x), std::max(a.x, b.x));
    p.y = std::clamp(p.y, std::min(a.y, b.y), std::max(a.y, b.y));
}

}  // namespace

GRD_GE28::GRD_GE28(ElementHost* host) : ElementClass(host) {
    // Has to come first: it decodes the default record into the fields, some of which are replaced
    // below. Those fields then differ from vParameters until GeometryToParameters runs.
    SetDefaults();
    m_image = {};
    iStretchMode = 1;
    iEffect = 0;
    dRotation = 0.0;
    bWhiteKey = 0;
    bTransparentCorners = 0;
    dEffectLevel = 50.0;
    // A new picture stores contrast 80 and nearest-pixel resampling at its first encoding.
    dEffectContrast = 80.0;
    bSmooth = 0;
}

GRD_GE28::~GRD_GE28() {
    // An open form outlives its element: its callbacks find no owner and do nothing.
    if (pForm) {
        pForm->m_owner = nullptr;
        pForm->m_onDialog = nullptr;
    }
}

void GRD_GE28::ParametersToGeometry() {
    const auto& p = vParameters;
    const auto flag = [&](std::size_t k) { return common::TruncatedWholeNumber(p[k]); };
    ptA = PlanPointFromFeet(p, Param::kAU);
    ptB = PlanPointFromFeet(p, Param::kBU);
    ptC = PlanPointFromFeet(p, Param::kCU);
    ptD = PlanPointFromFeet(p, Param::kDU);
    bKeepAspect = flag(Param::kKeepAspect);
    dReferenceLength = p[Param::kReferenceLength] * kMetresPerFoot;
    dRotation = p[Param::kRotation] * kRadiansPerDegree;
    dEffectLevel = p[Param::kEffectLevel];
    dEffectContrast = p[Param::kEffectContrast];
    iEffect = flag(Param::kEffect);
    bWhiteKey = flag(Param::kWhiteKey);
    iStretchMode = flag(Param::kStretchMode);
    dAspectRatio = p[Param::kAspectRatio];
    bCrop = flag(Param::kCropOn);
    // The record holds the percentage cut from each side, while the fields are positions measured
    // from the left and the bottom, 0 to 1. A cut of 10 percent on the left gives 0.1 and on the
    // right 1 - 0.1 = 0.9.
    dCropLeft = p[Param::kCropLeft] / 100.0;
    dCropRight = 1.0 - p[Param::kCropRight] / 100.0;
    dCropTop = 1.0 - p[Param::kCropTop] / 100.0;
    dCropBottom = p[Param::kCropBottom] / 100.0;
    bSmooth = flag(Param::kSmooth);
    bTransparentCorners = flag(Param::kTransparentCorners);
    iViewType = flag(Param::kViewType);
    ClampReferencePoints();

    // A case folder moved or copied elsewhere takes its pictures along: the file of the same name
    // beside the case's files stands in for a path that no longer exists.
    if (!FileExists(sName) && pDocument) {
        const std::string base = pDocument->GetCaseBasePath();
        if (!base.empty()) {
            // The two parts are joined as they are, so the directory part has to end with its
            // separator.
            const std::string beside = GetDirectoryPart(base) + GetFileNamePart(sName);
            if (FileExists(beside)) {
                sName = beside;
                m_image.RequestReload();
            }
        }
    }
}

void GRD_GE28::GeometryToParameters() {
    auto& p = vParameters;
    // Sized before the indexed writes below, so that each of them lands inside the record.
    p.resize(Param::kCount, 0.0);
    nParameters = static_cast<int>(p.size());
    PlanPointToFeet(ptA, p, Param::kAU);
    PlanPointToFeet(ptB, p, Param::kBU);
    p[Param::kKeepAspect] = bKeepAspect;
    PlanPointToFeet(ptC, p, Param::kCU);
    PlanPointToFeet(ptD, p, Param::kDU);
    p[Param::kReferenceLength] = dReferenceLength * kFeetPerMetre;
    p[Param::kRotation] = dRotation * kDegreesPerRadian;
    p[Param::kEffectLevel] = dEffectLevel;
    p[Param::kEffectContrast] = dEffectContrast;
    p[Param::kEffect] = iEffect;
    p[Param::kWhiteKey] = bWhiteKey;
    p[Param::kStretchMode] = iStretchMode;
    p[Param::kAspectRatio] = dAspectRatio;
    p[Param::kCropOn] = bCrop;
    p[Param::kCropLeft] = dCropLeft * 100.0;
    // Reverses the decoding: a right edge at 0.9 is stored as a cut of 10 percent.
    p[Param::kCropRight] = (1.0 - dCropRight) * 100.0;
    p[Param::kCropTop] = (1.0 - dCropTop) * 100.0;
    p[Param::kCropBottom] = dCropBottom * 100.0;
    p[Param::kSmooth] = bSmooth;
    p[Param::kTransparentCorners] = bTransparentCorners;
    p[Param::kViewType] = iViewType;
}

void GRD_GE28::SetDefaults() {
    ApplyDirectiveDefaults(kType, 2, 1, false);
    iDragMode = kWhole;
    sGroup.clear();
    bGroundingModel = 0;
    // Set before ParametersToGeometry, which checks whether the file named by sName exists.
    sName = GetFactoryDataDir() + "site-plan.png";
    sCondName.clear();
    sCondSize.clear();
    SetParameters({0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 50, 90, 0, 0, 1, 0, 0, 0, 0, 0, 0, 1, 0, 1});
    ParametersToGeometry();
}

void GRD_GE28::PlaceAt(double x, double y, double z, int viewMode) {
    // All four points start at the cursor and corner A is the current handle, so the rectangle has
    // no size until A is dragged away from B.
    iDragMode = kCornerA;
    dReferenceLength = 0.0;
    // The picture lies in the plane of the view it is placed in, at the cursor's (u, v) there.
    iViewType = viewMode >= 1 && viewMode <= 3 ? viewMode : 1;
    double u = 0.0, v = 0.0;
    PlanarCursor(x, y, z, u, v);
    for (Point3D* p : {&ptA, &ptB, &ptC, &ptD})
        *p = Point3D(u, v, 0.0);
}

// View 1 takes (x, y), view 2 (x, z) and view 3 (y, z). PlaceAt must therefore set iViewType
// before it calls this.
void GRD_GE28::PlanarCursor(double x, double y, double z, double& u, double& v) const {
    u = iViewType == 3 ? y : x;
    v = iViewType == 1 ? y : z;
}

// Stores the distance from the cursor to the grabbed handle so that it does not jump when the drag
// begins. DragTo reads the same slots: 0 for a corner, 0 to 3 for A to D when the whole picture
// moves, and 4 for a crop edge.
void GRD_GE28::BeginDrag(ElementEditState& edit, double x, double y, double z) {
    double u = 0.0, v = 0.0;
    PlanarCursor(x, y, z, u, v);
    const Point3D grab(u, v, 0.0);
    const double width = std::fabs(ptA.x - ptB.x);
    const double height = std::fabs(ptA.y - ptB.y);
    switch (edit.iDragMode) {
        case kWhole:
            edit.GrabPoints({ptA, ptB, ptC, ptD}, grab);
            break;
        case kReferenceC:
            edit.GrabOffset(2) = ptC - grab;
            break;
        case kReferenceD:
            edit.GrabOffset(3) = ptD - grab;
            break;
        case kCornerA:
            edit.GrabOffset(0) = ptA - grab;
            break;
        case kCornerAUBV:
            // This corner has A's u and B's v; it is no point of its own, so the offset is put
            // together from both.
            edit.GrabOffset(0) = Point3D(ptA.x - u, ptB.y - v, 0.0);
            break;
        case kCornerB:
            edit.GrabOffset(0) = ptB - grab;
            break;
        case kCornerBUAV:
            edit.GrabOffset(0) = Point3D(ptB.x - u, ptA.y - v, 0.0);
            break;
        case kCropLeftEdge:
            // The offset is a fraction of the width and absorbs the picture's position. With a
            // width of 10 and the edge at 0.2 grabbed at u = 102, it is 0.2 - 10.2 = -10; dragging
            // to u = 103 gives 10.3 - 10 = 0.3.
            edit.GrabOffset(4).x = dCropLeft - (width > 0 ? u / width : 0.0);
            break;
        case kCropRightEdge:
            edit.GrabOffset(4).x = dCropRight - (width > 0 ? u / width : 0.0);
            break;
        case kCropBottomEdge:
            edit.GrabOffset(4).x = dCropBottom - (height > 0 ? v / height : 0.0);
            break;
        case kCropTopEdge:
            edit.GrabOffset(4).x = dCropTop - (height > 0 ? v / height : 0.0);
            break;
        default:
            break;
    }
}

int GRD_GE28::DragTo(ElementEditState& edit, const EditorViewState&, double x, double y, double z, int) {
    double u = 0.0, v = 0.0;
    PlanarCursor(x, y, z, u, v);
    const Point3D cursor(u, v, 0.0);
    const double width = std::fabs(ptA.x - ptB.x);
    const double height = std::fabs(ptA.y - ptB.y);
    const double offset = edit.GrabOffset(4).x;
    switch (edit.iDragMode) {
        case kWhole:
            ptA = cursor + edit.GrabOffset(0);
            ptB = cursor + edit.GrabOffset(1);
            ptC = cursor + edit.GrabOffset(2);
            ptD = cursor + edit.GrabOffset(3);
            break;
        case kReferenceC:
            ptC = cursor + edit.GrabOffset(2);
            break;
        case kReferenceD:
            ptD = cursor + edit.GrabOffset(3);
            break;
        // Crop edges never pass each other.
        case kCropLeftEdge:
            if (width > 0)
                dCropLeft = std::clamp(u / width + offset, 0.0, dCropRight);
            break;
        case kCropRightEdge:
            if (width > 0)
                dCropRight = std::clamp(u / width + offset, dCropLeft, 1.0);
            break;
        case kCropBottomEdge:
            if (height > 0)
                dCropBottom = std::clamp(v / height + offset, 0.0, dCropTop);
            break;
        case kCropTopEdge:
            if (height > 0)
                dCropTop = std::clamp(v / height + offset, dCropBottom, 1.0);
            break;
        case kCornerA:
        case kCornerAUBV:
        case kCornerB:
        case kCornerBUAV: {
            // The old corner and signed sizes are kept before anything moves, because
            // CarryReferencePoints needs them to place C and D.
            const double ua = ptA.x, va = ptA.y, wa = ptB.x - ptA.x, ha = ptB.y - ptA.y;
            const Point3D moved = cursor + edit.GrabOffset(0);
            // The dragged corner (p, q) and the opposite, fixed one (a, b).
            const bool movesUA = edit.iDragMode == kCornerA || edit.iDragMode == kCornerAUBV;
            const bool movesVA = edit.iDragMode == kCornerA || edit.iDragMode == kCornerBUAV;
            double p = moved.x, q = moved.y;
            const double a = movesUA ? ptB.x : ptA.x;
            const double b = movesVA ? ptB.y : ptA.y;
            const double mw = m_image.MasterWidth();
            const double mh = m_image.MasterHeight();
            // A turned picture keeps its proportions even with bKeepAspect off. Without a known
            // image size the corner moves freely.
            if ((bKeepAspect || dRotation != 0.0) && mw > 0 && mh > 0) {
                double r = mw / mh;
                if ((p - a) * (q - b) < 0)
                    r = -r;
                // Averages the width the cursor asks for with the one its height implies, then
                // derives the height from the new p, so the order matters. With r = 2, the fixed
                // corner at (0, 0) and the cursor at (10, 3), p is (10 + 6) / 2 = 8 and q is 4.
                // The sign of r keeps the corner in the cursor's quadrant.
                p = (p + a + (q - b) * r) / 2;
                q = (p - a) / r + b;
            }
            (movesUA ? ptA.x : ptB.x) = p;
            (movesVA ? ptA.y : ptB.y) = q;
            CarryReferencePoints(ua, va, wa, ha);
            break;
        }
        default:
            break;
    }
    ShowDragValuesInForm();
    return 0;
}

// Keeps C and D at the same relative place in the rectangle; call it after the corners have moved,
// with the old corner A and signed sizes. With ua = 0, wa = 10, ub = 5 and wb = 20, a point at 4
// goes to 4 * 20 / 10 + 5 = 13. An old rectangle under 0.01 in either direction leaves both points
// alone, as the division would blow up.
void GRD_GE28::CarryReferencePoints(double ua, double va, double wa, double ha) {
    if (std::fabs(wa) < 0.01 || std::fabs(ha) < 0.01)
        return;
    const double ub = ptA.x, vb = ptA.y, wb = ptB.x - ptA.x, hb = ptB.y - ptA.y;
    for (Point3D* p : {&ptC, &ptD}) {
        p->x = (p->x - ua) * wb / wa + ub;
        p->y = (p->y - va) * hb / ha + vb;
    }
    ClampReferencePoints();
}

void GRD_GE28::ClampReferencePoints() {
    ClampInto(ptC, ptA, ptB);
    ClampInto(ptD, ptA, ptB);
}

void GRD_GE28::EndDrag(const ElementEditState&, double stepX, double stepY, double stepZ) {
    if (g_Snapping) {
        const double ua = ptA.x, va = ptA.y, wa = ptB.x - ptA.x, ha = ptB.y - ptA.y;
        // The world steps are assigned to u and v by the same view rule as in PlanarCursor.
        const double stepU = iViewType == 3 ? stepY : stepX;
        const double stepV = iViewType == 1 ? stepY : stepZ;
        SnapToGrid(ptA, stepU, stepV, 0.0);
        SnapToGrid(ptB, stepU, stepV, 0.0);
        ptA.z = ptB.z = 0.0;
        CarryReferencePoints(ua, va, wa, ha);
    }
    // Runs with or without snapping, since DragTo changes the fields but not the record.
    GeometryToParameters();
}

int GRD_GE28::HitTest(int screenX, int screenY, const ViewTransform& view, ElementEditState& edit) {
    if (view.iProjection != iViewType)
        return 0;
    platform::IntPoint a, b;
    view.ProjectPlanarToPoint(ptA.x, ptA.y, a);
    view.ProjectPlanarToPoint(ptB.x, ptB.y, b);
    const double cu = (a.x + b.x) / 2.0;
    const double cv = (a.y + b.y) / 2.0;
    const double hu = std::abs(a.x - b.x) / 2.0;
    const double hv = std::abs(a.y - b.y) / 2.0;
    platform::IntPoint c, d, ab, ba;
    view.ProjectPlanarToPoint(ptC.x, ptC.y, c);
    view.ProjectPlanarToPoint(ptD.x, ptD.y, d);
    view.ProjectPlanarToPoint(ptA.x, ptB.y, ab);
    view.ProjectPlanarToPoint(ptB.x, ptA.y, ba);
    const double L = dCropLeft, R = dCropRight, B = dCropBottom, T = dCropTop;
    struct HandlePoint {
        int handle;
        double x, y;
    };
    // The order sets the priority where handles overlap: reference points, crop edges, then
    // corners. Crop edges sit halfway along the sides of the crop box, and v is subtracted because
    // screen y grows downwards. With cu = 200, hu = 100 and L = 0.25, the left handle is at 200 -
    // 50 = 150.
    const HandlePoint handles[] = {
        {kReferenceC, static_cast<double>(c.x), static_cast<double>(c.y)},
        {kReferenceD, static_cast<double>(d.x), static_cast<double>(d.y)},
        {kCropLeftEdge, cu + (2 * L - 1) * hu, cv - (B + T - 1) * hv},
        {kCropRightEdge, cu + (2 * R - 1) * hu, cv - (B + T - 1) * hv},
        {kCropBottomEdge, cu + (L + R - 1) * hu, cv - (2 * B - 1) * hv},
        {kCropTopEdge, cu + (L + R - 1) * hu, cv - (2 * T - 1) * hv},
        {kCornerA, static_cast<double>(a.x), static_cast<double>(a.y)},
        {kCornerAUBV, static_cast<double>(ab.x), static_cast<double>(ab.y)},
        {kCornerB, static_cast<double>(b.x), static_cast<double>(b.y)},
        {kCornerBUAV, static_cast<double>(ba.x), static_cast<double>(ba.y)},
    };
    // A small picture has no room for its inner handles: only its corners and inside.
    const bool small = 2 * (hu + hv) < kSmallPicturePixels;
    for (const HandlePoint& h : handles) {
        // Relies on the reference and crop handles being numbered below kCornerA.
        if (small && h.handle < kCornerA)
            continue;
        if (std::fabs(screenX - h.x) < kPickTolerancePixels &&
            std::fabs(screenY - h.y) < kPickTolerancePixels) {
            edit.iDragMode = h.handle;
            return 1;
        }
    }
    // Tested last, since a hit anywhere inside would otherwise hide the handles lying there.
    if (screenX >= cu - hu && screenX <= cu + hu && screenY >= cv - hv && screenY <= cv + hv) {
        edit.iDragMode = kWhole;
        return 1;
    }
    return 0;
}

void GRD_GE28::GetScreenRect(platform::IntRect& rect, const ViewTransform& view, int) {
    platform::IntPoint a, b;
    view.ProjectPlanarToPoint(ptA.x, ptA.y, a);
    view.ProjectPlanarToPoint(ptB.x, ptB.y, b);
    const int cx = (a.x + b.x) / 2;
    const int cy = (a.y + b.y) / 2;
    // Corners at x = 100 and 300 give a centre of 200 and a half width of 112, so the rectangle
    // runs from 88 to 312.
    const int hx = std::abs(a.x - b.x) / 2 + kScreenRectMargin;
    const int hy = std::abs(a.y - b.y) / 2 + kScreenRectMargin;
    rect = {cx - hx, cy - hy, cx + hx, cy + hy};
}

void GRD_GE28::GetExtent(Point3D& minimum, Point3D& maximum) const {
    minimum = Point3D(std::min(ptA.x, ptB.x), std::min(ptA.y, ptB.y), std::min(ptA.z, ptB.z));
    maximum = Point3D(std::max(ptA.x, ptB.x), std::max(ptA.y, ptB.y), std::max(ptA.z, ptB.z));
}

picture::PictureSettings GRD_GE28::Settings() const {
    picture::PictureSettings s;
    s.path = sName;
    s.keepAspect = bKeepAspect != 0;
    s.aspectRatio = dAspectRatio;
    s.rotation = dRotation;
    s.smooth = bSmooth != 0;
    s.stretchMode = iStretchMode;
    // Clamped before the cast because the number comes from the record: 7 becomes 4 and -1 becomes
    // 0.
    s.effect = static_cast<picture::Effect>(std::clamp(iEffect, 0, 4));
    s.effectLevel = dEffectLevel;
    s.effectContrast = dEffectContrast;
    s.whiteKey = bWhiteKey != 0;
    s.transparentCorners = bTransparentCorners != 0;
    s.crop = bCrop != 0;
    s.cropLeft = dCropLeft;
    s.cropRight = dCropRight;
    s.cropBottom = dCropBottom;
    s.cropTop = dCropTop;
    return s;
}

// Turns screen pixels back into plane metres, so view.dScale must not be 0; Draw2D leaves early in
// that case. A becomes the top left corner and B the bottom right, whatever they were before. With
// an origin of 400, a scale of 10 and a centre of 50, a left edge at pixel 300 gives u = 40.
void GRD_GE28::SetCornersFromBox(const picture::ScreenBox& box, const ViewTransform& view) {
    const double centreU = view.iProjection == 3 ? view.dCentreY : view.dCentreX;
    const double centreV = view.iProjection == 1 ? view.dCentreY : view.dCentreZ;
    ptA.x = (box.cu - box.hu - view.dOriginX) / view.dScale + centreU;
    ptA.y = (view.dOriginY - (box.cv - box.hv)) / view.dScale + centreV;
    ptB.x = (box.cu + box.hu - view.dOriginX) / view.dScale + centreU;
    ptB.y = (view.dOriginY - (box.cv + box.hv)) / view.dScale + centreV;
    PlanPointToFeet(ptA, vParameters, Param::kAU);
    PlanPointToFeet(ptB, vParameters, Param::kBU);
}

void GRD_GE28::Draw2D(platform::Dc& dc, const ViewTransform& view) {
    if (view.iProjection != iViewType || view.dScale <= 0.0)
        return;
    const platform::Pen pen = LayerPen(view);
    const platform::Pen previousPen = dc.SelectPen(pen);

    // The image state may fit the rectangle to the image's proportions or to a new turn: the
    // corners then follow it (a lazy part of loading, as the picture has no size before).
    picture::PictureSettings settings = Settings();
    picture::ScreenBox box = BoxOf(ptA, ptB, view);
    bool boxChanged = false;
    const bool drawn = m_image.Draw(dc, view.rcClient, settings, box, boxChanged);
    // Copied back after drawing, to the field and the record alike, so that the two stay equal
    // without a full encoding.
    dAspectRatio = settings.aspectRatio;
    vParameters[Param::kAspectRatio] = dAspectRatio;
    // The load count changes only when the image has been loaded again, which spares the form an
    // update at each repaint.
    if (pForm && m_image.Loads() != m_shownLoads) {
        m_shownLoads = m_image.Loads();
        ShowImageInformation();
    }
    if (boxChanged) {
        SetCornersFromBox(box, view);
        // Projected again from the stored corners, so the frame and markers below match what
        // HitTest will compute.
        box = BoxOf(ptA, ptB, view);
    }
    const int left = render::PlusHalf(box.cu - box.hu);
    const int right = render::PlusHalf(box.cu + box.hu);
    const int top = render::PlusHalf(box.cv - box.hv);
    const int bottom = render::PlusHalf(box.cv + box.hv);
    if (!drawn) {
        const platform::Brush previousBrush = dc.SelectBrush({platform::BrushStyle::Solid, kLightGrey});
        dc.Rectangle({left - kEmptyMarginBefore, top - kEmptyMarginBefore, right + kEmptyMarginAfter,
                      bottom + kEmptyMarginAfter});
        dc.SelectBrush(previousBrush);
    }
    if (iSelected) {
        for (const auto& [x, y] : {std::pair{left, top}, {right, top}, {right, bottom}, {left, bottom}})
            DrawSquareMarker(dc, view, x, y, 3);
        if (drawn) {
            double cx = 0.0, cy = 0.0, dx = 0.0, dy = 0.0;
            view.ProjectPlanar(ptC, cx, cy);
            view.ProjectPlanar(ptD, dx, dy);
            DrawCrossMarker(dc, view, cx, cy, 10);
            DrawCrossMarker(dc, view, dx, dy, 10);
            const platform::Pen linePen = dc.SelectPen({platform::PenStyle::Dot, 0, kReferenceColour});
            DrawClippedLine(dc, view, cx, cy, dx, dy);
            dc.SelectPen(linePen);
        }
        // The crop box and its four edge handles, where HitTest finds them.
        const double w = right - left;
        const double h = bottom - top;
        const int cropLeft = render::PlusHalf(left + dCropLeft * w);
        const int cropRight = render::PlusHalf(left + dCropRight * w);
        // Crop fractions count upwards from the bottom: with bottom = 300, h = 200 and dCropBottom
        // = 0.1 the line is at 280.
        const int cropBottom = render::PlusHalf(bottom - dCropBottom * h);
        const int cropTop = render::PlusHalf(bottom - dCropTop * h);
        DrawRectOutline(dc, cropLeft, cropTop, cropRight, cropBottom);
        const double midU = (cropLeft + cropRight) / 2.0;
        const double midV = (cropTop + cropBottom) / 2.0;
        DrawSquareMarker(dc, view, cropLeft, midV, 3);
        DrawSquareMarker(dc, view, cropRight, midV, 3);
        DrawSquareMarker(dc, view, midU, cropBottom, 3);
        DrawSquareMarker(dc, view, midU, cropTop, 3);
    }
    dc.SelectPen(previousPen);
}

void GRD_GE28::Scale(double cx, double cy, double, double fx, double fy, double fz) {
    for (Point3D* p : {&ptA, &ptB}) {
        // Scales the distance from the centre: with cx = 10 and fx = 2, a corner at 13 moves to
        // 16.
        p->x = cx + (p->x - cx) * fx;
        p->y = cy + (p->y - cy) * fy;
        p->z *= fz;
    }
}

int GRD_GE28::ScaleToReference() {
    dMeasuredLength = std::hypot(ptC.x - ptD.x, ptC.y - ptD.y);
    if (dMeasuredLength <= 0.0 || dReferenceLength <= 0.0) {
        elementform::Refuse("Invalid reference segment length");
        return 0;
    }
    // Half the relative growth, one half for each side. A segment measuring 10 with a reference
    // length of 20 gives k = 0.5, so a width of 40 gains 20 on both sides and becomes 80.
    const double k = (dReferenceLength / dMeasuredLength - 1.0) / 2.0;
    const double ua = ptA.x, va = ptA.y, wa = ptB.x - ptA.x, ha = ptB.y - ptA.y;
    const bool alongU = std::fabs(ptD.x - ptC.x) > std::fabs(ptD.y - ptC.y);
    // Each side moves out by k of the rectangle's size, so the rectangle keeps its centre.
    if (bKeepAspect || alongU) {
        // Both lengths are above 0, so k is above -0.5: a shrinking side moves in by less than
        // half the width, the sides do not cross, and the second comparison still picks the other
        // corner.
        const double grow = k * std::fabs(wa);
        (ptA.x < ptB.x ? ptA.x : ptB.x) -= grow;
        (ptA.x < ptB.x ? ptB.x : ptA.x) += grow;
    }
    if (bKeepAspect || !alongU) {
        const double grow = k * std::fabs(ha);
        (ptA.y < ptB.y ? ptA.y : ptB.y) -= grow;
        (ptA.y < ptB.y ? ptB.y : ptA.y) += grow;
    }
    CarryReferencePoints(ua, va, wa, ha);
    // Measured again because C and D have just moved with the corners.
    dMeasuredLength = std::hypot(ptC.x - ptD.x, ptC.y - ptD.y);
    return 1;
}
