/*
 * Turns a stroke's crest current into a striking distance by one of seven formulas, and a distance
 * back into a crest current. The same index picks the formula, its inverse, the name and the
 * height rule, so a model must keep its number in all four functions. Apart from these, a table
 * lookup finds its interval by bisection and interpolates within it. Nothing here keeps state
 * between calls.
 */
#include "ground/lsamodels.h"

#include <array>
#include <cmath>
#include <cstddef>

namespace lsa {

namespace {

constexpr std::array<const char*, kModelCount> kNames = {
    "Brown and Whitehead", "IEEE (1985)", "Eriksson", "Darveniza", "Love", "Suzuki, et al", "Rizk"};

// Darveniza's distance is no power law and has no closed inverse; the published approximation is
// used as it stands (10 kA gives 43.1 m, which maps back to about 12 kA).
double DarvenizaCrest(double distance) {
    // At distance 0 the root is 10.9 and cancels c, so the crest comes out as 0.
    const double c = distance / 4.0 - 10.9;
    return c + std::sqrt(c * c + 3.4 * distance);
}

}  // namespace

double StrikingDistance(int model, double crest, double height) {
    switch (model) {
        case 0:
            return 7.1 * std::pow(crest, 0.75);
        case 1:
            return 8.0 * std::pow(crest, 0.65);
        case 2:
            return 0.84 * std::pow(height, 0.6) * std::pow(crest, 0.74);
        case 3:
            return 2.0 * crest + 30.0 * (1.0 - std::exp(-crest / 6.8));
        case 4:
            return 10.0 * std::pow(crest, 0.65);
        case 5:
            return 3.3 * std::pow(crest, 0.78);
        case 6:
            return 1.57 * std::pow(height, 0.45) * std::pow(crest, 0.69);
        default:
            return 0.0;
    }
}

// Each power is the reciprocal of the forward one, such as 1 / 0.75 = 1.3333333, so a change to a
// forward formula needs the same change here. Models 2 and 6 divide by the height factor and need
// a height above zero.
double CrestForDistance(int model, double distance, double height) {
    switch (model) {
        case 0:
            return std::pow(distance / 7.1, 1.3333333);
        case 1:
            return std::pow(distance / 8.0, 1.5384615);
        case 2:
            return std::pow(distance / (0.84 * std::pow(height, 0.6)), 1.3513514);
        case 3:
            return DarvenizaCrest(distance);
        case 4:
            return std::pow(distance / 10.0, 1.5384615);
        case 5:
            return std::pow(distance / 3.3, 1.2820513);
        case 6:
            return std::pow(distance / (1.57 * std::pow(height, 0.45)), 1.4492754);
        default:
            return 0.0;
    }
}

const char* ModelName(int model) {
    return model >= 0 && model < kModelCount ? kNames[static_cast<std::size_t>(model)] : nullptr;
}

bool ModelUsesHeight(int model) {
    return model == 2 || model == 6;
}

}  // namespace lsa

double InterpolateTable(double x, const std::vector<double>& xs, const std::vector<double>& ys) {
    const std::size_t n = xs.size() < ys.size() ? xs.size() : ys.size();
    if (n == 0)
        return 0.0;
    if (n == 1)
        return ys[0];
    const bool ascending = xs[n - 1] >= xs[0];
    if (ascending ? x < xs[0] : x > xs[0])
        return ys[0];
    if (ascending ? x > xs[n - 1] : x < xs[n - 1])
        return ys[n - 1];
    // Bisection keeps x between xs[lo] and xs[hi]. For xs 10, 5, 0 and x = 4 it ends at 5 and 0,
    // and the result lies one fifth of the way from ys[1] to ys[2].
    std::size_t lo = 0;
    std::size_t hi = n - 1;
    while (lo + 1 < hi) {
        const std::size_t mid = (lo + hi) / 2;
        if (ascending ? x < xs[mid] : x > xs[mid])
            hi = mid;
        else
            lo = mid;
    }
    // Equal ends, as when x matches the last two entries of a table, would make the divisor below
    // zero.
    if (xs[hi] == xs[lo])
        return (ys[lo] + ys[hi]) / 2.0;
    return ys[lo] + (ys[hi] - ys[lo]) * (x - xs[lo]) / (xs[hi] - xs[lo]);
}
