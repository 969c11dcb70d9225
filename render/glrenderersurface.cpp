// Surface grids, colour bands and scattered-sample gridding of GlRenderer.
#include <GL/gl.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "numeric/cmatrix.h"
#include "numeric/cvector.h"
#include "numeric/rawarrays.h"
#include "render/glmaterials.h"
#include "render/glrenderer.h"

namespace {

// Turns scattered samples into a regular height grid and draws it as plain or colour-banded
// strips, mesh lines or normals. SetSurfaceSamples passes changed samples to GridSamples, which
// fills pGrid; the drawing methods then read it, with rows along x and columns along y. Infinity
// marks a node without a value, and the drawing of strips, mesh and normals tests for it before
// using a height. Banded drawing keeps its state in iStripBand, iStripClosed and the last two node
// pairs, so its pairs must arrive in strip order.
constexpr double kHole = std::numeric_limits<double>::infinity();
// Stands in iStripBand for a pair whose two nodes lie in different bands. It must equal neither 0,
// which means no pair yet, nor a real band number, so that the next quad is sure to be cut.
constexpr int kStraddling = 999;
/// 4 corners plus at most 15 crossings on each of the 4 edges.
constexpr int kMaxRing = 64;

void Vertex(const Point3D& p) {
    glVertex3d(p.x, p.y, p.z);
}
void Normal(const Point3D& n) {
    glNormal3d(n.x, n.y, n.z);
}

}  // namespace

// Takes the slope from the neighbours on both sides, or from one side at the border. The result
// stays (0, 0, 1) for a hole, and also where one direction has no neighbour with a value, since sx
// or sy is then 0. The caller ensures that pGrid exists and that i and j are in range.
void GlRenderer::GridNormal(int i, int j, double& nx, double& ny, double& nz) const {
    nx = 0.0, ny = 0.0, nz = 1.0;
    const double v = pGrid[i][j];
    if (v == kHole)
        return;
    const int i0 = std::max(i - 1, 0), i1 = std::min(i + 1, nGridRows - 1);
    const int j0 = std::max(j - 1, 0), j1 = std::min(j + 1, nGridCols - 1);
    int ni = i1 - i0, nj = j1 - j0;
    // A hole neighbour is replaced by the node's own value and the span shortened by a step, so
    // the slope becomes one-sided instead of infinite.
    auto take = [v](double value, int& steps) {
        if (value != kHole)
            return value;
        --steps;
        return v;
    };
    const double a = take(pGrid[i0][j], ni);
    const double b = take(pGrid[i1][j], ni);
    const double c = take(pGrid[i][j0], nj);
    const double d = take(pGrid[i][j1], nj);
    const double s = dVerticalScale, sx = ni * dGridDx, sy = nj * dGridDy;
    // This is the normal (-dz/dx, -dz/dy, 1) multiplied by sx * sy, which avoids dividing by a
    // zero span. With unit steps and scale, a = 0, b = 2 and c = d, it is (-4, 0, 4), a slope of
    // 1.
    const double x = -(b - a) * s * sy, y = -(d - c) * s * sx, z = sx * sy;
    const double length = std::sqrt(x * x + y * y + z * z);
    if (length == 0.0)
        return;
    nx = x / length, ny = y / length, nz = z / length;
}

// At least one of the two nodes must have a value. A hole takes over its partner's position and
// normal, which shrinks the quad to a triangle and keeps infinity out of the vertices.
std::array<GlRenderer::StripVertex, 2> GlRenderer::NodePair(int ra, int ca, int rb, int cb, double xa,
                                                            double ya, double xb, double yb) const {
    const double s = dVerticalScale;
    const double va = pGrid[ra][ca], vb = pGrid[rb][cb];
    std::array<StripVertex, 2> pair{StripVertex{{xa, ya, va * s}}, StripVertex{{xb, yb, vb * s}}};
    GridNormal(ra, ca, pair[0].n.x, pair[0].n.y, pair[0].n.z);
    GridNormal(rb, cb, pair[1].n.x, pair[1].n.y, pair[1].n.z);
    if (vb == kHole)
        pair[1] = pair[0];
    else if (va == kHole)
        pair[0] = pair[1];
    return pair;
}

