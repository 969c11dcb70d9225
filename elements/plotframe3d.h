#pragma once

#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "geometry/point3d.h"
#include "solver/voltagegrid.h"

struct GlDrawContext;
struct PlotFrameSurface;

/// Where a plot frame's map lies in the plan: a rectangle turned about its centre, or a polygon.
struct PlotFrameOutline {
    /// Degrees about the vertical through `centre` (the rectangular frame).
    double turn = 0.0;
    Point3D centre;
    /// The polygonal frame's vertices; empty for a rectangle.
    std::vector<Point3D> polygon;
    /// The polygonal frame's own colour range (low, high volts) for the bands, else the model's.
    std::optional<std::pair<double, double>> ownRange;
};

/// A plot frame's map in the 3-D view, for both frame kinds. Pass 1 raises the map to a surface of
/// height proportional to its values (the shown maximum, which all frames share, stands
/// frame extent x plot scale high), in three colour bands when the model asks for them; pass 2
/// lays the plane of the permissible voltage over the frame. The frame keeps one of these for the
/// values it shows, which change only with the map, the time-domain mode and the phase.
class PlotFrame3D {
public:
    void Draw(GlDrawContext& context, const std::shared_ptr<const VoltageGrid>& grid, double shownMax,
              const PlotFrameOutline& outline);
    /// The surface's normals as red lines, 0.05 x the shown maximum's height long.
    void DrawNormals(GlDrawContext& context, const std::shared_ptr<const VoltageGrid>& grid, double shownMax,
                     const PlotFrameOutline& outline);
    /// What the surface shows of `grid`: the magnitudes, or in the time domain the real parts of
    /// the phasors turned by the context's phase angle (their sizes for the step voltage, which
    /// has no sign). +infinity stays where the map has no value.
    const std::vector<double>& DisplayValues(const GlDrawContext& context,
                                             const std::shared_ptr<const VoltageGrid>& grid);
    /// Metres of height per volt.
    static double HeightScale(const GlDrawContext& context, double shownMax);

private:
    PlotFrameSurface Surface(const GlDrawContext& context, const std::shared_ptr<const VoltageGrid>& grid,
                             double shownMax, const PlotFrameOutline& outline);

    /// What the values were made from; refilled when any of these changes.
    std::weak_ptr<const VoltageGrid> m_source;
    bool m_timeDomain = false;
    double m_phase = 0.0;
    std::vector<double> m_values;
};
