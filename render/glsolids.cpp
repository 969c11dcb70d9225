/*
 * Draws solids in immediate-mode OpenGL, so a context must be current and no glBegin may be open.
 * The two section prisms turn their cross-section into offsets from the axis and share one routine
 * for sides and caps. Caps of arbitrary shape go through a GLU tessellator whose callbacks forward
 * to glBegin, glVertex3dv and glEnd, and therefore take the normal set just before. The
 * tessellator is passed in by the caller; a null one leaves the section prisms and ring solids
 * open at the ends.
 */
#include "render/glsolids.h"

#include <GL/gl.h>
#include <GL/glu.h>

#include <algorithm>
#include <array>
#include <cmath>

namespace {

// The hexagon's cosines and sines as the symbols have always used them (seven digits).
constexpr double kHexS = 0.8660254;
// Corner k lies at 30 + 60k degrees: corner 0 at 30, corner 1 at 90, corner 5 at 330.
constexpr double kHexCos[6] = {kHexS, 0.0, -kHexS, -kHexS, 0.0, kHexS};
constexpr double kHexSin[6] = {0.5, 1.0, 0.5, -0.5, -1.0, -0.5};
// Size of the fixed arrays in DrawPrism. Its callers must cut their sections to this count, since
// it does no check itself.
constexpr std::size_t kMaxSectionVertices = 16;

void Vertex(const Point3D& p) {
    glVertex3d(p.x, p.y, p.z);
}
void Normal(const Point3D& n) {
    glNormal3d(n.x, n.y, n.z);
}

}  // namespace

void DrawBoxFaces(double a, double b, double d) {
    // Corners run anticlockwise seen from outside, in agreement with the normals, so culling and
    // two-sided lighting work for positive half sizes.
    glBegin(GL_QUADS);
    glNormal3d(-1, 0, 0);
    glVertex3d(-a, b, d), glVertex3d(-a, b, -d), glVertex3d(-a, -b, -d), glVertex3d(-a, -b, d);
    glNormal3d(1, 0, 0);
    glVertex3d(a, b, d), glVertex3d(a, -b, d), glVertex3d(a, -b, -d), glVertex3d(a, b, -d);
    glNormal3d(0, -1, 0);
    glVertex3d(a, -b, d), glVertex3d(-a, -b, d), glVertex3d(-a, -b, -d), glVertex3d(a, -b, -d);
    glNormal3d(0, 1, 0);
    glVertex3d(a, b, d), glVertex3d(a, b, -d), glVertex3d(-a, b, -d), glVertex3d(-a, b, d);
    glNormal3d(0, 0, 1);
    glVertex3d(a, b, d), glVertex3d(-a, b, d), glVertex3d(-a, -b, d), glVertex3d(a, -b, d);
    glNormal3d(0, 0, -1);
    glVertex3d(a, b, -d), glVertex3d(a, -b, -d), glVertex3d(-a, -b, -d), glVertex3d(-a, b, -d);
    glEnd();
}