// open carries the state of the strip from pair to pair. A strip begins only at a pair with a
// value and ends at a pair of two holes; the caller has to end the one still open after the last
// pair.
void GlRenderer::EmitNodePair(int ra, int ca, int rb, int cb, double xa, double ya, double xb, double yb,
                              bool& open) {
    if (pGrid[ra][ca] == kHole && pGrid[rb][cb] == kHole) {
        if (open)
            glEnd();
        open = false;
        return;
    }
    const auto [first, second] = NodePair(ra, ca, rb, cb, xa, ya, xb, yb);
    if (!open)
        glBegin(GL_QUAD_STRIP);
    open = true;
    Normal(first.n);
    Vertex(first.p);
    Normal(second.n);
    Vertex(second.p);
}

void GlRenderer::DrawPlainStrips(bool alongRows, int reverse) {
    if (!pGrid || (alongRows ? nGridRows : nGridCols) < 2)
        return;
    const int pairs = (alongRows ? nGridRows : nGridCols) - 1;
    const int length = alongRows ? nGridCols : nGridRows;
    for (int step = 0; step < pairs; ++step) {
        // reverse changes only the order of the strips, not the direction within one: with 4
        // pairs, k runs 3, 2, 1, 0.
        const int k = reverse ? pairs - 1 - step : step;
        bool open = false;
        for (int m = 0; m < length; ++m) {
            if (alongRows) {
                const double xa = dGridX0 + k * dGridDx, y = dGridY0 + m * dGridDy;
                EmitNodePair(k, m, k + 1, m, xa, y, xa + dGridDx, y, open);
            } else {
                const double x = dGridX0 + m * dGridDx, ya = dGridY0 + k * dGridDy;
                EmitNodePair(m, k, m, k + 1, x, ya, x, ya + dGridDy, open);
            }
        }
        if (open)
            glEnd();
    }
}

void GlRenderer::DrawSurfaceRowStrips(int reverse) {
    DrawPlainStrips(true, reverse);
}
void GlRenderer::DrawSurfaceColumnStrips(int reverse) {
    DrawPlainStrips(false, reverse);
}

void GlRenderer::DrawBandedStrips(bool alongRows, int reverse) {
    if (nBandThresholds <= 0 || !pGrid || (alongRows ? nGridRows : nGridCols) < 2)
        return;
    const int pairs = (alongRows ? nGridRows : nGridCols) - 1;
    const int length = alongRows ? nGridCols : nGridRows;
    for (int step = 0; step < pairs; ++step) {
        const int k = reverse ? pairs - 1 - step : step;
        // BandStep begins the quad strips itself, when a pair of one band comes.
        iStripClosed = 1;
        iStripBand = 0;
        for (int m = 0; m < length; ++m) {
            const int ra = alongRows ? k : m, ca = alongRows ? m : k;
            const int rb = alongRows ? k + 1 : m, cb = alongRows ? m : k + 1;
            if (pGrid[ra][ca] == kHole && pGrid[rb][cb] == kHole) {
                // Outside on both sides: the strip ends, and starts afresh beyond the gap.
                if (iStripClosed == 0)
                    glEnd();
                iStripClosed = 1;
                iStripBand = 0;
                continue;
            }
            const auto [a, b] = NodePair(ra, ca, rb, cb, dGridX0 + ra * dGridDx, dGridY0 + ca * dGridDy,
                                         dGridX0 + rb * dGridDx, dGridY0 + cb * dGridDy);
            // A result of 1 means that a strip of this pair's band is open and still needs the
            // pair's vertices. On 0 there is nothing to add, because no strip is open.
            if (BandStep(a.p, b.p, a.n, b.n)) {
                Normal(a.n);
                Vertex(a.p);
                Normal(b.n);
                Vertex(b.p);
            }
        }
        if (iStripClosed == 0)
            glEnd();
        iStripClosed = 1;
    }
}

