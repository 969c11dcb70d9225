#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "geometry/point3d.h"
#include "render/glmaterials.h"

struct GLUquadric;
struct GLUtesselator;

namespace platform {
class GlContext;
}

/// A plan position of a surface sample, in whole metres.
struct SamplePosition {
    std::int32_t x = 0;
    std::int32_t y = 0;
};

/// The OpenGL drawing object of one 3-D view: solid primitives, text in display lists, surface
/// grids with colour bands, swept solids, further quadric solids and equipment symbols. Every
/// drawing member emits immediate-mode geometry into the current context in the coordinates of
/// the current model-view matrix (metres, x east, y north, z up). Colours are COLORREF values
/// (red in the low byte). User-interface thread only.
class GlRenderer {
public:
    static constexpr int kOutlineListBase = 1000;
    static constexpr int kBitmapListBase = 1256;
    static constexpr int kMaxBands = 32;
    /// Banded drawing handles at most this many thresholds (a cut quad then has at most 64 ring vertices).
    static constexpr int kMaxBandedThresholds = 15;

    GLUquadric* pQuadric = nullptr;
    double dDefaultOpacity = 0.5;
    /// Degrees; selects the direction and order of the surface strips.
    double dViewAzimuth = 1.0;
    /// Factor from a grid value to its height.
    double dVerticalScale = 1.0;
    int nGridRows = 0;
    int nGridCols = 0;
    double dTextColor[3] = {1.0, 1.0, 1.0};
    /// nGridRows x nGridCols values (numeric/rawarrays.h); +infinity marks a node without value.
    double** pGrid = nullptr;
    double dGridX0 = 0.0;
    double dGridDx = 0.0;
    double dGridY0 = 0.0;
    double dGridDy = 0.0;
    /// Sharpness A of the gridding weights: the Gaussian width is k = E²/A for samples spread over E metres.
    double dSmoothExponent = 10.4;
    /// Cut-off B of the gridding weights: samples farther than E·sqrt(B + 0.1) do not count.
    double dCutoffFactor = 10.5;
    double dLastSmoothExponent = 0.0;
    double dLastCutoffFactor = 0.0;
    /// 1 while 3-D text is drawn; the view may clear it to switch 3-D text off (the lists stay).
    int iOutlineFontBuilt = 0;
    int iBitmapFontBuilt = 0;
    double dTextTiltX = 90.0;
    double dTextTurnZ = 180.0;
    std::vector<double> vSampleValues;
    int iBandedSurface = 0;
    int iStripClosed = 1;
    int iStripBand = 0;
    int nBandThresholds = 0;
    double dBandThreshold[kMaxBands] = {};
    float fBandColor[kMaxBands][4] = {};
    Point3D RotationRows[3];
    /// The most pixels a metre covers anywhere in the scene (at its point nearest the camera);
    /// spheres that small on the screen are cut into fewer facets. 0: every sphere in full.
    double dSpherePixelsPerMetre = 0.0;

    GlRenderer();
    ~GlRenderer();
    GlRenderer(const GlRenderer&) = delete;
    GlRenderer& operator=(const GlRenderer&) = delete;

    /// Deletes the font display lists this renderer built (whatever the flags say now) and clears
    /// both flags. The context of the build must be current.
    void DeleteFontLists();

    /// The material cache of this renderer's context.
    GlMaterialCache& Materials() { return m_materials; }

