/*
 * Shows a voltage grid in the 3-D view as a raised surface, a flat plane at the permissible
 * voltage, or the surface's normals. Draw lays the plane in pass 2 and raises the surface
 * otherwise. Surface and normals share one layout built by Surface, with values from DisplayValues
 * and heights from HeightScale, so they agree. That layout points into the values kept by
 * PlotFrame3D, so it must be used before DisplayValues is called for another map, mode or phase.
 */
#include "elements/plotframe3d.h"

#include <algorithm>
#include <cmath>

#include "render/gldrawcontext.h"
#include "render/plotframesurface.h"

namespace {

/// Band colour from a COLORREF: bytes / 256, translucent by the view's opacity.
void BandColor(std::uint32_t c, double opacity, float (&rgba)[4]) {
    // The lowest byte is red, then green, then blue. Dividing by 256 makes a full byte 0.996, just
    // short of 1.
    rgba[0] = static_cast<float>((c & 0xFF) / 256.0);
    rgba[1] = static_cast<float>(((c >> 8) & 0xFF) / 256.0);
    rgba[2] = static_cast<float>(((c >> 16) & 0xFF) / 256.0);
    rgba[3] = static_cast<float>(opacity);
}

/// The layout of a surface over the grid's nodes, turned as the frame is, showing `values`.
PlotFrameSurface SurfaceOverGrid(const VoltageGrid& grid, const double* values,
                                 const PlotFrameOutline& outline) {
    PlotFrameSurface s;
    // The pointer is borrowed: the array must outlive the drawing call and hold nx * ny values.
    s.values = values;
    s.nx = grid.nx;
    s.ny = grid.ny;
    s.x0 = grid.xmin;
    s.y0 = grid.ymin;
    s.sx = grid.dx;
    s.sy = grid.dy;
    s.centre = outline.centre;
    s.turn = outline.turn;
    return s;
}

}  // namespace

// The negated test also catches a maximum that is not a number. With an extent of 100, a plot
// scale of 0.2 and a maximum of 500 V the result is 0.04, so 500 V stands 20 high.
double PlotFrame3D::HeightScale(const GlDrawContext& context, double shownMax) {
    // A map that is zero everywhere stays flat.
    if (!(shownMax > 0.0) || std::isinf(shownMax))
        return 0.0;
    return context.dFrameExtent * context.dPlotScale / shownMax;
}

const std::vector<double>& PlotFrame3D::DisplayValues(const GlDrawContext& context,
                                                      const std::shared_ptr<const VoltageGrid>& grid) {
    const bool timeDomain = context.iTimeDomain != 0;
    const double phase = context.dOffset;
    // The grid's identity, not its address: a new map may take the place of a freed one.
    if (m_source.lock() == grid && m_timeDomain == timeDomain && (!timeDomain || m_phase == phase))
        return m_values;
    m_source = grid;
    m_timeDomain = timeDomain;
    // The phase counts in the comparison above for the time domain alone, so turning it does not
    // refill plain magnitudes.
    m_phase = phase;
    if (!timeDomain) {
        m_values = grid->magnitude;
        return m_values;
    }
    const double c = std::cos(phase), s = std::sin(phase);
    const bool absolute = grid->quantity == kStepVoltage;
    m_values.resize(grid->magnitude.size());
    for (std::size_t k = 0; k < m_values.size(); ++k) {
        if (std::isinf(grid->magnitude[k])) {
            m_values[k] = grid->magnitude[k];
            continue;
        }
        // This is the real part of the phasor times e^(j phase): 3 + 4j at 90 degrees gives -4.
        const double v = grid->phasor[k].real() * c - grid->phasor[k].imag() * s;
        m_values[k] = absolute ? std::fabs(v) : v;
    }
    return m_values;
}

PlotFrameSurface PlotFrame3D::Surface(const GlDrawContext& context,
                                      const std::shared_ptr<const VoltageGrid>& grid, double shownMax,
                                      const PlotFrameOutline& outline) {
    PlotFrameSurface s = SurfaceOverGrid(*grid, DisplayValues(context, grid).data(), outline);
    s.heightScale = HeightScale(context, shownMax);
    s.banded = context.iSurfaceBands != 0;
    for (int k = 0; k < 3; ++k)
        BandColor(context.surfaceColors[k], context.dOpacity, s.bandColors[k]);
    const auto [low, high] =
        outline.ownRange.value_or(std::pair{context.dSurfaceVoltages[0], context.dSurfaceVoltages[1]});
    // The limits become heights by the same factor as the surface, so a band changes colour
    // exactly at its voltage.
    s.upper = s.heightScale * high;
    // Limits in the wrong order leave the middle band empty.
    s.lower = std::min(s.heightScale * low, s.upper);
    return s;
}

void PlotFrame3D::Draw(GlDrawContext& context, const std::shared_ptr<const VoltageGrid>& grid,
                       double shownMax, const PlotFrameOutline& outline) {
    if (!grid || grid->nx < 2 || grid->ny < 2 || context.pRenderer == nullptr)
        return;
    if (context.iPass == 2) {
        // The quantity is held to 0..4 because it indexes the permissible voltages.
        const int quantity = std::clamp(grid->quantity, 0, 4);
        const double z =
            HeightScale(context, shownMax) * context.dPermissibleVoltage[quantity] * context.dScale1;
        // The plane takes its position and size from the grid and needs no display values, so the
        // kept ones stay as they are.
        if (outline.polygon.empty())
            DrawPlotFramePlane(SurfaceOverGrid(*grid, grid->magnitude.data(), outline), z);
        else
            DrawPlotFramePolygon(outline.polygon, z, context.pTess);
        return;
    }
    DrawPlotFrameSurface(*context.pRenderer, Surface(context, grid, shownMax, outline), context.dSpinAngle,
                         context.iWireFrame != 0);
}

void PlotFrame3D::DrawNormals(GlDrawContext& context, const std::shared_ptr<const VoltageGrid>& grid,
                              double shownMax, const PlotFrameOutline& outline) {
    if (!grid || grid->nx < 2 || grid->ny < 2 || context.pRenderer == nullptr)
        return;
    const PlotFrameSurface surface = Surface(context, grid, shownMax, outline);
    DrawPlotFrameNormals(*context.pRenderer, surface, 0.05 * shownMax * surface.heightScale);
}