void GlRenderer::DrawBandedRowStrips(int reverse) {
    DrawBandedStrips(true, reverse);
}
void GlRenderer::DrawBandedColumnStrips(int reverse) {
    DrawBandedStrips(false, reverse);
}

// Bands count from 1, and the thresholds must ascend because the first one above z decides. With
// thresholds 1 and 2, z = 0.5 is band 1, z = 1 is already band 2, and z = 5 is band 3. NodePair
// has scaled z by dVerticalScale, so thresholds are compared with scaled heights.
int GlRenderer::BandOf(double z) const {
    const int thresholds = std::min(nBandThresholds, kMaxBandedThresholds);
    for (int k = 1; k <= thresholds; ++k)
        if (dBandThreshold[k - 1] > z)
            return k;
    return thresholds + 1;
}

void GlRenderer::EmitBandMaterial(int band) {
    glMaterialfv(GL_FRONT_AND_BACK, GL_AMBIENT_AND_DIFFUSE, fBandColor[std::clamp(band, 1, kMaxBands) - 1]);
}

// Decides whether a pair extends the strip or the quad behind it must be cut. For pairs in bands
// (1,1), (1,1), (1,2), (2,2), (2,2), the first two form a strip of band 1; the third ends it and
// has its quad cut; the fourth has its quad cut as well and opens a strip of band 2, which the
// fifth joins.
int GlRenderer::BandStep(const Point3D& a, const Point3D& b, const Point3D& na, const Point3D& nb) {
    // Saved before any return, as the next call may need this pair as the rear edge of a quad,
    // even when nothing was drawn for it.
    m_previous[0] = m_current[0];
    m_previous[1] = m_current[1];
    m_current[0] = {a, na, BandOf(a.z)};
    m_current[1] = {b, nb, BandOf(b.z)};
    const int bandA = m_current[0].band, bandB = m_current[1].band;
    if (iStripBand == 0) {
        // The first pair of a strip: nothing to join it to yet.
        if (bandA != bandB) {
            if (iStripClosed == 0)
                glEnd();
            iStripClosed = 1;
            iStripBand = kStraddling;
            return 0;
        }
    } else if (bandA == bandB && bandA == iStripBand && iStripClosed == 0) {
        return 1;
    } else if (!(bandA == bandB && bandA == iStripBand)) {
        if (iStripClosed == 0) {
            glEnd();
            iStripClosed = 1;
        }
        // The corners go round the quad, current pair forward and previous pair back; any other
        // order would make the outline cross itself.
        const StripVertex quad[4] = {m_current[0], m_current[1], m_previous[1], m_previous[0]};
        DrawBandPolygons(quad);
        if (bandA != bandB) {
            iStripBand = kStraddling;
            return 0;
        }
    }
    if (iStripClosed) {
        glBegin(GL_QUAD_STRIP);
        iStripClosed = 0;
    }
    // OpenGL allows a material change between glBegin and glEnd, and it has to precede the pair's
    // vertices, which the caller emits after the return.
    EmitBandMaterial(bandA);
    iStripBand = bandA;
    return 1;
}

