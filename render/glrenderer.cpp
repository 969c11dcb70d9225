/*
 * Draws solids and text in immediate mode into the current GL context. Cylinders and spheres are
 * computed in model coordinates and pass through BeginQuads and EndQuads, which can keep one
 * primitive open across many solids; capped solids, boxes and beams push and pop the model-view
 * matrix instead. Text needs its display lists built first and draws nothing until the matching
 * flag is set. Separate held flags record which lists exist, so deletion and rebuilding do not
 * depend on the flags that show or hide text.
 */
#include "render/glrenderer.h"

#include <GL/gl.h>
#include <GL/glu.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "common/angleunits.h"
#include "numeric/rawarrays.h"
#include "platform/api/glcontext.h"
#include "render/glfontlists.h"
#include "render/glmaterials.h"
#include "render/glsolids.h"
#include "render/solidslices.h"

GlyphMetricsFloat g_OutlineGlyphMetrics[256];

namespace {

// Outline lists occupy 1000 to 1254 and bitmap lists start at 1256, so raising this count past 256
// would overwrite bitmap glyphs.
constexpr int kOutlineGlyphs = 255;
constexpr int kBitmapGlyphs = 256;
constexpr int kBitmapPixelHeight = 16;

// Each byte is added to the current list base, so the caller must set glListBase first: with base
// 1000, 'A' (65) calls list 1065.
void CallGlyphLists(const std::string& text) {
    glCallLists(static_cast<GLsizei>(text.size()), GL_UNSIGNED_BYTE, text.data());
}

/// Makes the context current for a font build and releases it afterwards; with no context the
/// build goes into the current one.
class FontBuildScope {
public:
    explicit FontBuildScope(platform::GlContext* context) : m_context(context) {
        m_ready = !context || context->MakeCurrent();
    }
    ~FontBuildScope() {
        if (m_context)
            m_context->DoneCurrent();
    }
    FontBuildScope(const FontBuildScope&) = delete;
    FontBuildScope& operator=(const FontBuildScope&) = delete;
    bool Ready() const { return m_ready; }

private:
    platform::GlContext* m_context;
    bool m_ready = false;
};

/// Makes a font's `count` display lists from `base` once. A rebuild replaces the former lists;
/// `built` is set only when `build` made the glyphs, so that a failed build is tried again rather
/// than leaving text calls on missing lists.
template <class Build>
int BuildFontListsOnce(platform::GlContext* context, int& built, int& held, int base, int count,
                       Build build) {
    if (built)
        return 1;
    FontBuildScope scope(context);
    if (!scope.Ready())
        return 0;
    // Reached with lists held when the flag was cleared from outside. Held drops to 0 before the
    // build, so if the build fails nothing later deletes lists that are already gone.
    if (held) {
        glDeleteLists(base, count);
        held = 0;
    }
    if (!build())
        return 0;
    held = 1;
    built = 1;
    return 1;
}

}  // namespace

GlRenderer::GlRenderer() : pQuadric(gluNewQuadric()) {}

// Frees the quadric, the grid and the font lists. The lists' context must be current here, because
// glDeleteLists acts on whichever context is current.
GlRenderer::~GlRenderer() {
    if (pQuadric)
        gluDeleteQuadric(pQuadric);
    FreeRealArray2D(pGrid);
    DeleteFontLists();
}

void GlRenderer::DeleteFontLists() {
    // The lists are deleted by what was built, not by the flags: the view clears the outline flag
    // to hide 3-D text while the lists still exist.
    if (m_outlineListsHeld)
        glDeleteLists(kOutlineListBase, kOutlineGlyphs);
    if (m_bitmapListsHeld)
        glDeleteLists(kBitmapListBase, kBitmapGlyphs);
    m_outlineListsHeld = 0;
    m_bitmapListsHeld = 0;
    iOutlineFontBuilt = 0;
    iBitmapFontBuilt = 0;
}

// Leaves one matrix pushed on the model-view stack; whoever calls this, directly or through
// PlaceOnAxis, must pop it.
void GlRenderer::PlaceAt(const Point3D& p) {
    gluQuadricDrawStyle(pQuadric, GLU_FILL);
    gluQuadricNormals(pQuadric, GLU_SMOOTH);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glTranslated(p.x, p.y, p.z);
}

