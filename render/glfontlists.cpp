#include "render/glfontlists.h"

#include <GL/gl.h>
#include <GL/glu.h>
#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

#include <algorithm>
#include <array>
#include <cmath>
#include <deque>
#include <memory>
#include <vector>

#include "common/codepage.h"
#include "render/glrenderer.h"
#include "render/glsolids.h"

namespace {

/// Unicode of a Windows-1252 byte; 0 for codes with no printable character.
unsigned Cp1252ToUnicode(int code) {
    if (code < 32 || code == 127)
        return 0;
    if (code > 255)
        return static_cast<unsigned>(code);
    const char32_t cp = common::Cp1252ToCodePoint(static_cast<unsigned char>(code));
    return cp == U'\uFFFD' ? 0 : static_cast<unsigned>(cp);
}

/// An opened FreeType face, released with its library.
class Face {
public:
    Face() {
        const std::string path = GlyphFontFile();
        if (path.empty() || FT_Init_FreeType(&m_library) != 0)
            return;
        if (FT_New_Face(m_library, path.c_str(), 0, &m_face) != 0) {
            m_face = nullptr;
            return;
        }
        FT_Select_Charmap(m_face, FT_ENCODING_UNICODE);
    }
    ~Face() {
        if (m_face)
            FT_Done_Face(m_face);
        if (m_library)
            FT_Done_FreeType(m_library);
    }
    Face(const Face&) = delete;
    Face& operator=(const Face&) = delete;
    FT_Face Get() const { return m_face; }
    /// Glyph index of a Windows-1252 code, 0 when the font has none.
    FT_UInt GlyphOf(int code) const {
        const unsigned u = Cp1252ToUnicode(code);
        return u == 0 ? 0 : FT_Get_Char_Index(m_face, u);
    }

private:
    FT_Library m_library = nullptr;
    FT_Face m_face = nullptr;
};

using Contour = std::vector<std::array<double, 3>>;

/// Collects the contours of an outline in em units, curves flattened to the tolerance.
struct OutlineWalker {
    double scale = 1.0;
    double tolerance = 1e-3;
    std::vector<Contour> contours;
    double cx = 0.0, cy = 0.0;

    void Point(double x, double y) {
        contours.back().push_back({x, y, 0.0});
        cx = x, cy = y;
    }
    static int Segments(double bend, double tolerance) {
        const double n = std::ceil(std::sqrt(bend / tolerance));
        return static_cast<int>(std::clamp(n, 1.0, 64.0));
    }