// Cuts a quad along the thresholds in two steps: first a ring of the corners and the edge
// crossings, each labelled with a band, then one polygon per band picked out of that ring.
void GlRenderer::DrawBandPolygons(const StripVertex quad[4]) {
    const int thresholds = std::min(nBandThresholds, kMaxBandedThresholds);
    StripVertex ring[kMaxRing];
    int count = 0;
    auto crossing = [&](const StripVertex& v, const StripVertex& w, double t, int label) {
        // f is the weight of v at height t: from v at 1 to w at 3, t = 1.5 gives 0.75. The ends
        // lie in different bands, so their heights differ and the divisor is not zero.
        const double f = (w.p.z - t) / (w.p.z - v.p.z);
        ring[count++] = {v.p * f + w.p * (1.0 - f), v.n * f + w.n * (1.0 - f), label};
    };
    for (int e = 0; e < 4; ++e) {
        const StripVertex& v = quad[e];
        const StripVertex& w = quad[(e + 1) % 4];
        ring[count++] = v;
        // A crossing bears the label of the band being entered. Rising from band 1 to 3 adds
        // threshold 0 as band 2 and threshold 1 as band 3; falling from 3 to 1 adds threshold 1 as
        // band 2 and threshold 0 as band 1.
        if (w.band > v.band)
            for (int band = v.band; band <= w.band - 1; ++band)
                crossing(v, w, dBandThreshold[band - 1], band + 1);
        else if (w.band < v.band)
            for (int band = v.band; band >= w.band + 1; --band)
                crossing(v, w, dBandThreshold[band - 2], band - 1);
    }
    const StripVertex* polygon[kMaxRing];
    for (int band = 1; band <= thresholds + 1; ++band) {
        int n = 0;
        // Corners A, B, C, D in bands 1, 1, 2, 2 give the ring A1, B1, X2, C2, D2, Y1 with
        // crossings X and Y. Band 1 collects A, B, X, Y and band 2 collects X, C, D, Y, so both
        // share the cut from X to Y.
        for (int i = 0; i < count; ++i) {
            if (ring[i].band != band)
                continue;
            polygon[n++] = &ring[i];
            // Where the ring leaves the band, its next vertex closes the band's part of the edge.
            const StripVertex& next = ring[(i + 1) % count];
            if (next.band != band)
                polygon[n++] = &next;
        }
        // Bands that the quad misses, or touches only at a point or line, have no area to fill.
        if (n <= 2)
            continue;
        EmitBandMaterial(band);
        glBegin(GL_POLYGON);
        for (int i = 0; i < n; ++i) {
            Normal(polygon[i]->n);
            Vertex(polygon[i]->p);
        }
        glEnd();
    }
}

// Chooses strip direction and order from the azimuth in degrees, so that the order of drawing
// turns with the view. Below 45 and above 135 it uses column strips, otherwise row strips; exactly
// 45 and 135 count as rows. The tests suit angles from -180 to 180: 350 would be handled like 180,
// not like -10.
void GlRenderer::DrawSurface() {
    const double a = dViewAzimuth;
    const bool banded = iBandedSurface != 0;
    if (std::abs(a) < 45)
        banded ? DrawBandedColumnStrips(0) : DrawSurfaceColumnStrips(0);
    else if (std::abs(a) > 135)
        banded ? DrawBandedColumnStrips(1) : DrawSurfaceColumnStrips(1);
    else if (a > 0)
        banded ? DrawBandedRowStrips(0) : DrawSurfaceRowStrips(0);
    else
        banded ? DrawBandedRowStrips(1) : DrawSurfaceRowStrips(1);
}

void GlRenderer::DrawSurfaceNormals() {
    DrawSurfaceNormals(dVerticalScale * 0.05 * 30);
}

// Lighting stays off, and blending and line smoothing stay on, after the return, even when there
// is no grid. Whatever is drawn next inherits these settings.
void GlRenderer::DrawSurfaceNormals(double length) {
    glLineWidth(1.0f);
    glDisable(GL_LIGHTING);
    glDisable(GL_LIGHT0);
    glColor3d(1.0, 0.0, 0.0);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glEnable(GL_BLEND);
    glEnable(GL_LINE_SMOOTH);
    glHint(GL_LINE_SMOOTH_HINT, GL_NICEST);
    if (!pGrid)
        return;
    const double s = dVerticalScale;
    glBegin(GL_LINES);
    for (int i = 0; i < nGridRows; ++i) {
        for (int j = 0; j < nGridCols; ++j) {
            if (pGrid[i][j] == kHole)
                continue;  // no surface there, and a line from infinity
            double nx, ny, nz;
            GridNormal(i, j, nx, ny, nz);
            const double x = dGridX0 + i * dGridDx, y = dGridY0 + j * dGridDy, z = pGrid[i][j] * s;
            glVertex3d(x, y, z);
            glVertex3d(x + length * nx, y + length * ny, z + length * nz);
        }
    }
    glEnd();
}

