#include "tools/lbe-generate/strandgeometry.h"

#include <cmath>
#include <vector>

namespace lbegen {

namespace {
constexpr double kPi = 3.141592653589793;
}

double AwgDiameterInches(int gauge) {
    return 0.005 * std::pow(92.0, (36.0 - gauge) / 39.0);
}

int ConcentricLayers(int strands) {
    for (int k = 0; 1 + 3 * k * (k + 1) <= strands; ++k)
        if (1 + 3 * k * (k + 1) == strands)
            return k;
    return -1;
}

double StrandedDiameter(int strands, double wireDiameter) {
    return (2 * ConcentricLayers(strands) + 1) * wireDiameter;
}

double StrandedGmr(int strands, double wireDiameter) {
    const int layers = ConcentricLayers(strands);
    if (layers < 0)
        return 0.0;
    // Ideal layers of 6j wires at radius j wire diameters around the centre wire.
    std::vector<WireLayer> wires{{1, 0.0}};
    for (int j = 1; j <= layers; ++j)
        wires.push_back({6 * j, j * wireDiameter});
    return LayeredGmr(wires, wireDiameter);
}

double LayeredGmr(const std::vector<WireLayer>& layers, double wireDiameter) {
    struct P {
        double x, y;
    };
    std::vector<P> wires;
    for (const WireLayer& layer : layers)
        for (int m = 0; m < layer.count; ++m) {
            const double angle = 2.0 * kPi * m / layer.count;
            wires.push_back({layer.pitchRadius * std::cos(angle), layer.pitchRadius * std::sin(angle)});
        }
    const double self = std::log(SolidGmr(wireDiameter / 2.0));
    double sum = 0.0;
    for (std::size_t a = 0; a < wires.size(); ++a)
        for (std::size_t b = 0; b < wires.size(); ++b)
            sum += a == b ? self : std::log(std::hypot(wires[a].x - wires[b].x, wires[a].y - wires[b].y));
    const double n = static_cast<double>(wires.size());
    return std::exp(sum / (n * n));
}

double SolidGmr(double radius) {
    return radius * std::exp(-0.25);
}

double TubeGmr(double outerRadius, double innerRadius) {
    const double ro2 = outerRadius * outerRadius, ri2 = innerRadius * innerRadius;
    const double d = ro2 - ri2;
    const double logGmr = std::log(outerRadius) - ri2 * ri2 * std::log(outerRadius / innerRadius) / (d * d) +
                          (3.0 * ri2 - ro2) / (4.0 * d);
    return std::exp(logGmr);
}

}  // namespace lbegen
