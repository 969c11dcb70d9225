#include "render/viewtransform.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "geometry/point3d.h"
#include "platform/api/dc.h"
#include "render/pixelrounding.h"

using render::PlusHalf;
using render::Trunc;

namespace {

/// Depth of the perspective near plane as a fraction of the eye distance.
constexpr double kNearPlane = 0.95;

struct PerspectiveTerms {
    double h = 0.0;      // horizontal screen offset (metres)
    double r = 0.0;      // vertical screen offset (metres)
    double depth = 0.0;  // distance towards the viewer
};

PerspectiveTerms PerspectiveOf(const ViewTransform& v, double x, double y, double z) {
    const double dx = x - v.dCentreX;
    const double dy = y - v.dCentreY;
    const double dz = z - v.dCentreZ;
    const double g = v.dCosAzimuth * dx - v.dSinAzimuth * dy;
    PerspectiveTerms t;
    t.h = v.dSinAzimuth * dx + v.dCosAzimuth * dy;
    t.depth = v.dSinElevation * dz + v.dCosElevation * g;
    t.r = v.dCosElevation * dz - v.dSinElevation * g;
    return t;
}

/// Magnification E·s/(E − depth). Points at or behind the eye would divide by zero or flip over;
/// they are held at the near plane's magnification instead. Points in front of the eye, also those
/// between the near plane and the eye, keep the exact magnification.
double PerspectiveFactor(const ViewTransform& v, double depth) {
    const double e = v.dEyeDistance;
    double gap = e - depth;
    if (!(gap > 0.0))
        gap = std::max((1.0 - kNearPlane) * std::fabs(e), 1e-9);
    return e * v.dScale / gap;
}

/// Parallel and perspective projection to doubles; false for an unknown type.
bool ProjectDoubles(const ViewTransform& v, double x, double y, double z, double& sx, double& sy) {
    const double s = v.dScale;
    switch (v.iProjection) {
        case 1:
            sx = v.dOriginX + (x - v.dCentreX) * s;
            sy = v.dOriginY - (y - v.dCentreY) * s;
            return true;
        case 2:
            sx = v.dOriginX + (x - v.dCentreX) * s;
            sy = v.dOriginY - (z - v.dCentreZ) * s;
            return true;
        case 3:
            sx = v.dOriginX + (y - v.dCentreY) * s;
            sy = v.dOriginY - (z - v.dCentreZ) * s;
            return true;
        case 4: {
            const PerspectiveTerms t = PerspectiveOf(v, x, y, z);
            const double k = PerspectiveFactor(v, t.depth);
            sx = v.dOriginX + t.h * k;
            sy = v.dOriginY - t.r * k;
            return true;
        }
        default:
            return false;
    }
}

bool ProjectPlanarDoubles(const ViewTransform& v, double u, double w, double& sx, double& sy) {
    double cu = 0.0;
    double cv = 0.0;
    switch (v.iProjection) {
        case 1:
            cu = v.dCentreX;
            cv = v.dCentreY;
            break;
        case 2:
            cu = v.dCentreX;
            cv = v.dCentreZ;
            break;
        case 3:
            cu = v.dCentreY;
            cv = v.dCentreZ;
            break;
        default:
            return false;
    }
    sx = v.dOriginX + (u - cu) * v.dScale;
    sy = v.dOriginY - (w - cv) * v.dScale;
    return true;
}

unsigned OutCode(const ViewTransform& v, double x, double y) {
    unsigned code = 0;
    if (y > v.dClipBottom) {
        code |= 8;
    } else if (y < v.dClipTop) {
        code |= 4;
    }
    if (x > v.dClipRight) {
        code |= 2;
    } else if (x < v.dClipLeft) {
        code |= 1;
    }
    return code;
}

}  // namespace

ViewTransform::ViewTransform() = default;

void ViewTransform::Project(const Point3D& p, double& sx, double& sy) const {
    ProjectDoubles(*this, p.x, p.y, p.z, sx, sy);
}

void ViewTransform::ProjectXYZ(double x, double y, double z, double& sx, double& sy) const {
    ProjectDoubles(*this, x, y, z, sx, sy);
}

