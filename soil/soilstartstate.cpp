/*
 * Derives first estimates of layer resistivities, and the value ranges around them, by plain
 * arithmetic on a list of measurements. The weighted halves and the three-layer shape go by index
 * alone, so they depend on the order of the vector, while the two range functions accept any
 * order. Two fields feed the results: dSoilMeasRho the weighted means and the measured range,
 * dRawRho the three-layer start and the raw range.
 */
#include "soil/soilstartstate.h"

#include <algorithm>

void HalfWeightedResistivities(const std::vector<CSoilMeasurement>& valid, double& top, double& bottom) {
    const int n = static_cast<int>(valid.size());
    const int h = n / 2;
    double sumTop = 0.0, sumBottom = 0.0, sumWeights = 0.0;
    for (int i = 0; i < h; ++i) {
        // For n = 5, h is 2 and the weights are 4 and 1: top = (4·rho0 + rho1) / 5, bottom =
        // (4·rho4 + rho3) / 5. The middle measurement of an odd count enters neither half.
        const double w = static_cast<double>(h - i) * (h - i);
        sumTop += w * valid[static_cast<std::size_t>(i)].dSoilMeasRho;
        sumBottom += w * valid[static_cast<std::size_t>(n - 1 - i)].dSoilMeasRho;
        sumWeights += w;
    }
    // With fewer than two measurements h is 0 and no weight is summed, so both results become 0
    // instead of 0 / 0.
    top = sumWeights > 0.0 ? sumTop / sumWeights : 0.0;
    bottom = sumWeights > 0.0 ? sumBottom / sumWeights : 0.0;
}

void MeasuredResistivityRange(const std::vector<CSoilMeasurement>& valid, double& smallest, double& largest) {
    smallest = largest = valid.front().dSoilMeasRho;
    for (const CSoilMeasurement& m : valid) {
        smallest = std::min(smallest, m.dSoilMeasRho);
        largest = std::max(largest, m.dSoilMeasRho);
    }
}

void RawResistivityRange(const std::vector<CSoilMeasurement>& valid, double& smallest, double& largest) {
    smallest = largest = 0.0;
    // On an empty vector minmax_element returns end iterators, which must not be dereferenced.
    if (valid.empty())
        return;
    const auto [low, high] = std::minmax_element(
        valid.begin(), valid.end(), [](const auto& a, const auto& b) { return a.dRawRho < b.dRawRho; });
    smallest = low->dRawRho;
    largest = high->dRawRho;
}

std::vector<SoilLayer> ThreeLayerStart(const std::vector<CSoilMeasurement>& valid,
                                       const std::function<double(const CSoilMeasurement&)>& depthOf,
                                       double monotoneThickness) {
    const int n = static_cast<int>(valid.size());
    auto rho = [&valid](int i) { return valid[static_cast<std::size_t>(i)].dRawRho; };
    // The first smallest and the first largest value.
    int iMin = 0, iMax = 0;
    for (int i = 1; i < n; ++i) {
        if (rho(i) < rho(iMin))
            iMin = i;
        if (rho(i) > rho(iMax))
            iMax = i;
    }
    // Largest or smallest raw value over the half-open range from..to. The first value is taken
    // unconditionally, so the initial 0.0 never competes with real ones.
    auto extreme = [&](int from, int to, bool largest) {
        double value = 0.0;
        for (int i = from; i < to; ++i)
            if (i == from || (largest ? rho(i) > value : rho(i) < value))
                value = rho(i);
        return value;
    };
    // An extreme counts as inside only at an index above q and below n - 3. For n = 10, q is 3 and
    // indices 4 to 6 qualify; below n = 7 none can, so the last branch is taken. The minimum is
    // tested first and wins when both qualify.
    const int q = n / 8 + 2;
    double rho1 = 0.0, rho2 = 0.0, rho3 = 0.0, h = 0.0;
    if (q < iMin && iMin < n - 3) {
        rho1 = extreme(0, iMin, true);
        rho3 = extreme(iMin, n, true);
        rho2 = 0.75 * rho(iMin);
        h = depthOf(valid[static_cast<std::size_t>(iMin)]) / 3.0;
    } else if (q < iMax && iMax < n - 3) {
        rho1 = extreme(0, iMax, false);
        rho3 = extreme(iMax, n, false);
        rho2 = 1.5 * rho(iMax);
        h = depthOf(valid[static_cast<std::size_t>(iMax)]) / 3.0;
    } else {
        // The order of the two extremes gives the direction of the curve. Equal values leave both
        // indices at 0 and make three equal layers. At least one measurement is needed here, since
        // rho(0) is read.
        const bool decreasing = iMax < iMin;
        rho1 = decreasing ? rho(iMax) : rho(iMin);
        rho3 = decreasing ? rho(iMin) : rho(iMax);
        rho2 = (rho1 + rho3) / 2.0;
        h = monotoneThickness;
    }
    return {{h, rho1, 10.0}, {h, rho2, 10.0}, {0.0, rho3, 10.0}};
}