void GlRenderer::DrawSurfaceMesh() {
    if (!pGrid)
        return;
    const double s = dVerticalScale;
    // A hole breaks its line: joining the nodes either side would draw across ground without values.
    bool open = false;
    auto node = [&](int i, int j) {
        if (pGrid[i][j] == kHole) {
            if (open)
                glEnd();
            open = false;
            return;
        }
        if (!open)
            glBegin(GL_LINE_STRIP);
        open = true;
        glVertex3f(static_cast<float>(dGridX0 + i * dGridDx), static_cast<float>(dGridY0 + j * dGridDy),
                   static_cast<float>(pGrid[i][j] * s));
    };
    // Ends the line after each row or column, which would otherwise run on to the first node of
    // the next one.
    auto close = [&] {
        if (open)
            glEnd();
        open = false;
    };
    for (int i = 0; i < nGridRows; ++i) {
        for (int j = 0; j < nGridCols; ++j)
            node(i, j);
        close();
    }
    for (int j = 0; j < nGridCols; ++j) {
        for (int i = 0; i < nGridRows; ++i)
            node(i, j);
        close();
    }
}

void GlRenderer::DrawSurfaceBase(double h) {
    const double x0 = dGridX0, y0 = dGridY0;
    const double x1 = x0 + (nGridRows - 1) * dGridDx, y1 = y0 + (nGridCols - 1) * dGridDy;
    const double z = h * dVerticalScale;
    glBegin(GL_QUADS);
    glNormal3d(0, 0, 1);
    glVertex3d(x0, y0, z);
    glVertex3d(x0, y1, z);
    glVertex3d(x1, y1, z);
    glVertex3d(x1, y0, z);
    glEnd();
}

// The lowest byte is red, then green, then blue. Division by 512 halves the intensity, so 255
// becomes about 0.498. Bands from count upward keep their former colours, and entries beyond
// kMaxBands are ignored.
void GlRenderer::SetBandColors(const std::uint32_t* colors, int count) {
    for (int i = 0; i < std::min(count, kMaxBands); ++i) {
        fBandColor[i][0] = static_cast<float>((colors[i] & 0xFF) / 512.0);
        fBandColor[i][1] = static_cast<float>(((colors[i] >> 8) & 0xFF) / 512.0);
        fBandColor[i][2] = static_cast<float>(((colors[i] >> 16) & 0xFF) / 512.0);
        fBandColor[i][3] = static_cast<float>(dDefaultOpacity);
    }
}

// Makes five bands that are red, yellow, green, yellow and red from the bottom up. Limits 0 and 10
// with halfWidth 1 give thresholds 0, 4, 6, 10. halfWidth must lie between 0 and half the distance
// from low to high, or the thresholds no longer ascend as BandOf requires.
void GlRenderer::SetToleranceBands(double low, double high, double halfWidth) {
    static constexpr std::uint32_t kColors[5] = {0x0000FF, 0x00FFFF, 0x00FF00, 0x00FFFF, 0x0000FF};
    nBandThresholds = 4;
    SetBandColors(kColors, 5);
    const double middle = (low + high) / 2;
    dBandThreshold[0] = low;
    dBandThreshold[1] = middle - halfWidth;
    dBandThreshold[2] = middle + halfWidth;
    dBandThreshold[3] = high;
}