void ViewTransform::ProjectTrunc(const Point3D& p, int& sx, int& sy) const {
    double dx = 0.0;
    double dy = 0.0;
    if (!ProjectDoubles(*this, p.x, p.y, p.z, dx, dy))
        return;
    sx = Trunc(dx);
    sy = Trunc(dy);
}

void ViewTransform::ProjectToPoint(const Point3D& p, platform::IntPoint& out) const {
    ProjectXYZToPoint(p.x, p.y, p.z, out);
}

void ViewTransform::ProjectXYZToPoint(double x, double y, double z, platform::IntPoint& out) const {
    double dx = 0.0;
    double dy = 0.0;
    if (!ProjectDoubles(*this, x, y, z, dx, dy)) {
        out = {0, 0};
        return;
    }
    out = {PlusHalf(dx), PlusHalf(dy)};
}

void ViewTransform::ProjectPlanar(const Point3D& p, double& sx, double& sy) const {
    ProjectPlanarDoubles(*this, p.x, p.y, sx, sy);
}

void ViewTransform::ProjectPlanarXY(double u, double v, double& sx, double& sy) const {
    ProjectPlanarDoubles(*this, u, v, sx, sy);
}

void ViewTransform::ProjectPlanarToPoint(double u, double v, platform::IntPoint& out) const {
    double dx = 0.0;
    double dy = 0.0;
    if (!ProjectPlanarDoubles(*this, u, v, dx, dy)) {
        out = {0, 0};
        return;
    }
    out = {PlusHalf(dx), PlusHalf(dy)};
}

int ViewTransform::ScreenToWorld(int sx, int sy, Point3D& out) const {
    out.x = 0.0;
    out.y = 0.0;
    out.z = 0.0;
    const double s = dScale;
    // A view that has not been fitted has no inverse.
    if (!(s != 0.0) || !std::isfinite(s))
        return 0;
    const double u = (sx - dOriginX) / s;
    const double v = (dOriginY - sy) / s;
    switch (iProjection) {
        case 1:
            out.x = u + dCentreX;
            out.y = v + dCentreY;
            return 1;
        case 2:
            out.x = u + dCentreX;
            out.z = v + dCentreZ;
            return 1;
        case 3:
            out.y = u + dCentreY;
            out.z = v + dCentreZ;
            return 1;
        case 4:
            break;
        default:
            return 1;
    }
    const double e = dEyeDistance;
    const double se = dSinElevation;
    const double ce = dCosElevation;
    const double l = e * s;
    if (l == 0.0)
        return 0;
    const double m = se * l / ce;  // horizon height above the origin, pixels
    if (m > 0.0 && sy < dOriginY - m)
        return 0;
    if (m < 0.0 && sy > dOriginY - m)
        return 0;
    const double pv = (sy - dOriginY) / l;
    const double w = ((se * dCentreZ + e) * pv - ce * dCentreZ) / (ce * pv + se);
    const double pu = (sx - dOriginX) / l * (e - ce * w + se * dCentreZ);
    const double x = dCosAzimuth * w + dSinAzimuth * pu + dCentreX;
    const double y = dCosAzimuth * pu - dSinAzimuth * w + dCentreY;
    if (!(std::fabs(x) <= 1e6) || !(std::fabs(y) <= 1e6))
        return 0;  // also refuses NaN
    out.x = x;
    out.y = y;
    return 1;
}

ViewTransform& ViewTransform::SetClipRect() {
    dClipLeft = rcClient.left;
    dClipRight = rcClient.right;
    dClipTop = rcClient.top;
    dClipBottom = rcClient.bottom;
    const std::int64_t m = std::max({std::llabs(rcClient.left), std::llabs(rcClient.right),
                                     std::llabs(rcClient.top), std::llabs(rcClient.bottom)});
    dCoordLimit = static_cast<double>(10 * m);
    return *this;
}

int ViewTransform::RectVisible(int left, int top, int right, int bottom) const {
    if (left > rcClient.right || right < rcClient.left)
        return 0;
    if (top > rcClient.bottom || bottom < rcClient.top)
        return 0;
    return 1;
}

