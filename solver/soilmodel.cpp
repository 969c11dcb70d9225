// Layered soil set-up: the merged layer list, the choice of soil model and the two-layer image
// series with its tails.

#include <algorithm>
#include <cmath>

#include "numeric/cmatrix.h"
#include "solver/multilayersoilcontrols.h"
#include "solver/soilmodel.h"
#include "solver/solverglobals.h"

namespace {

/// Neighbouring layers whose reflection coefficient is at most this are merged into one.
constexpr double kMergeReflection = 0.001;
/// Thickness of the top layer of a uniform soil (metres): deep enough to hold every conductor.
constexpr double kUniformTopHeight = 100.0;
/// Series of fewer terms are always used in full.
constexpr int kShortestTailedSeries = 15;

/// Weights w of three images at the nodes x0, x1, x2 (offsets from the first term of a geometric
/// tail K^x, x = 0 .. last) that match the tail's moments of order 0, 1 and 2: Vᵀ·w = b with V's rows
/// (1, x, x²).
std::array<double, 3> MomentMatchedWeights(double k, int x1, int x2, int last) {
    const double q = std::pow(k, last + 1);
    const double b0 = (1.0 - q) / (1.0 - k);
    const double b1 = (b0 - 1.0 - last * q) / (1.0 - k);
    const double b2 = (2.0 * b1 - b0 + 1.0 - static_cast<double>(last) * last * q) / (1.0 - k);
    CMatrix v(3, 3);
    const double nodes[3] = {0.0, static_cast<double>(x1), static_cast<double>(x2)};
    for (int i = 0; i < 3; ++i) {
        v.entry[i][0] = 1.0;
        v.entry[i][1] = nodes[i];
        v.entry[i][2] = nodes[i] * nodes[i];
    }
    v.Invert(true);
    v.Transpose();
    const double b[3] = {b0, b1, b2};
    std::array<double, 3> w{};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            w[i] += v.entry[i][j] * b[j];
    return w;
}

/// True for two layers whose image series, ended where |K|^n falls below the tolerance, would need
/// more than the series' images.
bool SeriesTooLong(const std::vector<SoilLayer>& layers) {
    if (layers.size() != 2)
        return false;
    const double k = std::fabs((layers[1].dResistivity - layers[0].dResistivity) /
                               (layers[1].dResistivity + layers[0].dResistivity));
    return k > SoilModel::kSeriesTolerance &&
           std::log(SoilModel::kSeriesTolerance) / std::log(k) + 1.0 > SoilModel::kMaxSeriesImages;
}

}  // namespace

int SoilModel::LoadSoilLayers(const std::vector<SoilLayer>& layers, std::string* refusal) {
    vSoilLayers.clear();
    nSoilLayers = 0;
    if (layers.empty()) {
        if (refusal != nullptr)
            *refusal = "Soil Paramaters Have Not Been Defined";
        return 0;
    }
    vSoilLayers.push_back(layers[0]);
    for (std::size_t j = 1; j < layers.size(); ++j) {
        // Compared with the unmerged upper neighbour, so a slow drift merges step by step.
        const double upper = layers[j - 1].dResistivity;
        const double lower = layers[j].dResistivity;
        const double reflection = std::fabs((upper - lower) / (upper + lower));
        if (reflection > kMergeReflection) {
            vSoilLayers.push_back(layers[j]);
            continue;
        }
        SoilLayer& last = vSoilLayers.back();
        const double total = last.dThickness + layers[j].dThickness;
        if (total > 0.0) {
            const double wLast = last.dThickness / total;
            const double wNext = layers[j].dThickness / total;
            last.dResistivity = wLast * last.dResistivity + wNext * lower;
            last.dPermittivity = wLast * last.dPermittivity + wNext * layers[j].dPermittivity;
        }
        last.dThickness = total;
    }
    nSoilLayers = static_cast<int>(vSoilLayers.size());
    vSoilLayers.back().dThickness = 0.0;
    return 1;
}