namespace {

/// Sides and caps of a prism whose rings are ring1 + offsets and ring2 + offsets along the unit axis f.
void DrawPrism(const Point3D& base1, const Point3D& base2, const std::vector<Point3D>& offsets,
               const Point3D& f, GLUtesselator* tess) {
    const std::size_t n = offsets.size();
    if (n == 0)
        return;
    // Plain double triples, because both glVertex3dv and the tessellator take pointers to
    // coordinates.
    double ring1[kMaxSectionVertices][3];
    double ring2[kMaxSectionVertices][3];
    for (std::size_t k = 0; k < n; ++k) {
        const Point3D a = base1 + offsets[k];
        const Point3D b = base2 + offsets[k];
        ring1[k][0] = a.x, ring1[k][1] = a.y, ring1[k][2] = a.z;
        ring2[k][0] = b.x, ring2[k][1] = b.y, ring2[k][2] = b.z;
    }
    glBegin(GL_QUADS);
    for (std::size_t k = 0; k < n; ++k) {
        // Each side joins the previous vertex to the current one; the first pass closes the ring
        // from the last vertex.
        const std::size_t j = k == 0 ? n - 1 : k - 1;
        // Edge cross axis points outwards only if the section runs anticlockwise about f. With f =
        // (0, 0, 1), an edge going along +y on the +x side gives (1, 0, 0).
        Point3D m = (offsets[k] - offsets[j]).Cross(f);
        VectorNormalize(m);
        Normal(m);
        glVertex3dv(ring2[j]);
        glVertex3dv(ring1[j]);
        glVertex3dv(ring1[k]);
        glVertex3dv(ring2[k]);
    }
    glEnd();
    if (!tess)
        return;
    double reversed[kMaxSectionVertices][3];
    // The start cap faces against f, so its vertices are reversed to keep them anticlockwise from
    // outside.
    for (std::size_t k = 0; k < n; ++k)
        std::copy(ring1[n - 1 - k], ring1[n - 1 - k] + 3, reversed[k]);
    glNormal3d(-f.x, -f.y, -f.z);
    TessellatePolygon(tess, reversed, static_cast<int>(n));
    Normal(f);
    TessellatePolygon(tess, ring2, static_cast<int>(n));
}

void TessBegin(GLenum type) {
    glBegin(type);
}
// `data` is the coordinate pointer that TessellatePolygon gave as vertex data.
void TessVertex(void* data) {
    glVertex3dv(static_cast<const GLdouble*>(data));
}
void TessEnd() {
    glEnd();
}

}  // namespace

void DrawHexPrism(const Point3D& p1, const Point3D& p2, double r) {
    const double x = p1.x, y = p1.y, z1 = p1.z, z2 = p2.z;
    glBegin(GL_QUAD_STRIP);
    // The seventh pass repeats corner 0 through k % 6 to close the strip.
    for (int k = 0; k <= 6; ++k) {
        const int c = k % 6;
        glNormal3d(kHexCos[c], kHexSin[c], 0.0);
        glVertex3d(x + kHexCos[c] * r, y + kHexSin[c] * r, z1);
        glVertex3d(x + kHexCos[c] * r, y + kHexSin[c] * r, z2);
    }
    glEnd();
    glBegin(GL_POLYGON);
    glNormal3d(0, 0, 1);
    for (int c = 0; c < 6; ++c)
        glVertex3d(x + kHexCos[c] * r, y + kHexSin[c] * r, z1);
    glEnd();
    glBegin(GL_POLYGON);
    glNormal3d(0, 0, -1);
    for (int c = 0; c < 6; ++c)
        glVertex3d(x + kHexCos[c] * r, y + kHexSin[c] * r, z2);
    glEnd();
}

void DrawQuadFacet(const Point3D quad[4]) {
    // Only the first three corners set the normal, so the fourth must lie in their plane. Corners
    // (0, 0), (1, 0), (1, 1) in plan give +z: anticlockwise order faces the viewer.
    Point3D n = (quad[0] - quad[1]).Cross(quad[1] - quad[2]);
    VectorNormalize(n);
    glBegin(GL_QUADS);
    Normal(n);
    for (int k = 0; k < 4; ++k)
        Vertex(quad[k]);
    glEnd();
}

void DrawFlatQuad(const Point3D quad[4], const Point3D& normal) {
    glBegin(GL_QUADS);
    Normal(normal);
    for (int k = 0; k < 4; ++k)
        Vertex(quad[k]);
    glEnd();
}

void DrawHexBar(const Point3D& p1, const Point3D& p2, double r) {
    Point3D u = p2 - p1;
    // Compares the squared length, so bars up to 1e-5 long are dropped before the normalising.
    if (u.Dot(u) <= 1e-10)
        return;
    VectorNormalize(u);
    // Near the vertical l approaches zero and the divisions below would break down.
    if (u.x * u.x + u.y * u.y <= 1e-10) {
        DrawHexPrism(p1, p2, r);
        return;
    }
    const double l = std::sqrt(u.x * u.x + u.y * u.y);
    // q and rr are unit vectors square to the bar and to each other, with rr horizontal. For u =
    // (1, 0, 0) they are (0, 0, -1) and (0, -1, 0), so a level bar lies with flat sides at top and
    // bottom.
    const Point3D q(u.x * u.z / l, u.y * u.z / l, -l);
    const Point3D rr(u.y / l, -u.x / l, 0.0);
    Point3D e[6];
    for (int k = 0; k < 6; ++k)
        e[k] = q * kHexCos[k] + rr * kHexSin[k];
    glBegin(GL_QUAD_STRIP);
    for (int k = 0; k <= 6; ++k) {
        const Point3D& d = e[k % 6];
        // Normals belong to corners, not faces, so smooth shading makes the bar look round.
        Normal(d);
        Vertex(p1 + d * r);
        Vertex(p2 + d * r);
    }
    glEnd();
    glBegin(GL_POLYGON);
    glNormal3d(-u.x, -u.y, -u.z);
    for (const Point3D& d : e)
        Vertex(p1 + d * r);
    glEnd();
    glBegin(GL_POLYGON);
    Normal(u);
    for (const Point3D& d : e)
        Vertex(p2 + d * r);
    glEnd();
}