double GlRenderer::PlaceOnAxis(const Point3D& p1, const Point3D& p2) {
    PlaceAt(p1);
    const double dx = p2.x - p1.x, dy = p2.y - p1.y, dz = p2.z - p1.z;
    const double e = std::sqrt(dx * dx + dy * dy);
    // The turn axis (-dy, dx, 0)/e is perpendicular to both +z and the target direction. For an
    // offset of (3, 0, 4), e is 3, the turn is about 36.87° around +y, and the returned length is
    // 5.
    if (e > 0.0)
        glRotated(std::atan2(e, dz) * kDegreesPerRadian, -dy / e, dx / e, 0.0);
    else if (dz < 0.0)
        glRotated(180.0, 1.0, 0.0, 0.0);
    // With e = 0 there is no turn axis to compute: an upward direction needs no turn, and a
    // downward one is half a turn about x. Coinciding points give length 0.
    return std::sqrt(dz * dz + e * e);
}

void GlRenderer::DrawCylinder(const Point3D& p1, const Point3D& p2, double r) {
    // The open eight-sided cylinder of gluCylinder, but in model coordinates as separate quads and
    // without a matrix change, so that a recorded drawing of many conductors merges them into
    // a few large batches.
    const Point3D axis = p2 - p1;
    const double h = axis.Length();
    if (h <= 0.0)
        return;
    const Point3D w = axis * (1.0 / h);
    // Two unit vectors across the axis.
    Point3D u = std::abs(w.z) < 0.9 ? Point3D(0, 0, 1).Cross(w) : Point3D(1, 0, 0).Cross(w);
    u = u * (1.0 / u.Length());
    const Point3D v = w.Cross(u);
    constexpr int kSlices = 8;
    Point3D ring[kSlices + 1];
    for (int i = 0; i <= kSlices; ++i) {
        // The modulo makes the last ring point identical to the first, so the seam closes without
        // a rounding gap.
        const double a = 2.0 * std::numbers::pi * (i % kSlices) / kSlices;
        ring[i] = u * std::sin(a) + v * std::cos(a);
    }
    BeginQuads(kSlices);
    for (int i = 0; i < kSlices; ++i) {
        const Point3D& n0 = ring[i];
        const Point3D& n1 = ring[i + 1];
        glNormal3d(n0.x, n0.y, n0.z);
        glVertex3d(p1.x + r * n0.x, p1.y + r * n0.y, p1.z + r * n0.z);
        glVertex3d(p2.x + r * n0.x, p2.y + r * n0.y, p2.z + r * n0.z);
        glNormal3d(n1.x, n1.y, n1.z);
        glVertex3d(p2.x + r * n1.x, p2.y + r * n1.y, p2.z + r * n1.z);
        glVertex3d(p1.x + r * n1.x, p1.y + r * n1.y, p1.z + r * n1.z);
    }
    EndQuads();
}

void GlRenderer::DrawCappedCylinder(const Point3D& p1, const Point3D& p2, double r) {
    DrawCappedQuadric(p1, p2, r, r, 20);
}

void GlRenderer::DrawCappedCone(const Point3D& p1, const Point3D& p2, double r1, double r2) {
    DrawCappedQuadric(p1, p2, r1, r2, 16);
}

// Works along +z after PlaceOnAxis, which pushed the matrix popped at the end. GLU_INSIDE turns
// the normals of the disk at p1 towards −z, away from the body; the orientation is set back before
// the disk at p2, whose normals must face +z.
void GlRenderer::DrawCappedQuadric(const Point3D& p1, const Point3D& p2, double r1, double r2, int slices) {
    const double h = PlaceOnAxis(p1, p2);
    gluQuadricOrientation(pQuadric, GLU_OUTSIDE);
    gluCylinder(pQuadric, r1, r2, h, slices, 1);
    gluQuadricOrientation(pQuadric, GLU_INSIDE);
    gluDisk(pQuadric, 0.0, r1, slices, 1);
    glTranslated(0.0, 0.0, h);
    gluQuadricOrientation(pQuadric, GLU_OUTSIDE);
    gluDisk(pQuadric, 0.0, r2, slices, 1);
    glPopMatrix();
}

void GlRenderer::DrawSphere(const Point3D& p, double r, int n) {
    DrawSphere(p, r, n, n);
}

