#include "solver/soillayer.h"

#include <algorithm>

#include "common/cformat.h"

namespace {

// The range the layered-soil formulas are valid for.
constexpr double kMinResistivity = 0.01;
constexpr double kMaxResistivity = 1000000.0;
constexpr double kMaxResistivityRatio = 1000.0;
constexpr double kMinThickness = 0.1;
constexpr double kMaxThickness = 1000.0;
constexpr double kMaxThicknessRatio = 1000.0;

int Refuse(std::string* text, const std::string& heading, const std::string& detail1,
           const std::string& detail2) {
    if (text != nullptr)
        *text = heading + detail1 + detail2;
    return 0;
}

}  // namespace

bool SameSoilLayers(const std::vector<SoilLayer>& a, const std::vector<SoilLayer>& b) {
    return std::ranges::equal(a, b, [](const SoilLayer& x, const SoilLayer& y) {
        return x.dThickness == y.dThickness && x.dResistivity == y.dResistivity &&
               x.dPermittivity == y.dPermittivity;
    });
}

int CheckSoilLayerLimits(const std::vector<SoilLayer>& layers, std::string* text) {
    using common::CFormat;
    if (layers.empty())
        return 1;
    auto [minRho, maxRho] = std::minmax_element(
        layers.begin(), layers.end(),
        [](const SoilLayer& a, const SoilLayer& b) { return a.dResistivity < b.dResistivity; });
    const double smallest = minRho->dResistivity;
    const double largest = maxRho->dResistivity;
    if (smallest < kMinResistivity)
        return Refuse(text, "Soil Resistivity Value Below Minimum Permissible Value\r\n\r\n",
                      CFormat("  -  Specified Value: %.3f Ohm-Meters\r\n", smallest),
                      CFormat("  -  Minimum Permissible Value: %.5f Ohm-Meters\r\n", kMinResistivity));
    if (largest > kMaxResistivity)
        return Refuse(text, "Soil Resistivity Value Above Maximum Permissible Value\r\n\r\n",
                      CFormat("  -  Specified Value: %.1f Ohm-Meters\r\n", largest),
                      CFormat("  -  Maximum Permissible Value: %.1f Ohm-Meters\r\n", kMaxResistivity));
    if (largest / smallest > kMaxResistivityRatio)
        return Refuse(text, "Ratio of soil resistivities is too large\r\n\r\n",
                      CFormat("  -  Maximum/Minimum of Specified Values: %.1f \r\n", largest / smallest),
                      CFormat("  -  Maximum Permissible Ratio: %.1f \r\n", kMaxResistivityRatio));
    if (layers.size() < 2)
        return 1;

    // The bottom layer is infinitely deep: only the layers above it have a thickness to check.
    auto [thinnest, thickest] = std::minmax_element(
        layers.begin(), layers.end() - 1,
        [](const SoilLayer& a, const SoilLayer& b) { return a.dThickness < b.dThickness; });
    const double smallestH = thinnest->dThickness;
    const double largestH = thickest->dThickness;
    if (smallestH < kMinThickness)
        return Refuse(text, "Soil Layer Height Below Minimum Permissible Value\r\n\r\n",
                      CFormat("  -  Specified Value: %.3f Meters\r\n", smallestH),
                      CFormat("  -  Minimum Permissible Value: %.5f Meters\r\n", kMinThickness));
    if (largestH > kMaxThickness)
        return Refuse(text, "Soil Layer Height Above Maximum Permissible Value\r\n\r\n",
                      CFormat("  -  Specified Value: %.1f Meters\r\n", largestH),
                      CFormat("  -  Maximum Permissible Value: %.1f Meters\r\n", kMaxThickness));
    if (largestH / smallestH > kMaxThicknessRatio)
        return Refuse(text, "Ratio of layer heights is too large\r\n\r\n",
                      CFormat("  -  Maximum/Minimum of Specified Values: %.1f \r\n", largestH / smallestH),
                      CFormat("  -  Maximum Permissible Height Ratio: %.1f \r\n", kMaxThicknessRatio));
    return 1;
}
