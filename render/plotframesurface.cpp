// Plot-frame maps in the 3-D view. The frame's grid is lent to the renderer for one drawing, so
// that strips, bands, holes and normals come from the renderer's surface members, and everything
// the renderer held before is given back afterwards.

#include "render/plotframesurface.h"

#include <GL/gl.h>

#include <algorithm>
#include <array>

#include "render/glrenderer.h"
#include "render/glsolids.h"

namespace {

/// The renderer's grid, view and band fields replaced by a surface's while it lives.
class LentGrid {
public:
    // Saves the renderer's fields first, then points them at the surface. The surface must outlive
    // this object, since its values are used in place and not copied.
    LentGrid(GlRenderer& r, const PlotFrameSurface& s) : m_r(r) {
        m_saved.pGrid = r.pGrid;
        m_saved.nGridRows = r.nGridRows;
        m_saved.nGridCols = r.nGridCols;
        m_saved.dGridX0 = r.dGridX0;
        m_saved.dGridDx = r.dGridDx;
        m_saved.dGridY0 = r.dGridY0;
        m_saved.dGridDy = r.dGridDy;
        m_saved.dVerticalScale = r.dVerticalScale;
        m_saved.dViewAzimuth = r.dViewAzimuth;
        m_saved.iBandedSurface = r.iBandedSurface;
        m_saved.nBandThresholds = r.nBandThresholds;
        std::copy(r.dBandThreshold, r.dBandThreshold + 2, m_saved.thresholds.begin());
        std::copy(&r.fBandColor[0][0], &r.fBandColor[0][0] + 12, m_saved.colors.begin());

        // The surface members only read the grid.
        m_rows.resize(static_cast<std::size_t>(std::max(s.nx, 0)));
        // Builds the row pointers the renderer expects over one contiguous array, with x as the
        // outer index: for ny = 4 the rows start at values 0, 4 and 8.
        for (int i = 0; i < s.nx; ++i)
            m_rows[static_cast<std::size_t>(i)] =
                const_cast<double*>(s.values + static_cast<std::size_t>(i) * s.ny);
        r.pGrid = m_rows.data();
        r.nGridRows = s.nx;
        r.nGridCols = s.ny;
        r.dGridX0 = s.x0;
        r.dGridDx = s.sx;
        r.dGridY0 = s.y0;
        r.dGridDy = s.sy;
        r.dVerticalScale = s.heightScale;
        r.iBandedSurface = s.banded ? 1 : 0;
        r.nBandThresholds = 2;
        r.dBandThreshold[0] = s.lower;
        r.dBandThreshold[1] = s.upper;
        std::copy(&s.bandColors[0][0], &s.bandColors[0][0] + 12, &r.fBandColor[0][0]);
    }
    // Restores exactly what the constructor saved, on every way out of the drawing. A field newly
    // lent in the constructor has to be added to Saved and here as well.
    ~LentGrid() {
        m_r.pGrid = m_saved.pGrid;
        m_r.nGridRows = m_saved.nGridRows;
        m_r.nGridCols = m_saved.nGridCols;
        m_r.dGridX0 = m_saved.dGridX0;
        m_r.dGridDx = m_saved.dGridDx;
        m_r.dGridY0 = m_saved.dGridY0;
        m_r.dGridDy = m_saved.dGridDy;
        m_r.dVerticalScale = m_saved.dVerticalScale;
        m_r.dViewAzimuth = m_saved.dViewAzimuth;
        m_r.iBandedSurface = m_saved.iBandedSurface;
        m_r.nBandThresholds = m_saved.nBandThresholds;
        std::copy(m_saved.thresholds.begin(), m_saved.thresholds.end(), m_r.dBandThreshold);
        std::copy(m_saved.colors.begin(), m_saved.colors.end(), &m_r.fBandColor[0][0]);
    }
    // A copy would write the saved fields back a second time, possibly over newer values.
    LentGrid(const LentGrid&) = delete;
    LentGrid& operator=(const LentGrid&) = delete;

private:
    // The azimuth is kept too, although the constructor leaves it alone, because
    // DrawPlotFrameSurface overwrites it afterwards. Two thresholds and twelve colour floats match
    // what the constructor replaces.
    struct Saved {
        double** pGrid = nullptr;
        int nGridRows = 0, nGridCols = 0;
        double dGridX0 = 0, dGridDx = 0, dGridY0 = 0, dGridDy = 0;
        double dVerticalScale = 1, dViewAzimuth = 1;
        int iBandedSurface = 0, nBandThresholds = 0;
        std::array<double, 2> thresholds{};
        std::array<float, 12> colors{};
    };
    GlRenderer& m_r;
    Saved m_saved;
    // Owns the row pointers that pGrid refers to, so it has to live as long as the loan.
    std::vector<double*> m_rows;
};

/// The model-view matrix turned with the surface while it lives.
class TurnedFrame {
public:
    // Expects the model-view matrix to be the current one, because the push and the later pop act
    // on whichever matrix mode is set.
    explicit TurnedFrame(const PlotFrameSurface& s) {
        glPushMatrix();
        if (s.turn != 0.0) {
            // OpenGL applies the last call to the vertices first: centre to the origin, turn in
            // degrees about z, then back. With centre (10, 0) and a turn of 90, the point (12, 0)
            // goes to (2, 0), (0, 2) and finally (10, 2).
            glTranslated(s.centre.x, s.centre.y, 0.0);
            glRotated(s.turn, 0.0, 0.0, 1.0);
            glTranslated(-s.centre.x, -s.centre.y, 0.0);
        }
    }
    ~TurnedFrame() { glPopMatrix(); }
    TurnedFrame(const TurnedFrame&) = delete;
    TurnedFrame& operator=(const TurnedFrame&) = delete;
};

// A surface cell needs two grid points in both directions.
bool Drawable(const PlotFrameSurface& s) {
    return s.values != nullptr && s.nx >= 2 && s.ny >= 2;
}

}  // namespace