int ClipSegmentToView(const ViewTransform& view, double& x1, double& y1, double& x2, double& y2) {
    unsigned c1 = OutCode(view, x1, y1);
    unsigned c2 = OutCode(view, x2, y2);
    // Each pass puts one end on a boundary; a few passes always settle a finite segment, the cap
    // only guards against non-finite input.
    for (int pass = 0; pass < 16; ++pass) {
        if ((c1 | c2) == 0)
            return 1;
        if ((c1 & c2) != 0)
            return 0;
        const bool first = c1 != 0;
        double& x = first ? x1 : x2;
        double& y = first ? y1 : y2;
        const double xo = first ? x2 : x1;
        const double yo = first ? y2 : y1;
        const unsigned code = first ? c1 : c2;
        if (code & 8) {
            x = x + (view.dClipBottom - y) * (xo - x) / (yo - y);
            y = view.dClipBottom;
        } else if (code & 4) {
            x = x + (view.dClipTop - y) * (xo - x) / (yo - y);
            y = view.dClipTop;
        } else if (code & 2) {
            y = y + (view.dClipRight - x) * (yo - y) / (xo - x);
            x = view.dClipRight;
        } else {
            y = y + (view.dClipLeft - x) * (yo - y) / (xo - x);
            x = view.dClipLeft;
        }
        (first ? c1 : c2) = OutCode(view, x, y);
    }
    return 0;
}

int DrawClippedLine(platform::Dc& dc, const ViewTransform& view, double x1, double y1, double x2, double y2) {
    if (!ClipSegmentToView(view, x1, y1, x2, y2))
        return 0;
    dc.MoveTo(PlusHalf(x1), PlusHalf(y1));
    dc.LineTo(PlusHalf(x2), PlusHalf(y2));
    return 1;
}

void DrawClippedLine3D(platform::Dc& dc, const ViewTransform& view, const Point3D& a, const Point3D& b) {
    if (view.iProjection == 1) {
        double x1 = 0.0, y1 = 0.0, x2 = 0.0, y2 = 0.0;
        view.ProjectXYZ(a.x, a.y, 0.0, x1, y1);
        view.ProjectXYZ(b.x, b.y, 0.0, x2, y2);
        DrawClippedLine(dc, view, x1, y1, x2, y2);
        return;
    }
    if (view.iProjection != 4)
        return;

    PerspectiveTerms t1 = PerspectiveOf(view, a.x, a.y, a.z);
    PerspectiveTerms t2 = PerspectiveOf(view, b.x, b.y, b.z);
    const double nearDepth = kNearPlane * view.dEyeDistance;
    auto moveToNear = [nearDepth](PerspectiveTerms& far, const PerspectiveTerms& other) {
        const double lambda = (nearDepth - other.depth) / (far.depth - other.depth);
        far.h = other.h + lambda * (far.h - other.h);
        far.r = other.r + lambda * (far.r - other.r);
        far.depth = nearDepth;
    };
    if (t1.depth > nearDepth) {
        if (t2.depth > nearDepth)
            return;
        if (t1.depth - t2.depth < 0.001)
            return;
        moveToNear(t1, t2);
    } else if (t2.depth > nearDepth) {
        if (t2.depth - t1.depth < 0.001)
            return;
        moveToNear(t2, t1);
    }
    const double k1 = PerspectiveFactor(view, t1.depth);
    const double k2 = PerspectiveFactor(view, t2.depth);
    DrawClippedLine(dc, view, view.dOriginX + t1.h * k1, view.dOriginY - t1.r * k1, view.dOriginX + t2.h * k2,
                    view.dOriginY - t2.r * k2);
}

int IntersectLines2D(double x1, double x2, double& x3, double x4, double y1, double y2, double& y3,
                     double y4) {
    const double det = (y2 - y3) * (x3 - x4) - (y3 - y4) * (x2 - x3);
    if (std::fabs(det) < 0.01)
        return 0;
    const double lambda = ((x1 - x4) * (y2 - y3) - (y1 - y4) * (x2 - x3)) / det;
    x3 = x4 + lambda * (x3 - x4);
    y3 = y4 + lambda * (y3 - y4);
    return 1;
}

void PreviewToScreenPoints(platform::Dc& dc, std::span<platform::IntPoint> points) {
    if (!dc.IsPrintPreview())
        return;
    const platform::IntPoint origin = dc.GetViewportOrigin();
    dc.PrinterToScreen(points);
    for (platform::IntPoint& p : points) {
        p.x += origin.x;
        p.y += origin.y;
    }
}