void GlRenderer::DrawSphere(const Point3D& p, double r, int slices, int stacks) {
    // The sphere of gluSphere in model coordinates, without a matrix change for the same reason as
    // the cylinder's; a sphere small on the screen gets fewer facets, its stacks in proportion.
    if (slices < 2 || stacks < 2)
        return;
    const int shownSlices = SlicesForScreenRadius(slices, r * dSpherePixelsPerMetre);
    // Stacks shrink in the same ratio but not below 2: if 16 slices are cut to 8, then 8 stacks
    // become 4.
    stacks = std::max(2, stacks * shownSlices / slices);
    slices = shownSlices;
    if (m_skipRepeatedSpheres &&
        !m_spheresDrawn.insert({p.x, p.y, p.z, r, static_cast<double>(slices * 4096 + stacks)}).second)
        return;
    std::vector<double> ringSin(static_cast<std::size_t>(slices) + 1), ringCos(ringSin.size());
    for (int i = 0; i <= slices; ++i) {
        const double a = 2.0 * std::numbers::pi * (i % slices) / slices;
        ringSin[static_cast<std::size_t>(i)] = std::sin(a);
        ringCos[static_cast<std::size_t>(i)] = std::cos(a);
    }
    const auto vertex = [&](int stack, int slice) {
        // The angle runs from the pole at +z (stack 0) to the one at −z; there s is practically 0,
        // so the quads of the first and last stack narrow to triangles.
        const double phi = std::numbers::pi * stack / stacks;
        const double s = std::sin(phi);
        const Point3D d(s * ringSin[static_cast<std::size_t>(slice)],
                        s * ringCos[static_cast<std::size_t>(slice)], std::cos(phi));
        glNormal3d(d.x, d.y, d.z);
        glVertex3d(p.x + r * d.x, p.y + r * d.y, p.z + r * d.z);
    };
    // One primitive of quads rather than a strip per stack: a renderer pays for every primitive.
    BeginQuads(slices * stacks);
    for (int j = 0; j < stacks; ++j)
        for (int i = 0; i < slices; ++i) {
            vertex(j, i);
            vertex(j + 1, i);
            vertex(j + 1, i + 1);
            vertex(j, i + 1);
        }
    EndQuads();
}

void GlRenderer::BeginQuads(int quads) {
    // A batch is cut into primitives of some thousand quads: the renderer's buffers for one
    // primitive grow with it, and buffers of tens of megabytes would be fresh memory every frame.
    constexpr int kQuadsPerPrimitive = 4096;
    // With 4090 quads open, 8 more would make 4098, so the primitive is closed and a new one
    // starts with 8. One solid is not split: a sphere of 5000 quads goes into a single primitive.
    if (m_quadsOpen && m_openQuads + quads > kQuadsPerPrimitive) {
        glEnd();
        m_quadsOpen = false;
    }
    if (m_quadsOpen) {
        m_openQuads += quads;
        return;
    }
    glBegin(GL_QUADS);
    // Outside a batch this stays false, which tells EndQuads to close the primitive at once; in a
    // batch it stays open for the next solid.
    m_quadsOpen = m_batchQuads;
    m_openQuads = quads;
}

void GlRenderer::EndQuads() {
    if (!m_quadsOpen)
        glEnd();
}

void GlRenderer::BatchRoundSolids(bool on) {
    // Switching off must end the open primitive, since GL rejects matrix and most state calls
    // between glBegin and glEnd.
    if (m_quadsOpen && !on) {
        glEnd();
        m_quadsOpen = false;
    }
    m_batchQuads = on;
}

void GlRenderer::DrawBox(const Point3D& c, double sx, double sy, double sz) {
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glTranslated(c.x, c.y, c.z);
    DrawBoxFaces(sx / 2, sy / 2, sz / 2);
    glPopMatrix();
}

// Only the plan direction turns the box, and the two heights are averaged. From (0, 0, 0) to (3,
// 4, 2) it is centred at (1.5, 2, 1), turned about 53.13°, with half-length 2.5 and level top.
void GlRenderer::DrawBeam(const Point3D& p1, const Point3D& p2, double w, double h) {
    const double dx = p2.x - p1.x, dy = p2.y - p1.y;
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glTranslated((p1.x + p2.x) / 2, (p1.y + p2.y) / 2, (p1.z + p2.z) / 2);
    glRotated(std::atan2(dy, dx) * kDegreesPerRadian, 0.0, 0.0, 1.0);
    DrawBoxFaces(std::sqrt(dx * dx + dy * dy) / 2, w / 2, h / 2);
    glPopMatrix();
}

void GlRenderer::SetTranslucentColor(std::uint32_t color) {
    m_materials.SetTranslucentMaterial(ColorRefArg(color), dDefaultOpacity);
}

void GlRenderer::SetTextColor(std::uint32_t color) {
    dTextColor[0] = (color & 0xFF) / 255.0;
    dTextColor[1] = ((color >> 8) & 0xFF) / 255.0;
    dTextColor[2] = ((color >> 16) & 0xFF) / 255.0;
}

int GlRenderer::BuildOutlineFont(platform::GlContext* context, double deviation) {
    // Converts hundredths of an em to em: the default deviation of 1.0 becomes 0.01. Zero or
    // negative values pass 0, which asks for the finest tolerance.
    const double tolerance = deviation > 0.0 ? deviation * 0.01 : 0.0;
    return BuildFontListsOnce(
        context, iOutlineFontBuilt, m_outlineListsHeld, kOutlineListBase, kOutlineGlyphs, [&] {
            return BuildOutlineGlyphLists(kOutlineListBase, kOutlineGlyphs, tolerance, g_OutlineGlyphMetrics);
        });
}

