// Further quadric solids, coils and the colour legend of GlRenderer.
#include <GL/gl.h>
#include <GL/glu.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>

#include "common/angleunits.h"
#include "render/glmaterials.h"
#include "render/glrampcolors.h"
#include "render/glrenderer.h"

namespace {}  // namespace

// Draws solids, coils and a colour legend, mostly from GLU quadric pieces. PlaceOnAxis or PlaceAt
// pushes a matrix with its origin at the solid's base, so the pieces are built upward from z = 0
// and one glPopMatrix has to balance the push on every way out. The pieces share pQuadric, whose
// orientation persists from call to call, so it is set again wherever it matters: INSIDE turns a
// base disk's normal towards -z, OUTSIDE a top disk's towards +z. Arrow, coils and legend are
// assembled from whole solids such as DrawCylinder.
void GlRenderer::DrawCone(const Point3D& p1, const Point3D& p2, double r, int slices) {
    const double h = PlaceOnAxis(p1, p2);
    gluQuadricOrientation(pQuadric, GLU_OUTSIDE);
    gluCylinder(pQuadric, r, 0.0, h, slices, 1);
    gluQuadricOrientation(pQuadric, GLU_INSIDE);
    gluDisk(pQuadric, 0.0, r, slices, 1);
    glPopMatrix();
}

void GlRenderer::DrawTube(const Point3D& p1, const Point3D& p2, double ri, double ro) {
    const double h = PlaceOnAxis(p1, p2);
    DrawClosedTube(ri, ro, h, 20, true);
}

// h reaches gluCylinder as given, and GLU refuses a negative height, so p has to be the lower end.
void GlRenderer::DrawVerticalTube(const Point3D& p, double h, double ri, double ro) {
    PlaceAt(p);
    DrawClosedTube(ri, ro, h, 16, true);
}

// A negative h hangs the post below p: the base moves down and the height turns positive, so p.z =
// 5 with h = -2 stands from 3 to 5. Inner radius 0 turns the end rings into full disks, which
// leaves no bore to draw.
void GlRenderer::DrawVerticalPost(const Point3D& p, double h, double r) {
    PlaceAt({p.x, p.y, h >= 0 ? p.z : p.z + h});
    DrawClosedTube(0.0, r, std::abs(h), 16, false);
}

// Pops the matrix that its caller pushed through PlaceOnAxis or PlaceAt; a caller that popped
// again would unbalance the stack.
void GlRenderer::DrawClosedTube(double inner, double outer, double h, int slices, bool bore) {
    gluQuadricOrientation(pQuadric, GLU_OUTSIDE);
    gluCylinder(pQuadric, outer, outer, h, slices, 1);
    // Serves two pieces: the bore's normals point to the axis, and those of the base ring towards
    // -z.
    gluQuadricOrientation(pQuadric, GLU_INSIDE);
    if (bore)
        gluCylinder(pQuadric, inner, inner, h, slices, 1);
    gluDisk(pQuadric, inner, outer, slices, 1);
    glTranslated(0.0, 0.0, h);
    gluQuadricOrientation(pQuadric, GLU_OUTSIDE);
    gluDisk(pQuadric, inner, outer, slices, 1);
    glPopMatrix();
}

// start and sweep are radians, while gluPartialDisk wants degrees, counted from +y towards +x; a
// sweep of pi/2 becomes 90.
void GlRenderer::DrawSector(const Point3D& p, double r, double start, double sweep) {
    PlaceAt(p);
    gluQuadricOrientation(pQuadric, GLU_OUTSIDE);
    gluPartialDisk(pQuadric, 0.0, r, 16, 1, start * kDegreesPerRadian, sweep * kDegreesPerRadian);
    glPopMatrix();
}

void GlRenderer::DrawTwoSidedSphere(const Point3D& p, double r, int n) {
    glEnable(GL_CULL_FACE);
    PlaceAt(p);
    gluQuadricOrientation(pQuadric, GLU_OUTSIDE);
    // With the winding rule reversed, culling drops the near half and the far half is drawn first.
    // The second pass draws the near half over it, the order that blending needs for a translucent
    // sphere.
    glFrontFace(GL_CW);
    gluSphere(pQuadric, r, n, n);
    glFrontFace(GL_CCW);
    gluSphere(pQuadric, r, n, n);
    glPopMatrix();
    glDisable(GL_CULL_FACE);
}

