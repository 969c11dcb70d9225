#pragma once

#include <complex>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "geometry/point3d.h"
#include "solver/soillayer.h"

/// A flat rectangle in the soil through which the earth current of a grounding system is measured:
/// vertical (standing on the plan line from corner 1 to corner 2, from the depth z of corner 1 to
/// that of corner 2) or horizontal (at the depth of corner 1 over the plan rectangle of the
/// corners). Metres, z negative below the surface.
struct EarthCurrentFrame {
    Point3D corner1, corner2;
    bool horizontal = false;
    int cells = 16;                 ///< cells along the longer side
    double sampleSpacing = 0.6096;  ///< distance of the two potentials of a cell, metres
};

/// The complex current (A) through the frame in the direction of unit(u x v) (u from corner 1
/// along x, v along the frame's other side): for every cell the potential difference across
/// `sampleSpacing` along the normal, divided by it and by the resistivity of the frame's layer,
/// times the cell area. Nothing, with the reason, when the frame crosses a layer boundary, has no
/// cells or `earth` gives no value (a stop).
std::optional<std::complex<double>> FrameEarthCurrent(
    const std::function<bool(const Point3D&, std::complex<double>&)>& earth, const EarthCurrentFrame& frame,
    const std::vector<SoilLayer>& layers, std::string* failure);

/// The layer that holds depth -z (z <= 0): the first whose bottom lies strictly below it.
int SoilLayerAt(const std::vector<SoilLayer>& layers, double z);
