// Set-up and sampling of the complex-image record of one source/observation layer pair.

#include "solver/compleximagerecord.h"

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