void GlRenderer::DrawTriangularArrow(const Point3D& p1, const Point3D& p2, double r) {
    const double h = PlaceOnAxis(p1, p2);
    gluQuadricOrientation(pQuadric, GLU_OUTSIDE);
    // The shaft takes 0.6 of the length and the head 0.6666 of that, so for h = 10 they are 6 and
    // about 4 and the tip meets p2. Three slices give both a triangular section.
    const double s = 0.6 * h;
    gluCylinder(pQuadric, r, r, s, 3, 1);
    glTranslated(0.0, 0.0, s);
    gluCylinder(pQuadric, 1.75 * r, 0.0, 0.6666 * s, 3, 1);
    glPopMatrix();
}

void GlRenderer::DrawArrow(const Point3D& p1, const Point3D& p2, double rs, double rh, std::uint32_t color) {
    // f is the head's share of the length, the head being 2 * rh long. Over a distance of 10 with
    // rh = 1, f is 0.2 and P lies 8 from p1. The points must be further apart than 2 * rh, or P
    // falls behind p1.
    const double f = 2.0 * rh / p1.Distance(p2);
    const Point3D P = p1 * f + p2 * (1.0 - f);
    m_materials.SetMaterial(ColorRefArg(color));
    DrawCylinder(p1, P, rs);
    DrawCone(P, p2, rh, 16);
}

void GlRenderer::DrawColoredCylinder(const Point3D& p1, const Point3D& p2, double r, std::uint32_t color) {
    m_materials.SetMaterial(ColorRefArg(color));
    DrawCylinder(p1, p2, r);
}

void GlRenderer::DrawShedCylinder(const Point3D& p1, const Point3D& p2, double r) {
    const double h = PlaceOnAxis(p1, p2);
    // The number of sheds follows the slenderness: h = 8 and r = 1 give n = 10 and a pitch of 8 /
    // 14. The four spare pitches leave bare ends, one pitch at p1 and 3.75 beyond the last shed.
    const int n = static_cast<int>(1.25 * h / r);
    const double pitch = h / (n + 4);
    auto capped = [&](double z0, double z1, double radius) {
        glPushMatrix();
        glTranslated(0.0, 0.0, z0);
        gluQuadricOrientation(pQuadric, GLU_OUTSIDE);
        gluCylinder(pQuadric, radius, radius, z1 - z0, 20, 1);
        gluQuadricOrientation(pQuadric, GLU_INSIDE);
        gluDisk(pQuadric, 0.0, radius, 20, 1);
        glTranslated(0.0, 0.0, z1 - z0);
        gluQuadricOrientation(pQuadric, GLU_OUTSIDE);
        gluDisk(pQuadric, 0.0, radius, 20, 1);
        glPopMatrix();
    };
    capped(0.0, h, r);
    for (int k = 1; k <= n; ++k)
        capped(k * pitch, k * pitch + 0.25 * pitch, 1.5 * r);
    glPopMatrix();
}

// The wide socket fills the first quarter at p1, and the disk closes the step down to radius r.
// Swapping the points moves the socket to the other end.
void GlRenderer::DrawSocketedSegment(const Point3D& p1, const Point3D& p2, double r) {
    const double h = PlaceOnAxis(p1, p2);
    gluQuadricOrientation(pQuadric, GLU_OUTSIDE);
    gluCylinder(pQuadric, 1.5 * r, 1.5 * r, 0.25 * h, 10, 1);
    glTranslated(0.0, 0.0, 0.25 * h);
    gluDisk(pQuadric, 0.0, 1.5 * r, 10, 1);
    gluCylinder(pQuadric, r, r, 0.75 * h, 10, 1);
    glPopMatrix();
}

void GlRenderer::DrawSocketedPolyline(const std::vector<Point3D>& points, double r) {
    gluQuadricDrawStyle(pQuadric, GLU_FILL);
    gluQuadricNormals(pQuadric, GLU_SMOOTH);
    glMatrixMode(GL_MODELVIEW);
    for (std::size_t k = 1; k < points.size(); ++k)
        DrawSocketedSegment(points[k - 1], points[k], r);
}