    static int MoveTo(const FT_Vector* to, void* user) {
        auto* w = static_cast<OutlineWalker*>(user);
        w->contours.emplace_back();
        w->Point(to->x * w->scale, to->y * w->scale);
        return 0;
    }
    static int LineTo(const FT_Vector* to, void* user) {
        auto* w = static_cast<OutlineWalker*>(user);
        w->Point(to->x * w->scale, to->y * w->scale);
        return 0;
    }
    static int ConicTo(const FT_Vector* control, const FT_Vector* to, void* user) {
        auto* w = static_cast<OutlineWalker*>(user);
        const double x0 = w->cx, y0 = w->cy;
        const double x1 = control->x * w->scale, y1 = control->y * w->scale;
        const double x2 = to->x * w->scale, y2 = to->y * w->scale;
        // Chord error of n equal steps of a quadratic Bézier is at most |p0 − 2c + p2| / (4 n²).
        const int n = Segments(std::hypot(x0 - 2 * x1 + x2, y0 - 2 * y1 + y2) / 4.0, w->tolerance);
        for (int k = 1; k <= n; ++k) {
            const double t = static_cast<double>(k) / n, s = 1.0 - t;
            w->Point(s * s * x0 + 2 * s * t * x1 + t * t * x2, s * s * y0 + 2 * s * t * y1 + t * t * y2);
        }
        return 0;
    }
    static int CubicTo(const FT_Vector* c1, const FT_Vector* c2, const FT_Vector* to, void* user) {
        auto* w = static_cast<OutlineWalker*>(user);
        const double x0 = w->cx, y0 = w->cy;
        const double x1 = c1->x * w->scale, y1 = c1->y * w->scale;
        const double x2 = c2->x * w->scale, y2 = c2->y * w->scale;
        const double x3 = to->x * w->scale, y3 = to->y * w->scale;
        // For a cubic the bound is 3 max(|p0 − 2c1 + c2|, |c1 − 2c2 + p3|) / (4 n²).
        const double bend = std::max(std::hypot(x0 - 2 * x1 + x2, y0 - 2 * y1 + y2),
                                     std::hypot(x1 - 2 * x2 + x3, y1 - 2 * y2 + y3));
        const int n = Segments(0.75 * bend, w->tolerance);
        for (int k = 1; k <= n; ++k) {
            const double t = static_cast<double>(k) / n, s = 1.0 - t;
            w->Point(s * s * s * x0 + 3 * s * s * t * x1 + 3 * s * t * t * x2 + t * t * t * x3,
                     s * s * s * y0 + 3 * s * s * t * y1 + 3 * s * t * t * y2 + t * t * t * y3);
        }
        return 0;
    }
};

/// Vertices the tessellator makes at crossing contours; they live until the glyph is compiled.
std::deque<std::array<double, 3>>* g_combined = nullptr;

void GlyphTessCombine(GLdouble coords[3], void* [4], GLfloat[4], void** out) {
    g_combined->push_back({coords[0], coords[1], coords[2]});
    *out = g_combined->back().data();
}

void TessellateGlyph(GLUtesselator* tess, std::vector<Contour>& contours) {
    std::deque<std::array<double, 3>> combined;
    g_combined = &combined;
    gluTessBeginPolygon(tess, nullptr);
    for (Contour& contour : contours) {
        // A closed contour repeats its first point at the end; the tessellator wants it once.
        if (contour.size() > 1 && contour.front() == contour.back())
            contour.pop_back();
        gluTessBeginContour(tess);
        for (auto& v : contour)
            gluTessVertex(tess, v.data(), v.data());
        gluTessEndContour(tess);
    }
    gluTessEndPolygon(tess);
    g_combined = nullptr;
}

}  // namespace

std::string GlyphFontFile() {
    std::string file;
    if (!FcInit())
        return file;
    FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>("Liberation Sans:style=Regular"));
    if (!pattern)
        return file;
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    if (FcPattern* match = FcFontMatch(nullptr, pattern, &result)) {
        FcChar8* path = nullptr;
        if (FcPatternGetString(match, FC_FILE, 0, &path) == FcResultMatch && path)
            file = reinterpret_cast<const char*>(path);
        FcPatternDestroy(match);
    }
    FcPatternDestroy(pattern);
    return file;
}