void GlRenderer::GridSamples(const std::vector<Point3D>& samples) {
    const int n = static_cast<int>(samples.size());
    if (n < 2)
        return;
    double x0 = samples[0].x, y0 = samples[0].y, x1 = x0, y1 = y0;
    for (const Point3D& p : samples) {
        x0 = std::min(x0, p.x), x1 = std::max(x1, p.x);
        y0 = std::min(y0, p.y), y1 = std::max(y1, p.y);
    }
    const double X = x1 - x0, Y = y1 - y0, E = std::max(X, Y);
    if (!(E > 0.0))
        return;  // every sample at one plan position: no grid step; the former grid stays
    // The longer side gets 63 steps, hence 64 nodes, and the shorter one as many as fit, but at
    // least 2. Extents 63 and 20.5 give 64 by 21 nodes; the shorter step is then stretched to
    // 1.025 so that the last node falls on the edge.
    const double h = E / 63;
    // A small allowance keeps a side of exactly 63 steps from losing its last node to rounding.
    const int rows = static_cast<int>(std::max(2.0, X / h + 1 + 1e-9));
    const int cols = static_cast<int>(std::max(2.0, Y / h + 1 + 1e-9));
    nGridRows = rows, nGridCols = cols;
    dGridX0 = x0, dGridY0 = y0;
    dGridDx = X / (rows - 1), dGridDy = Y / (cols - 1);

    // Gaussian weights whose width follows the samples' extent, so that they stay representable
    // whatever the units and the spread of the samples.
    const double A = dSmoothExponent > 0.0 ? dSmoothExponent : 10.4;
    const double k = E * E / A, R2 = E * E * (dCutoffFactor + 0.1);
    // This is the Gaussian's value at the cutoff radius. Subtracting it lets a weight sink to 0
    // there; without it the surface would jump wherever a sample drops out of reach.
    const double floor = std::exp(-R2 / k);
    auto weight = [&](double px, double py, const Point3D& q) {
        const double d2 = (px - q.x) * (px - q.x) + (py - q.y) * (py - q.y);
        return d2 <= R2 ? std::exp(-d2 / k) - floor : 0.0;
    };

    // Both early returns lie above the first change to the grid members, so a refused sample set
    // leaves the former grid whole.
    FreeRealArray2D(pGrid);
    pGrid = NewRealArray2D(rows, cols);

    std::vector<double> c(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i)
        c[i] = samples[i].z;
    // The longer side has 64 nodes, so the n by n system is solved for 63 samples at most; larger
    // sets keep the plain weighted average, which smooths.
    if (n < std::max(rows, cols)) {
        // Corrected values c with M c = v: the weighted average then passes through every sample.
        CMatrix M(n, n);
        CVector r(n);
        for (int i = 0; i < n; ++i) {
            double sum = 0.0, weighted = 0.0;
            for (int j = 0; j < n; ++j) {
                M.entry[i][j] = weight(samples[i].x, samples[i].y, samples[j]);
                sum += M.entry[i][j];
                weighted += M.entry[i][j] * samples[j].z;
            }
            for (int j = 0; j < n; ++j)
                M.entry[i][j] /= sum;
            // The right-hand side is what the plain average misses at each sample. Solving M d = v
            // - M v and adding d to v gives M c = v.
            r.entry[i] = samples[i].z - weighted / sum;
        }
        // Two samples at one position produce equal rows and so a singular matrix. If the solution
        // fails, c keeps the raw values and the surface only approximates the samples.
        if (M.Factor() && M.zerorows.empty() && M.Substitute(r))
            for (int i = 0; i < n; ++i)
                c[i] = samples[i].z + r.entry[i];
    }
    for (int i = 0; i < rows; ++i) {
        for (int j = 0; j < cols; ++j) {
            const double px = x0 + i * dGridDx, py = y0 + j * dGridDy;
            double sum = 0.0, weighted = 0.0;
            for (int m = 0; m < n; ++m) {
                const double w = weight(px, py, samples[m]);
                sum += w;
                weighted += w * c[m];
            }
            // A node that no sample reaches has no value: a hole, not 0/0.
            pGrid[i][j] = sum > 0.0 ? weighted / sum : kHole;
        }
    }
}

// Skips the costly gridding when both weight settings, the count and the values equal those of the
// last call; the positions take no part in the comparison. If the two lists differ in length, the
// surplus entries are not gridded.
void GlRenderer::SetSurfaceSamples(const std::vector<SamplePosition>& positions,
                                   const std::vector<double>& values) {
    const std::size_t n = std::min(positions.size(), values.size());
    if (dSmoothExponent == dLastSmoothExponent && dCutoffFactor == dLastCutoffFactor &&
        n == vSampleValues.size() &&
        std::equal(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(n), vSampleValues.begin()))
        return;
    vSampleValues = values;
    dLastSmoothExponent = dSmoothExponent;
    dLastCutoffFactor = dCutoffFactor;
    std::vector<Point3D> samples(n);
    for (std::size_t i = 0; i < n; ++i)
        samples[i] = Point3D(positions[i].x, positions[i].y, values[i]);
    GridSamples(samples);
}
