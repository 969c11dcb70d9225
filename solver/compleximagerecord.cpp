// Set-up and sampling of the complex-image record of one source/observation layer pair.

#include "solver/compleximagerecord.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

namespace {

/// Component types by case: cases 0 and 2 have all four, cases 1 and 3 the two that reach the
/// bottom layer from above, case 4 the two excited at the top of the bottom source layer, case 5 one.
constexpr int kComponentTypes[6][ComplexImageRecord::kMaxComponents] = {
    {1, 2, 3, 4}, {3, 4, 0, 0}, {1, 2, 3, 4}, {3, 4, 0, 0}, {1, 3, 0, 0}, {3, 0, 0, 0},
};

/// Sample of every component, from the inverse P of the boundary matrix, handed to store(c, value).
template <class Store>
void ForEachComponentValue(const ComplexImageRecord& record, const double* const* inverse,
                           const Store& store) {
    const double sigma = record.dSrcConductivity;
    const auto& e = record.iEquations;
    const int a = e[0], b = e[1], q = e[2], p = e[3], u = e[4], v = e[5];
    // The source field meets the top of its layer (rows u: current, q: potential; the surface has no
    // potential row) and its bottom (rows v and p); rows a and b give the two coefficients of the
    // observation layer, the bottom layer having only a.
    auto top = [&](int row) {
        const double current = inverse[row][u] * sigma;
        return q >= 0 ? current + inverse[row][q] : current;
    };
    auto bottom = [&](int row) { return inverse[row][v] * sigma - inverse[row][p]; };
    switch (record.iCase) {
        case 0:
        case 2:
            store(0, top(a));
            store(1, bottom(a));
            store(2, top(b));
            store(3, bottom(b));
            break;
        case 1:
        case 3:
            store(0, top(a));
            store(1, bottom(a));
            break;
        case 4:
            store(0, top(a));
            store(1, top(b));
            break;
        case 5:
            store(0, top(a));
            break;
        default:
            break;
    }
}

}  // namespace

void ComplexImageRecord::InitUniform(double conductivity) {
    *this = ComplexImageRecord{};
    nMaxImages = 1;
    nLayers = 1;
    dSrcConductivity = conductivity;
    vComponentStart = {0, 1};
    ImageTerm surface;
    surface.cAmplitude = 1.0;
    surface.iType = 2;
    vTerms.push_back(surface);
}

void ComplexImageRecord::InitLayerPair(int source, int observation, const std::vector<SoilLayer>& layers,
                                       int maxImages, int samples, double step) {
    const int n = static_cast<int>(layers.size());
    nMaxImages = maxImages;
    nLayers = n;
    iObsLayer = observation;
    iSrcLayer = source;
    iCase = (source == 0 ? 0 : (source < n - 1 ? 2 : 4)) + (observation == n - 1 ? 1 : 0);
    dSrcBottom = 0.0;
    for (int i = 0; i <= source && i < n - 1; ++i)
        dSrcBottom += layers[static_cast<std::size_t>(i)].dThickness;
    dObsTop = 0.0;
    for (int i = 0; i < observation; ++i)
        dObsTop += layers[static_cast<std::size_t>(i)].dThickness;
    dSrcTop = 0.0;
    for (int i = 0; i < source; ++i)
        dSrcTop += layers[static_cast<std::size_t>(i)].dThickness;
    dObsBottom = observation < n - 1 ? dObsTop + layers[static_cast<std::size_t>(observation)].dThickness
                                     : std::numeric_limits<double>::infinity();
    dSrcConductivity = 1.0 / layers[static_cast<std::size_t>(source)].dResistivity;
    const int components = ComponentCount();
    for (int c = 0; c < kMaxComponents; ++c) {
        vSamples[c].assign(c < components ? static_cast<std::size_t>(samples) : 0u, 0.0);
        dSampleStep[c] = c < components ? step : 0.0;
    }
    vTerms.clear();
    vComponentStart.clear();
    iEquations = {2 * observation, 2 * observation + 1, source - 1, source, source + n - 1, source + n};
}

int ComplexImageRecord::ComponentCount() const {
    switch (iCase) {
        case 0:
        case 2:
            return 4;
        case 5:
            return 1;
        default:
            return 2;
    }
}

int ComplexImageRecord::ComponentType(int component) const {
    if (iCase < 0 || iCase > 5 || component < 0 || component >= kMaxComponents)
        return 0;
    return kComponentTypes[iCase][component];
}

void ComplexImageRecord::InitLevels(const std::vector<double>& steps, int samples) {
    dLevelSteps = steps;
    const int components = ComponentCount();
    for (int c = 0; c < kMaxComponents; ++c)
        vLevelSamples[c].assign(c < components ? steps.size() : 0u,
                                std::vector<double>(static_cast<std::size_t>(samples), 0.0));
}

void ComplexImageRecord::StoreSamples(int sample, const double* const* inverse) {
    ForEachComponentValue(*this, inverse, [&](int c, double value) {
        vSamples[static_cast<std::size_t>(c)][static_cast<std::size_t>(sample)] = value;
    });
}

void ComplexImageRecord::StoreLevelSamples(int level, int sample, const double* const* inverse) {
    ForEachComponentValue(*this, inverse, [&](int c, double value) {
        vLevelSamples[static_cast<std::size_t>(c)][static_cast<std::size_t>(level)]
                     [static_cast<std::size_t>(sample)] = value;
    });
}