void DrawOrientedBox(const Point3D& c, const Point3D& X, const Point3D& Y, const Point3D& Z, double sx,
                     double sy, double sz) {
    // The pop at the end restores the matrix but not the matrix mode, which stays GL_MODELVIEW.
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glTranslated(c.x, c.y, c.z);
    // Column-major order puts X, Y and Z in the first three columns. The box is turned about its
    // own centre first and then moved to c. The axes should be unit length and mutually
    // perpendicular, or the box is distorted.
    const GLdouble m[16] = {X.x, X.y, X.z, 0, Y.x, Y.y, Y.z, 0, Z.x, Z.y, Z.z, 0, 0, 0, 0, 1};
    glMultMatrixd(m);
    DrawBoxFaces(sx / 2, sy / 2, sz / 2);
    glPopMatrix();
}

void DrawPolygonPrism(const Point3D& p1, const Point3D& p2, const std::vector<Point3D>& polygon,
                      GLUtesselator* tess) {
    Point3D f = p2 - p1;
    if (f.Length() < 1e-10)
        return;
    VectorNormalize(f);
    // Vertices beyond the limit are dropped and the section closes from the last one kept.
    const std::size_t n = std::min(polygon.size(), kMaxSectionVertices);
    std::vector<Point3D> offsets(n);
    const double plan2 = f.x * f.x + f.y * f.y;
    for (std::size_t k = 0; k < n; ++k) {
        const Point3D& v = polygon[k];
        // f has unit length here, so this singles out axes within about 1e-5 radians of vertical,
        // where d is too small to divide by.
        if (plan2 > 1e-10) {
            const double d = std::sqrt(plan2);
            // s is horizontal and w is the upward direction square to f. For f = (1, 0, 0) they
            // are the y and z axes, so the section appears upright.
            const Point3D s(-f.y / d, f.x / d, 0.0);
            const Point3D w(-f.x * f.z / d, -f.y * f.z / d, d);
            offsets[k] = s * v.y + w * v.z;
        } else if (f.z > 0) {
            // Both vertical cases keep the section anticlockwise about f, which DrawPrism's
            // normals depend on; hence the sign of z changes with the direction.
            offsets[k] = Point3D(-v.z, v.y, v.x);
        } else {
            offsets[k] = Point3D(v.z, v.y, v.x);
        }
    }
    DrawPrism(p1, p2, offsets, f, tess);
}

void DrawVerticalPrism(const Point3D& origin, double h, const std::vector<Point3D>& polygon,
                       GLUtesselator* tess) {
    const std::size_t n = std::min(polygon.size(), kMaxSectionVertices);
    std::vector<Point3D> offsets(n);
    for (std::size_t k = 0; k < n; ++k)
        offsets[k] = Point3D(-polygon[k].z, polygon[k].y, polygon[k].x);
    // The axis is fixed at +z whatever h is, so h must be positive for the cap normals to face
    // outwards.
    DrawPrism(origin, origin + Point3D(0, 0, h), offsets, Point3D(0, 0, 1), tess);
}

