#pragma once

#include <vector>

// Geometry of round conductors from their construction: wire gauges, concentric-lay stranding and
// the geometric mean radius of solid, stranded and tubular conductors.

namespace lbegen {

/// Diameter in inches of an American Wire Gauge number (0 for 1/0, -1 for 2/0, ... -3 for 4/0):
/// 0.005 * 92^((36 - n) / 39).
double AwgDiameterInches(int gauge);

/// Number of layers k around the centre wire of a concentric-lay strand of n = 1 + 3k(k+1) wires;
/// -1 when n is not such a count.
int ConcentricLayers(int strands);

/// Overall diameter of a concentric-lay strand: (2k + 1) wire diameters.
double StrandedDiameter(int strands, double wireDiameter);

/// Geometric mean radius of a concentric-lay strand of equal wires, in the unit of the wire
/// diameter: the n^2-th root of the product of all wire-to-wire distances, with e^{-1/4} times the
/// wire radius for a wire with itself (wires in ideal layers of 6j at radius j wire diameters).
double StrandedGmr(int strands, double wireDiameter);

/// A layer of equal round wires whose centres lie evenly spaced on a circle.
struct WireLayer {
    int count;
    double pitchRadius;  // radius of the circle of wire centres; 0 with count 1 for a centre wire
};

/// Geometric mean radius of equal wires in layers, all carrying the same current: the n^2-th root
/// of the product of all wire-to-wire centre distances, with e^{-1/4} times the wire radius for a
/// wire with itself. The unit is that of the radii.
double LayeredGmr(const std::vector<WireLayer>& layers, double wireDiameter);

/// Geometric mean radius of a solid round wire: r e^{-1/4}.
double SolidGmr(double radius);

/// Geometric mean radius of a tube of outer and inner radius.
double TubeGmr(double outerRadius, double innerRadius);

}  // namespace lbegen
