#pragma once

#include <vector>

#include "geometry/point3d.h"

class GlRenderer;
struct GLUtesselator;

/// A plot frame's voltage map as the 3-D view shows it: a grid of values over the frame's plan,
/// raised to heights proportional to them. The renderer's surface members draw it; the grid stays
/// the caller's.
struct PlotFrameSurface {
    /// nx x ny values, node (i, j) at [i * ny + j]; +infinity where the map has none.
    const double* values = nullptr;
    int nx = 0;
    int ny = 0;
    /// Node (i, j) lies at (x0 + i sx, y0 + j sy, heightScale x value).
    double x0 = 0.0, y0 = 0.0, sx = 0.0, sy = 0.0;
    double heightScale = 0.0;
    /// The grid turned by `turn` degrees about the vertical through `centre` (a turned rectangle).
    Point3D centre;
    double turn = 0.0;
    /// Three colour bands: heights below `lower`, below `upper`, and the rest, in these colours
    /// (red, green, blue, alpha). Without bands the surface takes the current material.
    bool banded = false;
    float bandColors[3][4] = {};
    double lower = 0.0, upper = 0.0;
};

/// The surface in quad strips ordered from the front to the back of the 3-D view spun by `spin`
/// degrees (and tilted towards -y), so that a translucent surface hides its own farther folds as a
/// solid would and only what was drawn before shows through; or as the wire mesh in the current
/// colour.
void DrawPlotFrameSurface(GlRenderer& renderer, const PlotFrameSurface& surface, double spin, bool wireFrame);
/// The surface's node normals as red lines of `length` metres; leaves lighting off.
void DrawPlotFrameNormals(GlRenderer& renderer, const PlotFrameSurface& surface, double length);
/// The flat rectangle under the surface's grid (turned as the surface is) at height z, normal up.
void DrawPlotFramePlane(const PlotFrameSurface& surface, double z);
/// A flat plan polygon at height z, normal up, tessellated by `tess` (whose vertex callback takes
/// three doubles); nothing without a tessellator or with fewer than three vertices.
void DrawPlotFramePolygon(const std::vector<Point3D>& polygon, double z, GLUtesselator* tess);