    // Solid primitives (radii and sizes in metres).
    void DrawCylinder(const Point3D& p1, const Point3D& p2, double r);
    void DrawCappedCylinder(const Point3D& p1, const Point3D& p2, double r);
    void DrawCappedCone(const Point3D& p1, const Point3D& p2, double r1, double r2);
    void DrawSphere(const Point3D& p, double r, int n);
    /// A sphere of `slices` around its vertical axis and `stacks` from pole to pole.
    void DrawSphere(const Point3D& p, double r, int slices, int stacks);
    /// While on, a sphere of the same centre, radius and slices as one drawn while it was on
    /// (since ForgetDrawnSpheres) is left out: under the depth test (GL_LESS) the second adds no
    /// pixel, whatever its material. A mat's joints draw each end sphere two to four times. The
    /// model-view matrix must be the same whenever it is on.
    void SkipRepeatedSpheres(bool on) { m_skipRepeatedSpheres = on; }
    void ForgetDrawnSpheres() { m_spheresDrawn.clear(); }
    /// While on, the cylinders and spheres above go into one open primitive of quads, which the
    /// next of them continues: a renderer pays for every primitive, and a mat of thousands of
    /// conductors then costs a few. No other drawing, state or matrix change may come while it is
    /// on; turning it off ends the open primitive.
    void BatchRoundSolids(bool on);
    void DrawBox(const Point3D& c, double sx, double sy, double sz);
    /// Horizontal box along the plan direction p1 → p2, length the plan distance, centred at the midpoint.
    void DrawBeam(const Point3D& p1, const Point3D& p2, double w, double h);

    void SetTranslucentColor(std::uint32_t color);
    void SetTextColor(std::uint32_t color);

    // Text. The builders make `context` current and release it at the end; with a null context
    // they build in the current context and leave it current. They return 1 when the lists exist.
    /// Outline glyphs of the Arial substitute, one em high, for codes 0 to 254 into lists 1000 to
    /// 1254, with their metrics in g_OutlineGlyphMetrics. deviation: largest chord error of the
    /// curved outlines in hundredths of the em (0: one design unit).
    int BuildOutlineFont(platform::GlContext* context, double deviation = 1.0);
    /// Bitmap glyphs of codes 0 to 255 into lists 1256 to 1511 (about 16 pixels high).
    int BuildBitmapFont(platform::GlContext* context);
    /// The font lists this renderer draws with, built again in the current context under the same
    /// names: a second context (an off-screen picture) then shows the texts too. Its lists go with
    /// that context, so the lists held in the first one stay as they are. 1 when they exist.
    int BuildFontListsForSecondContext(bool bitmap, bool outline);
    /// Upright text at (x, y, z), em height `size`, in dTextColor, reading along −x seen from +y.
    void DrawText3D(double x, double y, double z, double size, const std::string& text);
    /// Outline text turned `turn` degrees about z, then tilted `tilt` about x. alignment: −1 text
    /// starts at the point, 0 centred, 1 ends at the point, anything else as −1. Leaves the colour black.
    void DrawAlignedText3D(const Point3D& p, double tilt, double turn, double size, std::uint32_t color,
                           const std::string& text, int alignment);
    /// Bitmap text at (x, y) pixels from the lower left of a width x height window, in the current
    /// colour; the matrices and the matrix mode are restored.
    void DrawBitmapText(double x, double y, double width, double height, const std::string& text);

    // Surfaces, colour bands and gridding. The caller sets the material for plain strips. Strips
    // end where both nodes of a pair are holes and narrow onto the node that has a value where one
    // is; a line of the mesh breaks at a hole.
    void DrawSurface();
    void DrawSurfaceRowStrips(int reverse);
    void DrawSurfaceColumnStrips(int reverse);
    void DrawBandedRowStrips(int reverse);
    void DrawBandedColumnStrips(int reverse);
    /// One vertex pair of a banded strip; 1 when the caller is to emit the pair, 0 when the quad
    /// was drawn as band polygons.
    int BandStep(const Point3D& a, const Point3D& b, const Point3D& na, const Point3D& nb);
    void GridNormal(int i, int j, double& nx, double& ny, double& nz) const;
    /// Node normals as red lines of `length` metres (DrawSurfaceNormals(): 1.5 x dVerticalScale);
    /// holes have none. Leaves lighting off and blending on.
    void DrawSurfaceNormals();
    void DrawSurfaceNormals(double length);
    void DrawSurfaceMesh();
    void DrawSurfaceBase(double h);
    void SetBandColors(const std::uint32_t* colors, int count);
    void SetToleranceBands(double low, double high, double halfWidth);
    /// Band (1 .. nBandThresholds + 1) of a height; thresholds beyond the 15th are not used.
    int BandOf(double z) const;
    /// Rebuilds the grid from samples (x, y, value in z); fewer than 2 samples, or samples that
    /// share one plan position, leave the grid unchanged.
    void GridSamples(const std::vector<Point3D>& samples);
    /// Stores the values and regrids, unless the values and weights equal those of the last gridding.
    void SetSurfaceSamples(const std::vector<SamplePosition>& positions, const std::vector<double>& values);