void DrawRingSolid(const std::vector<Point3D>& base, const std::vector<Point3D>& top,
                   const std::vector<Point3D>& sideNormals, const Point3D& up, GLUtesselator* tess) {
    // The shortest list decides, so no index can run past any of the three.
    const std::size_t n = std::min({base.size(), top.size(), sideNormals.size()});
    if (n == 0)
        return;
    glBegin(GL_QUADS);
    for (std::size_t k = 0; k < n; ++k) {
        // A left-out side removes only its quad; its vertices still count in the caps.
        if (sideNormals[k].Length() == 0.0)
            continue;
        const std::size_t j = k == 0 ? n - 1 : k - 1;
        Normal(sideNormals[k]);
        // This order faces outwards when the rings run clockwise seen from `up`, the opposite of
        // DrawPrism. That is why here the top cap is reversed and not the base.
        Vertex(base[j]);
        Vertex(top[j]);
        Vertex(top[k]);
        Vertex(base[k]);
    }
    glEnd();
    if (!tess || n < 3)
        return;
    std::vector<std::array<double, 3>> cap(n);
    for (std::size_t k = 0; k < n; ++k) {
        const Point3D& p = top[n - 1 - k];
        cap[k] = {p.x, p.y, p.z};
    }
    Normal(up);
    // The cast relies on the arrays lying back to back in the vector as plain double triples.
    TessellatePolygon(tess, reinterpret_cast<const double(*)[3]>(cap.data()), static_cast<int>(n));
    std::vector<std::array<double, 3>> bottom(n);
    for (std::size_t k = 0; k < n; ++k)
        bottom[k] = {base[k].x, base[k].y, base[k].z};
    glNormal3d(-up.x, -up.y, -up.z);
    TessellatePolygon(tess, reinterpret_cast<const double(*)[3]>(bottom.data()), static_cast<int>(n));
}

void DrawSweptSheet(const std::vector<Point3D>& profile, const std::vector<Point3D>& path) {
    if (profile.empty() || path.size() < 2)
        return;
    const std::size_t m = profile.size() - 1;
    const std::size_t a = path.size() - 1;
    for (std::size_t s = 0; s < a; ++s) {
        // The first pass takes the closing segment and the path's last point is not read. A closed
        // square of five points gives a = 4 and the segments 3-0, 0-1, 1-2 and 2-3.
        const Point3D& A = path[s == 0 ? a - 1 : s - 1];
        const Point3D& B = path[s == 0 ? 0 : s];
        const Point3D T = B - A;
        glBegin(GL_QUAD_STRIP);
        for (std::size_t i = 0; i < m; ++i) {
            Point3D n = T.Cross(profile[i + 1] - profile[i]);
            // Profile edges that are tiny or parallel to the segment have no usable normal. Their
            // start points are skipped and the strip carries on to the next point.
            if (n.Length() < 1e-4)
                continue;
            VectorNormalize(n);
            Normal(n);
            Vertex(A + profile[i]);
            Vertex(B + profile[i]);
        }
        Vertex(A + profile[m]);
        Vertex(B + profile[m]);
        glEnd();
    }
}

void TessellatePolygon(GLUtesselator* tess, const double (*vertices)[3], int count) {
    // GLU may hold the vertex pointers until gluTessEndPolygon returns, so the coordinates must
    // stay in place and unchanged until then.
    gluTessBeginPolygon(tess, nullptr);
    gluTessBeginContour(tess);
    for (int k = 0; k < count; ++k) {
        // The tessellator only reads the location; the data pointer is handed back to the vertex callback.
        auto* v = const_cast<double*>(vertices[k]);
        gluTessVertex(tess, v, v);
    }
    gluTessEndContour(tess);
    gluTessEndPolygon(tess);
}

GLUtesselator* NewDrawTessellator(void (*errorCallback)(unsigned int errorCode)) {
    GLUtesselator* tess = gluNewTess();
    if (!tess)
        return nullptr;
    using Callback = void (*)();
    // No combine callback is registered, so contours must not cross themselves: GLU would need one
    // to create the vertex at the crossing.
    gluTessCallback(tess, GLU_TESS_BEGIN, reinterpret_cast<Callback>(&TessBegin));
    gluTessCallback(tess, GLU_TESS_VERTEX, reinterpret_cast<Callback>(&TessVertex));
    gluTessCallback(tess, GLU_TESS_END, reinterpret_cast<Callback>(&TessEnd));
    if (errorCallback)
        gluTessCallback(tess, GLU_TESS_ERROR, reinterpret_cast<Callback>(errorCallback));
    return tess;
}