int SoilModel::Setup(const SoilModelInput& input, std::string* refusal) {
    static const std::vector<SoilLayer> kNone;
    dSetupDepth = input.depth;
    if (!LoadSoilLayers(input.layers != nullptr ? *input.layers : kNone, refusal))
        return 0;
    // A two-layer series that would need more images than it can hold loses the far field of its
    // cut-off images (a third of it at 1000 to 1); such a soil takes complex images too.
    iSoilModel = nSoilLayers > 2 || SeriesTooLong(vSoilLayers) ? 3 : input.equations;
    if (!CheckSoilLayerLimits(vSoilLayers, refusal))
        return 0;
    const bool diagnostics = g_ImageMethodDiagnostics.load() != 0;
    bKernelsOnly = input.kernelsOnly != 0 && !diagnostics;
    if (bKernelsOnly && iSoilModel == 3) {
        // No images of an earlier soil may outlive this one.
        vComplexImages.clear();
        return 1;
    }
    // A soil model 3 whose images could not all be built is no soil to compute with.
    if ((diagnostics || iSoilModel == 3) &&
        !InitComplexImageSoil(input.controls, input.rangeSearch, input.showMessages, refusal) &&
        iSoilModel == 3)
        return 0;
    if (diagnostics || iSoilModel < 3)
        InitTwoLayerImageConstants();
    return 1;
}

int SoilModel::InitTwoLayerImageConstants() {
    const SoilLayer top = vSoilLayers.empty() ? SoilLayer{} : vSoilLayers[0];
    dRho1 = top.dResistivity;
    if (vSoilLayers.size() < 2) {
        dRho2 = dRho1;
        dEps1 = dEps2 = top.dPermittivity;
        dTopHeight = kUniformTopHeight;
    } else {
        dRho2 = vSoilLayers[1].dResistivity;
        dEps1 = top.dPermittivity;
        dEps2 = vSoilLayers[1].dPermittivity;
        dTopHeight = top.dThickness;
    }
    dImageTolerance = kSeriesTolerance;
    nImageLimit = kMaxSeriesImages;

    const double k = (dRho2 - dRho1) / (dRho2 + dRho1);
    const double step = -2.0 * dTopHeight;
    dImageK = k;
    dImageDepthStep = step;
    if (!(std::fabs(k) > dImageTolerance)) {
        nSeriesImages = 1;
        nImageTerms = 1;
        return 1;
    }

    // The first term whose weight |K|^n falls below the tolerance ends the series; a non-physical
    // |K| >= 1 takes the longest series.
    const double terms = std::log(dImageTolerance) / std::log(std::fabs(k)) + 1.0;
    const int n = std::fabs(k) < 1.0 && terms < nImageLimit ? static_cast<int>(terms) : nImageLimit;
    nSeriesImages = n;

    auto store = [this, step](int entry, int position, double weight) {
        dImageDepth[static_cast<std::size_t>(entry)] = position * step;
        dImageWeight[static_cast<std::size_t>(entry)] = weight;
    };
    auto storeFull = [&](int upTo) {
        for (int j = 1; j < upTo; ++j)
            store(j - 1, j, std::pow(k, j));
    };

    if (n < kShortestTailedSeries || iSoilModel == 0) {
        nImageTerms = n;
        storeFull(n);
    } else if (iSoilModel == 1) {
        // Three images at g, m and n - 1 carry the tail K^g .. K^(n-1).
        const int g = n / 4;
        const int m = static_cast<int>(0.4 * n);
        const int last = n - 1 - g;
        storeFull(g);
        const std::array<double, 3> w = MomentMatchedWeights(k, m - g, last, last);
        const double kg = std::pow(k, g);
        store(g - 1, g, kg * w[0]);
        store(g, m, kg * w[1]);
        store(g + 1, n - 1, kg * w[2]);
        nImageTerms = g + 3;
    } else {
        // Five images in two pieces, g .. c - 1 and c .. n - 1; each piece ends on the first term of
        // the next range, so the images at c add up.
        const int g = static_cast<int>(0.25 * n + 0.5);
        const int a = static_cast<int>(0.33 * n + 0.5);
        const int c = static_cast<int>(0.5 * n + 0.5);
        const int e = static_cast<int>(0.63 * n + 0.5);
        storeFull(g);
        const std::array<double, 3> w1 = MomentMatchedWeights(k, a - g, c - g, c - g - 1);
        const std::array<double, 3> w2 = MomentMatchedWeights(k, e - c, n - c, n - c - 1);
        const double kg = std::pow(k, g);
        const double kc = std::pow(k, c);
        store(g - 1, g, kg * w1[0]);
        store(g, a, kg * w1[1]);
        store(g + 1, c, kg * w1[2] + kc * w2[0]);
        store(g + 2, e, kc * w2[1]);
        store(g + 3, n, kc * w2[2]);
        nImageTerms = g + 5;
    }
    return 1;
}

double SoilModel::InverseMinLayerThickness() const {
    if (nSoilLayers < 2)
        return 0.0;
    double thinnest = vSoilLayers[0].dThickness;
    for (int i = 1; i < nSoilLayers - 1; ++i)
        thinnest = std::min(thinnest, vSoilLayers[static_cast<std::size_t>(i)].dThickness);
    return 1.0 / thinnest;
}