    // Rotation matrix of the swept solids.
    /// Right-handed rotation by t radians about the unit axis a.
    void SetAxisRotation(const Point3D& a, double t);
    void RotatePoint(Point3D& p) const;
    void RotatePoints(std::vector<Point3D>& points) const;
    void RotatePointsTo(const std::vector<Point3D>& source, std::vector<Point3D>& destination) const;
    /// Closed cross-section swept along an open path, twisted by angles[k] (radians) at vertex k.
    void DrawSweptTube(const std::vector<Point3D>& path, const std::vector<Point3D>& section,
                       const std::vector<double>& angles);

    // Further quadric solids, coils and the legend.
    void DrawCone(const Point3D& p1, const Point3D& p2, double r, int slices);
    void DrawTube(const Point3D& p1, const Point3D& p2, double ri, double ro);
    void DrawVerticalTube(const Point3D& p, double h, double ri, double ro);
    /// Capped post of length |h| from p, upwards for h >= 0.
    void DrawVerticalPost(const Point3D& p, double h, double r);
    /// Pie sector in the plane z = p.z; angles in radians, measured clockwise from +y.
    void DrawSector(const Point3D& p, double r, double start, double sweep);
    void DrawTwoSidedSphere(const Point3D& p, double r, int n);
    void DrawTriangularArrow(const Point3D& p1, const Point3D& p2, double r);
    /// p1 and p2 must differ.
    void DrawArrow(const Point3D& p1, const Point3D& p2, double rs, double rh, std::uint32_t color);
    void DrawColoredCylinder(const Point3D& p1, const Point3D& p2, double r, std::uint32_t color);
    /// r must be positive.
    void DrawShedCylinder(const Point3D& p1, const Point3D& p2, double r);
    void DrawSocketedSegment(const Point3D& p1, const Point3D& p2, double r);
    void DrawSocketedPolyline(const std::vector<Point3D>& points, double r);
    /// Helix of exactly n turns of wire radius rw and coil radius rc, with radial leads to the axis.
    void DrawCoil(const Point3D& p1, const Point3D& p2, double rw, double rc, int n);
    void DrawHelix(const Point3D& p1, const Point3D& p2, double rw, double rc, int n);
    void DrawHelixPolyline(const std::vector<Point3D>& points, double rw, double rc, int totalTurns);
    /// Sheath with the core shown at end 1 (p1) or 2 (p2); any other end leaves the stub open.
    void DrawCableStub(const Point3D& p1, const Point3D& p2, double rk, double rs, int end);
    /// Vertical bar of n >= 2 coloured segments from o with "%.2f" value labels.
    void DrawColorLegend(const Point3D& o, double length, double r, double vmin, double vmax, int n);