int GlRenderer::BuildBitmapFont(platform::GlContext* context) {
    return BuildFontListsOnce(
        context, iBitmapFontBuilt, m_bitmapListsHeld, kBitmapListBase, kBitmapGlyphs,
        [] { return BuildBitmapGlyphLists(kBitmapListBase, kBitmapGlyphs, kBitmapPixelHeight); });
}

// Bypasses the built and held flags, which describe the first context only. The 0.01 equals
// BuildOutlineFont's default deviation, and one failed build makes the result 0.
int GlRenderer::BuildFontListsForSecondContext(bool bitmap, bool outline) {
    int ok = 1;
    if (bitmap)
        ok &= BuildBitmapGlyphLists(kBitmapListBase, kBitmapGlyphs, kBitmapPixelHeight);
    if (outline)
        ok &= BuildOutlineGlyphLists(kOutlineListBase, kOutlineGlyphs, 0.01, g_OutlineGlyphMetrics);
    return ok;
}

void GlRenderer::DrawText3D(double x, double y, double z, double size, const std::string& text) {
    if (!iOutlineFontBuilt)
        return;
    // Restores the lighting switch afterwards but not the current colour, which belongs to another
    // attribute group; the text colour therefore stays set.
    glPushAttrib(GL_LIGHTING_BIT);
    glDisable(GL_LIGHTING);
    glColor3d(dTextColor[0], dTextColor[1], dTextColor[2]);
    glPushAttrib(GL_POLYGON_BIT);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glTranslated(x, y, z);
    // Transforms reach the glyphs in reverse order: they are scaled, tilted about x, then turned
    // about z. The default 90° tilt brings their up direction from +y to +z.
    glRotated(dTextTurnZ, 0.0, 0.0, 1.0);
    glRotated(dTextTiltX, 1.0, 0.0, 0.0);
    glScaled(size, size, size);
    glListBase(kOutlineListBase);
    CallGlyphLists(text);
    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();
    glPopAttrib();
    glPopAttrib();
}

void GlRenderer::DrawAlignedText3D(const Point3D& p, double tilt, double turn, double size,
                                   std::uint32_t color, const std::string& text, int alignment) {
    if (!iOutlineFontBuilt)
        return;
    double shift = 0.0;
    // Widths are in em, so size converts them to model units: a 2.5 em text at size 2 is 5 long
    // and moves back 2.5 when centred.
    if (alignment == 0)
        shift = OutlineTextWidth(text) * size / 2;
    else if (alignment == 1)
        shift = OutlineTextWidth(text) * size;
    glPushAttrib(GL_LIGHTING_BIT);
    glDisable(GL_LIGHTING);
    glPushAttrib(GL_POLYGON_BIT);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glTranslated(p.x, p.y, p.z);
    glRotated(turn, 0.0, 0.0, 1.0);
    glRotated(tilt, 1.0, 0.0, 0.0);
    // Must stand before the scaling, because shift already includes size.
    glTranslated(-shift, 0.0, 0.0);
    glScaled(size, size, size);
    glListBase(kOutlineListBase);
    glColor3d((color & 0xFF) / 255.0, ((color >> 8) & 0xFF) / 255.0, ((color >> 16) & 0xFF) / 255.0);
    CallGlyphLists(text);
    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();
    glPopAttrib();
    glPopAttrib();
    glColor3d(0.0, 0.0, 0.0);
}

double OutlineTextWidth(const std::string& text) {
    double width = 0.0;
    for (const char c : text)
        width += g_OutlineGlyphMetrics[static_cast<unsigned char>(c)].gmfCellIncX;
    return width;
}

void GlRenderer::DrawBitmapText(double x, double y, double width, double height, const std::string& text) {
    if (!iBitmapFontBuilt)
        return;
    GLint mode = GL_MODELVIEW;
    glGetIntegerv(GL_MATRIX_MODE, &mode);
    glPushAttrib(GL_LIGHTING_BIT);
    // glRasterPos fixes the colour used by glBitmap, so lighting must already be off here for the
    // text to take the current colour.
    glDisable(GL_LIGHTING);
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    // The projection is the identity, so this pixel mapping can sit in the model-view matrix. A
    // start point outside the window makes the raster position invalid and the whole text
    // disappears.
    gluOrtho2D(0.0, width, 0.0, height);
    glRasterPos2d(x, y);
    glListBase(kBitmapListBase);
    CallGlyphLists(text);
    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glPopAttrib();
    // Callers go on drawing in the matrix mode they had.
    glMatrixMode(static_cast<GLenum>(mode));
}