void DrawPlotFrameSurface(GlRenderer& renderer, const PlotFrameSurface& surface, double spin,
                          bool wireFrame) {
    if (!Drawable(surface))
        return;
    TurnedFrame turned(surface);
    LentGrid lent(renderer, surface);
    if (wireFrame) {
        renderer.DrawSurfaceMesh();
        return;
    }
    // Set after LentGrid has saved the renderer's own azimuth, so its destructor brings that back.
    // The wire frame above is drawn with the azimuth unchanged.
    renderer.dViewAzimuth = spin;
    renderer.DrawSurface();
    // The bands set materials behind the cache's back.
    if (surface.banded)
        renderer.Materials().Forget();
}

void DrawPlotFrameNormals(GlRenderer& renderer, const PlotFrameSurface& surface, double length) {
    if (!Drawable(surface))
        return;
    TurnedFrame turned(surface);
    LentGrid lent(renderer, surface);
    renderer.DrawSurfaceNormals(length);
}

// Needs no LentGrid, since the corners follow from the grid's origin and steps. z is used as
// given, without the surface's heightScale.
void DrawPlotFramePlane(const PlotFrameSurface& surface, double z) {
    if (!Drawable(surface))
        return;
    TurnedFrame turned(surface);
    // nx points span nx - 1 steps: from x0 = 0 with 5 points 10 apart, the far edge is at 40, not
    // 50.
    const double x1 = surface.x0 + (surface.nx - 1) * surface.sx;
    const double y1 = surface.y0 + (surface.ny - 1) * surface.sy;
    const Point3D quad[4] = {
        {surface.x0, surface.y0, z}, {x1, surface.y0, z}, {x1, y1, z}, {surface.x0, y1, z}};
    DrawFlatQuad(quad, Point3D(0.0, 0.0, 1.0));
}

// Draws the polygon flat at height z, ignoring the z of its points. No turn is applied, so the
// points must already be in the coordinates of the current matrix.
void DrawPlotFramePolygon(const std::vector<Point3D>& polygon, double z, GLUtesselator* tess) {
    if (tess == nullptr || polygon.size() < 3)
        return;
    // Sized once and not changed afterwards, so the vertex addresses stay valid while the
    // tessellator works on them.
    std::vector<std::array<double, 3>> vertices(polygon.size());
    for (std::size_t k = 0; k < polygon.size(); ++k)
        vertices[k] = {polygon[k].x, polygon[k].y, z};
    glNormal3d(0.0, 0.0, 1.0);
    TessellatePolygon(tess, reinterpret_cast<const double(*)[3]>(vertices.data()),
                      static_cast<int>(vertices.size()));
}