    // Equipment symbols (L = |p2 − p1|, u the unit direction, m the midpoint).
    void DrawPlatePairSymbol(const Point3D& p1, const Point3D& p2, double rw, double rb, std::uint32_t color);
    void DrawBodySymbol(const Point3D& p1, const Point3D& p2, double rw, double rb, std::uint32_t color);
    void DrawCoilSymbol(const Point3D& p1, const Point3D& p2, double rw, double rb, std::uint32_t color);
    void DrawConeBarSymbol(const Point3D& p1, const Point3D& p2, double rw, double rb, std::uint32_t color);
    void DrawConeHookSymbol(const Point3D& p1, const Point3D& p2, double rw, double rb, std::uint32_t color);
    void DrawCappedBodySymbol(const Point3D& p1, const Point3D& p2, double r, std::uint32_t color);
    void DrawTankPole(const Point3D& p1, const Point3D& p2, std::uint32_t color);
    void DrawThreeTankPoles(const Point3D& p1, const Point3D& p2, std::uint32_t color);
    void DrawSwitchPole(const Point3D& p1, const Point3D& p2, std::uint32_t color, int closed);
    void DrawThreeSwitchPoles(const Point3D& p1, const Point3D& p2, std::uint32_t color, int closed);
    void DrawKnobSwitchSymbol(const Point3D& p1, const Point3D& p2, std::uint32_t color, int closed);
    /// flags: 1 x bar, 2 y bar, 4 z bar.
    void DrawAxisBars(const Point3D& c, double s, int flags);
    void DrawGridMatSymbol(const Point3D& c, double s);
    void DrawSteppedBlockSymbol(const Point3D& c, double s, std::uint32_t color);
    void DrawFinnedTankSymbol(const Point3D& c, double s, std::uint32_t color);
    /// p1 and p2 are the midpoints of two opposite sides of the square base.
    void DrawLatticeTower(const Point3D& p1, const Point3D& p2, std::uint32_t color);

private:
    struct StripVertex {
        Point3D p;
        Point3D n;
        int band = 0;
    };

    /// Capped leads of radius rw from p1 and p2 to 2·rb either side of the midpoint, and `middle`
    /// drawn between those two points in `color`: the body and the coil symbols.
    void DrawInlineSymbol(const Point3D& p1, const Point3D& p2, double rw, double rb, std::uint32_t color,
                          const std::function<void(const Point3D&, const Point3D&)>& middle);
    /// Filled, smooth quadrics and the model-view pushed and moved to p.
    void PlaceAt(const Point3D& p);
    /// Model-view pushed and placed at p1 with +z turned towards p2; returns the length.
    double PlaceOnAxis(const Point3D& p1, const Point3D& p2);
    /// Along +z from the placed origin: a cylinder of radius `outer` and length h with both ends
    /// closed by rings down to `inner`, and, with `bore`, the bore's wall; pops the model-view.
    void DrawClosedTube(double inner, double outer, double h, int slices, bool bore);
    void DrawCappedQuadric(const Point3D& p1, const Point3D& p2, double r1, double r2, int slices);
    void DrawBandPolygons(const StripVertex quad[4]);
    void EmitBandMaterial(int band);
    /// The grid nodes (ra, ca) at (xa, ya) and (rb, cb) at (xb, yb) with their heights and normals;
    /// a node outside the mask collapses onto the other, normal included (the hole has none).
    std::array<StripVertex, 2> NodePair(int ra, int ca, int rb, int cb, double xa, double ya, double xb,
                                        double yb) const;
    void EmitNodePair(int ra, int ca, int rb, int cb, double xa, double ya, double xb, double yb, bool& open);
    void DrawPlainStrips(bool alongRows, int reverse);
    void DrawBandedStrips(bool alongRows, int reverse);

    GlMaterialCache m_materials;
    /// Opens a primitive for `quads` quads unless a batch holds one open with room for them.
    void BeginQuads(int quads);
    /// Ends the primitive unless a batch keeps it open.
    void EndQuads();

    bool m_skipRepeatedSpheres = false;
    bool m_batchQuads = false;
    bool m_quadsOpen = false;
    int m_openQuads = 0;
    std::set<std::array<double, 5>> m_spheresDrawn;
    int m_outlineListsHeld = 0;
    int m_bitmapListsHeld = 0;
    StripVertex m_previous[2];
    StripVertex m_current[2];
};

/// Field of the WGL outline glyph metrics, in em units of the outline font.
struct GlyphMetricsFloat {
    float gmfBlackBoxX = 0;
    float gmfBlackBoxY = 0;
    float gmfptGlyphOriginX = 0;
    float gmfptGlyphOriginY = 0;
    float gmfCellIncX = 0;
    float gmfCellIncY = 0;
};

/// Metrics of the outline glyphs 0 to 254 of the last outline-font build (entry 255 stays zero).
extern GlyphMetricsFloat g_OutlineGlyphMetrics[256];

/// Width of a Windows-1252 text in em units of the outline font (0 before the first build).
double OutlineTextWidth(const std::string& text);
