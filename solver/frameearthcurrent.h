#pragma once

#include <atomic>
#include <complex>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "geometry/point3d.h"
#include "solver/soillayer.h"

class GroundSolution;

/// A flat rectangle in the soil through which the earth current of a grounding system is measured:
/// vertical (standing on the plan line from corner 1 to corner 2, from the depth z of corner 1 to
/// that of corner 2) or horizontal (at the depth of corner 1 over the plan rectangle of the
/// corners). Metres, z negative below the surface.
struct EarthCurrentFrame {
    Point3D corner1, corner2;
    bool horizontal = false;
    int cells = 16;                 ///< cells along the longer side; 0 one cell, below 0 none
    double sampleSpacing = 0.6096;  ///< distance of the two potentials of a cell, metres
};

/// The two points of one cell whose potentials give the field across it: b = a + the normal step.
struct FrameSamplePair {
    Point3D a, b;
};

/// An earth potential at a point; false when none is given (a stop).
using EarthPotentialAt = std::function<bool(const Point3D&, std::complex<double>&)>;

/// The complex current (A) through the frame in the direction of unit(u x v) (u from corner 1
/// along x, v along the frame's other side): for every cell the potential difference across
/// `sampleSpacing` along the normal, divided by it and by the resistivity of the frame's layer,
/// times the cell area. Nothing, with the reason, when the frame crosses a layer boundary, has no
/// cells or `earth` gives no value (a stop). `samples`, when given, receives the pairs sampled, in
/// the order of the cells (along u outside, along v inside).
std::optional<std::complex<double>> FrameEarthCurrent(const EarthPotentialAt& earth,
                                                      const EarthCurrentFrame& frame,
                                                      const std::vector<SoilLayer>& layers,
                                                      std::string* failure,
                                                      std::vector<FrameSamplePair>* samples = nullptr);

/// The layer that holds depth -z (z <= 0): the first whose bottom lies strictly below it.
int SoilLayerAt(const std::vector<SoilLayer>& layers, double z);

/// The area (m2) the mean current density of a frame is taken over: the product of the side
/// lengths of a vertical frame; (x2 - x1)(y2 - y1), signed like the frame's normal, of a
/// horizontal one.
double EarthCurrentFrameArea(const EarthCurrentFrame& frame);

/// What the earth current of a frame element is computed from, taken on the user-interface thread.
struct FrameCurrentRequest {
    EarthCurrentFrame frame;
    std::vector<SoilLayer> layers;
    bool density = false;      ///< the mean current density over the frame's area (A/m2)
    bool keepSamples = false;  ///< keep the sample pairs for drawing
};

/// One computation of a frame's earth current, published whole: the current (A) or density
/// (A/m2), or nothing with the reason.
struct FrameCurrentResult {
    std::optional<std::complex<double>> current;
    std::string failure;
    std::vector<FrameSamplePair> samples;  ///< when asked for and computed
    /// The revision of the solution the current was computed from (GroundSolution::revision).
    std::uint64_t solutionRevision = 0;
};

/// The frame's current from `earth`. A density of a frame without area is not computed.
FrameCurrentResult ComputeFrameCurrent(const EarthPotentialAt& earth, const FrameCurrentRequest& request);

/// The earth potentials of a solution; no value once `stop` (when given) is non-zero.
EarthPotentialAt SolvedEarthPotential(const GroundSolution& solution, const std::atomic<int>* stop);