int BuildOutlineGlyphLists(int base, int count, double tolerance, GlyphMetricsFloat* metrics) {
    Face face;
    if (!face.Get() || !FT_IS_SCALABLE(face.Get()))
        return 0;
    const double scale = 1.0 / face.Get()->units_per_EM;
    GLUtesselator* tess = NewDrawTessellator(nullptr);
    if (!tess)
        return 0;
    // Overlapping contours of a glyph meet at new vertices; TrueType fills by the non-zero rule.
    using Callback = void (*)();
    gluTessCallback(tess, GLU_TESS_COMBINE, reinterpret_cast<Callback>(&GlyphTessCombine));
    gluTessProperty(tess, GLU_TESS_WINDING_RULE, GLU_TESS_WINDING_NONZERO);
    gluTessNormal(tess, 0.0, 0.0, 1.0);

    const FT_Outline_Funcs funcs = {&OutlineWalker::MoveTo,
                                    &OutlineWalker::LineTo,
                                    &OutlineWalker::ConicTo,
                                    &OutlineWalker::CubicTo,
                                    0,
                                    0};
    for (int code = 0; code < count; ++code) {
        GlyphMetricsFloat m;
        OutlineWalker walker;
        walker.scale = scale;
        walker.tolerance = std::max(tolerance, scale);
        const FT_UInt glyph = face.GlyphOf(code);
        if (glyph != 0 &&
            FT_Load_Glyph(face.Get(), glyph, FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP) ==
                0 &&
            face.Get()->glyph->format == FT_GLYPH_FORMAT_OUTLINE) {
            FT_Outline* outline = &face.Get()->glyph->outline;
            FT_Outline_Decompose(outline, &funcs, &walker);
            FT_BBox box;
            FT_Outline_Get_CBox(outline, &box);
            if (outline->n_points > 0) {
                m.gmfBlackBoxX = static_cast<float>((box.xMax - box.xMin) * scale);
                m.gmfBlackBoxY = static_cast<float>((box.yMax - box.yMin) * scale);
                m.gmfptGlyphOriginX = static_cast<float>(box.xMin * scale);
                m.gmfptGlyphOriginY = static_cast<float>(box.yMax * scale);
            }
            m.gmfCellIncX = static_cast<float>(face.Get()->glyph->advance.x * scale);
            m.gmfCellIncY = static_cast<float>(face.Get()->glyph->advance.y * scale);
        }
        glNewList(static_cast<GLuint>(base + code), GL_COMPILE);
        if (!walker.contours.empty()) {
            glNormal3d(0.0, 0.0, 1.0);
            TessellateGlyph(tess, walker.contours);
        }
        if (m.gmfCellIncX != 0.0f || m.gmfCellIncY != 0.0f)
            glTranslated(m.gmfCellIncX, m.gmfCellIncY, 0.0);
        glEndList();
        metrics[code] = m;
    }
    gluDeleteTess(tess);
    return 1;
}

int BuildBitmapGlyphLists(int base, int count, int pixelHeight) {
    Face face;
    if (!face.Get() || FT_Set_Pixel_Sizes(face.Get(), 0, static_cast<FT_UInt>(pixelHeight)) != 0)
        return 0;
    GLint alignment = 4;
    glGetIntegerv(GL_UNPACK_ALIGNMENT, &alignment);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    std::vector<GLubyte> rows;
    for (int code = 0; code < count; ++code) {
        glNewList(static_cast<GLuint>(base + code), GL_COMPILE);
        const FT_UInt glyph = face.GlyphOf(code);
        if (glyph != 0 && FT_Load_Glyph(face.Get(), glyph,
                                        FT_LOAD_RENDER | FT_LOAD_MONOCHROME | FT_LOAD_TARGET_MONO) == 0) {
            const FT_GlyphSlot slot = face.Get()->glyph;
            const FT_Bitmap& bitmap = slot->bitmap;
            const int width = static_cast<int>(bitmap.width), height = static_cast<int>(bitmap.rows);
            const int stride = (width + 7) / 8;
            rows.assign(static_cast<std::size_t>(stride) * static_cast<std::size_t>(std::max(height, 1)), 0);
            if (bitmap.pixel_mode == FT_PIXEL_MODE_MONO) {
                // OpenGL bitmaps run bottom row first; FreeType's top row first.
                for (int r = 0; r < height; ++r) {
                    const unsigned char* source =
                        bitmap.buffer + static_cast<std::ptrdiff_t>(r) * bitmap.pitch;
                    std::copy(source, source + stride,
                              rows.begin() + static_cast<std::ptrdiff_t>(height - 1 - r) * stride);
                }
            }
            glBitmap(width, height, static_cast<GLfloat>(-slot->bitmap_left),
                     static_cast<GLfloat>(height - slot->bitmap_top),
                     static_cast<GLfloat>(slot->advance.x / 64.0), 0.0f, rows.data());
        }
        glEndList();
    }
    glPixelStorei(GL_UNPACK_ALIGNMENT, alignment);
    return 1;
}