void ComplexImageRecord::MeasureKernelScale() {
    const int components = ComponentCount();
    // The kernel at pairs of points on the layers' boundaries (the bottom layer's top only), from the
    // components, each grown by its shift at those points (not beyond the samples' rounding).
    constexpr double kLargestGrowth = 20.0;
    struct Pair {
        double zs, zo;
        std::array<double, kMaxComponents> shift{};
    };
    std::vector<double> sources{dSrcTop}, observations{dObsTop};
    if (iSrcLayer < nLayers - 1)
        sources.push_back(dSrcBottom);
    if (std::isfinite(dObsBottom))
        observations.push_back(dObsBottom);
    std::vector<Pair> pairs;
    std::array<double, kMaxComponents> reach{};
    for (int c = 0; c < components; ++c)
        reach[static_cast<std::size_t>(c)] = std::max(NearestReach(ComponentType(c)), 0.0);
    for (double zs : sources)
        for (double zo : observations) {
            Pair pair{zs, zo, {}};
            for (int c = 0; c < components; ++c) {
                ImageTerm probe;
                probe.iType = ComponentType(c);
                probe.cDepth = DepthShift(probe.iType);
                pair.shift[static_cast<std::size_t>(c)] = ShiftedImageDepth(probe, zs, zo).real();
            }
            pairs.push_back(pair);
        }
    struct Point {
        double lambda;
        int level;  // -1 the first sampling
        std::size_t index;
        std::vector<double> logSize;  // of the kernel at each pair
    };
    std::vector<Point> points;
    auto add = [&](auto&& value, double lambda, int level, std::size_t index) {
        Point point{lambda, level, index, {}};
        for (const Pair& pair : pairs) {
            double k = iSrcLayer == iObsLayer ? std::exp(-lambda * std::fabs(pair.zo - pair.zs)) : 0.0;
            for (int c = 0; c < components; ++c)
                k += value(c) *
                     std::exp(std::min(lambda * pair.shift[static_cast<std::size_t>(c)], kLargestGrowth));
            point.logSize.push_back(std::log(std::fabs(k)));
        }
        points.push_back(std::move(point));
    };
    const std::size_t first = components > 0 && !vSamples[0].empty() ? vSamples[0].size() - 1 : 0;
    for (std::size_t i = 0; i < first; ++i)
        add([&](int c) { return vSamples[static_cast<std::size_t>(c)][i]; },
            static_cast<double>(i) * dSampleStep[0], -1, i);
    for (std::size_t l = 0; l < dLevelSteps.size(); ++l) {
        const std::size_t count =
            components > 0 && vLevelSamples[0].size() > l ? vLevelSamples[0][l].size() : 0;
        for (std::size_t i = 0; i < count; ++i)
            add([&](int c) { return vLevelSamples[static_cast<std::size_t>(c)][l][i]; },
                static_cast<double>(i) * dLevelSteps[l], static_cast<int>(l), i);
    }
    // An error at λ reaches the potentials at distances of about 1/λ and beyond, which the kernel at
    // smaller λ sets: each pair's scale is its smallest size so far, but not below a fiftieth of its
    // own size (an error much smaller than that is lost in the potentials of short distances that
    // the kernel there sets).
    const double kOwnSize = std::log(0.02);
    std::sort(points.begin(), points.end(),
              [](const Point& a, const Point& b) { return a.lambda < b.lambda; });
    std::vector<double> least(pairs.size(), std::numeric_limits<double>::infinity());
    for (Point& p : points)
        for (std::size_t q = 0; q < pairs.size(); ++q) {
            least[q] = std::min(least[q], p.logSize[q]);
            p.logSize[q] = std::max(least[q], p.logSize[q] + kOwnSize);
        }
    // A component's error reaches each pair damped by the part of its reach that the pair lacks.
    constexpr double kDiedOut = 1e-3;
    vComponentScale.assign(static_cast<std::size_t>(components), {});
    for (int c = 0; c < components; ++c) {
        const auto cc = static_cast<std::size_t>(c);
        ComponentScale& scale = vComponentScale[cc];
        scale.first.assign(first, 0.0);
        scale.levels.assign(dLevelSteps.size(), {});
        for (std::size_t l = 0; l < dLevelSteps.size(); ++l)
            scale.levels[l].assign(vLevelSamples[0].size() > l ? vLevelSamples[0][l].size() : 0, 0.0);
        double largest = 0.0;
        std::vector<double> values(points.size());
        for (std::size_t i = 0; i < points.size(); ++i) {
            double logScale = std::numeric_limits<double>::infinity();
            for (std::size_t q = 0; q < pairs.size(); ++q)
                logScale = std::min(
                    logScale, points[i].logSize[q] + points[i].lambda * (reach[cc] - pairs[q].shift[cc]));
            values[i] = std::exp(logScale);
            largest = std::max(largest, values[i]);
        }
        for (std::size_t i = 0; i < points.size(); ++i) {
            const double v = std::max(values[i], kDiedOut * largest);
            if (points[i].level < 0)
                scale.first[points[i].index] = v;
            else
                scale.levels[static_cast<std::size_t>(points[i].level)][points[i].index] = v;
        }
    }
}

double ComplexImageRecord::NearestReach(int type) const {
    // The image of exponent α reaches the points as exp(α·λ)·exp(λ·(shift + the points' term)); the
    // largest second exponent over the two layers is, by type:
    switch (type) {
        case 1:
            return dObsBottom - dSrcTop;
        case 2:
            return dObsBottom - dSrcBottom;
        case 3:
            return dObsTop - dSrcTop;
        case 4:
            return dObsTop - dSrcBottom;
        default:
            return 0.0;
    }
}