void GlRenderer::DrawCoil(const Point3D& p1, const Point3D& p2, double rw, double rc, int n) {
    if (n <= 0)
        return;
    const double h = PlaceOnAxis(p1, p2);
    // Twelve pieces per turn, each overlapping its neighbours by 0.05 step so that the joints
    // close; the last piece ends exactly after n turns, where the lead-out starts.
    const int N = 12 * n;
    const double t = 2.0 * std::numbers::pi / 12.0;
    // k is the rise per radian. As end is a whole number of turns, at(end) is (rc, 0, h), straight
    // above the start, and the lead-out runs parallel to the lead-in.
    const double end = N * t, k = h / end;
    auto at = [&](double a) { return Point3D(rc * std::cos(a), rc * std::sin(a), k * a); };
    DrawCylinder(Point3D(0, 0, 0), Point3D(rc, 0, 0), rw);
    for (int i = 1; i <= N; ++i)
        DrawCylinder(at(std::max(0.0, (i - 1.05) * t)), at(std::min(end, (i + 0.05) * t)), rw);
    DrawCylinder(Point3D(0, 0, h), at(end), rw);
    glPopMatrix();
}

// Winds like DrawCoil, twelve pieces to a turn, but without the radial leads to the axis.
void GlRenderer::DrawHelix(const Point3D& p1, const Point3D& p2, double rw, double rc, int n) {
    if (n <= 0)
        return;
    const double h = PlaceOnAxis(p1, p2);
    const int N = 12 * n;
    const double t = 0.5235987755982988, k = h / (N * t);
    auto at = [&](double a) { return Point3D(rc * std::cos(a), rc * std::sin(a), k * a); };
    for (int i = 0; i < N; ++i)
        DrawCylinder(at((i - 1.05) * t), at((i + 0.05) * t), rw);
    glPopMatrix();
}

void GlRenderer::DrawHelixPolyline(const std::vector<Point3D>& points, double rw, double rc, int totalTurns) {
    if (points.size() < 2)
        return;
    const int segments = static_cast<int>(points.size()) - 1;
    // Integer division gives each segment the same turns, whatever its length: 10 turns over 3
    // segments become 3 each, 9 in all. The minimum of one can also exceed the total.
    const int turns = std::max(1, totalTurns / segments);
    for (std::size_t k = 1; k < points.size(); ++k)
        DrawHelix(points[k - 1], points[k], rw, rc, turns);
}

void GlRenderer::DrawCableStub(const Point3D& p1, const Point3D& p2, double rk, double rs, int end) {
    const double h = PlaceOnAxis(p1, p2);
    m_materials.SetMaterial(0x202020);
    gluQuadricOrientation(pQuadric, GLU_OUTSIDE);
    gluCylinder(pQuadric, rs, rs, h, 16, 1);
    // end picks the capped end: 1 is p1, facing back, 2 is p2, facing forward, and other values
    // leave the sheath open. That last branch returns early and so needs its own pop.
    if (end == 1) {
        gluQuadricOrientation(pQuadric, GLU_INSIDE);
    } else if (end == 2) {
        glTranslated(0.0, 0.0, h);
        gluQuadricOrientation(pQuadric, GLU_OUTSIDE);
    } else {
        glPopMatrix();
        return;
    }
    gluDisk(pQuadric, rk, rs, 16, 1);
    m_materials.SetMaterial(0x00C0C0);
    gluDisk(pQuadric, 0.0, rk, 16, 1);
    glPopMatrix();
}

void GlRenderer::DrawColorLegend(const Point3D& o, double length, double r, double vmin, double vmax, int n) {
    if (n < 2)
        return;
    // n values span n - 1 steps, so fewer than two would divide by zero. With length 8 and n = 5
    // each piece is 2 high, and the five together reach 10.
    const double s = length / (n - 1), dv = (vmax - vmin) / (n - 1), df = 1.0 / (n - 1);
    Point3D P = o, Q = o + Point3D(0, 0, s);
    Point3D T(o.x + 1.2 * r, o.y + 1.2 * r, o.z - s / 2);
    const Point3D rise(0, 0, s);
    for (int i = 0; i < n; ++i) {
        float rgb[3];
        LegendRampColor(i * df, rgb);
        const GLfloat color[4] = {rgb[0], rgb[1], rgb[2], 1.0f};
        glMaterialfv(GL_FRONT, GL_AMBIENT_AND_DIFFUSE, color);
        DrawCylinder(P, Q, r);
        // T starts half a step below o and is raised before its label is drawn, which puts each
        // label at mid-height of the piece just drawn.
        P += rise, Q += rise, T += rise;
        char label[64];
        std::snprintf(label, sizeof label, "%.2f", vmin + i * dv);
        DrawText3D(T.x, T.y, T.z, r, label);
    }
}
