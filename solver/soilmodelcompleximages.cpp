// Complex images of a layered soil (soil model 3): the spectral kernel of every source/observation
// layer pair is sampled by solving the boundary conditions at the interfaces, split into components
// and fitted by exponentials, each of which is an image at a complex depth.
//
// In layer i (top at depth d_i, thickness t_i) the potential of one spectral component is
// a_i·e^(λz) + b_i·e^(-λ(z - 2d_i)); with every interface equation scaled by e^(-λ·its depth) the
// matrix holds only 1, 1/ρ and the damped factors E_i = e^(-2λt_i), so it stays well scaled for
// every λ. The bottom layer keeps only its decaying term.

#include <algorithm>
#include <atomic>
#include <cmath>
#include <limits>
#include <numbers>

#include "common/appglobals.h"
#include "common/parallelfor.h"
#include "numeric/cmatrix.h"
#include "solver/multilayersoilcontrols.h"
#include "solver/soilmodel.h"
#include "solver/solverglobals.h"

namespace {

/// Kernel range factors of the search: 0.5 to 3.5 in 50 steps.
constexpr int kSearchSteps = 50;
constexpr double kSearchFirstFactor = 0.5;
constexpr double kSearchSpan = 3.0;
/// Each finer sampling of the kernels covers this fraction of the range before it...
constexpr double kLevelShrink = 8.0;
/// ...until the range falls below this (1/metres) and below a tenth of the slowest change.
constexpr double kFinestLevelRange = 1e-3;
/// Samples of each finer level: its slow structure needs fewer than the first range, and more of
/// them only make the level fits slower.
constexpr int kLevelSamples = 64;

/// The finest level reaches this fraction of the kernels' slowest scale.
constexpr double kSlowestStructure = 0.1;

/// The length (metres) over which the kernels of the layers change near λ = 0: a layer of thickness
/// t and resistivity ρ over the bottom resistivity ρN stretches it by t·max(ρ/ρN, ρN/ρ) (a
/// conductive sheet over a resistive basement spreads the current over the sheet's conductance times
/// the basement's resistivity).
double SlowestKernelScale(const std::vector<SoilLayer>& layers) {
    const double bottom = layers.back().dResistivity;
    double length = 0.0;
    for (std::size_t i = 0; i + 1 < layers.size(); ++i) {
        const double ratio = layers[i].dResistivity / bottom;
        length += layers[i].dThickness * std::max(ratio, 1.0 / ratio);
    }
    return length;
}

/// The head of every reason the images could not be built for, and the one of a singular matrix.
constexpr const char* kBuildFailure = "Error in InitMultiLayerComplexDepthConstants()\r\n";
constexpr const char* kSingular = "Singular Boundary Conditon Matrix";

bool StopRequested() {
    return g_bStopRequested.load(std::memory_order_relaxed) != 0;
}

/// Fills the matrix of the layers with the damping factors of λ, or of λ → ∞ when `final`.
void FillMatrix(double** e, const std::vector<SoilLayer>& layers, double lambda, bool final) {
    const int n = static_cast<int>(layers.size());
    auto rho = [&layers](int i) { return layers[static_cast<std::size_t>(i)].dResistivity; };
    for (int i = 0; i <= n - 2; ++i) {
        const double damping =
            final ? 0.0 : std::exp(-2.0 * lambda * layers[static_cast<std::size_t>(i)].dThickness);
        // Potential (row i) and normal current (row n + i) continuous at interface i.
        e[i][2 * i] = 1.0;
        e[i][2 * i + 1] = damping;
        e[n + i][2 * i] = 1.0 / rho(i);
        e[n + i][2 * i + 1] = -damping / rho(i);
        e[i][2 * i + 2] = -1.0;
        if (i < n - 2) {
            e[i][2 * i + 3] = -1.0;
            e[n + i][2 * i + 2] = -1.0 / rho(i + 1);
            e[n + i][2 * i + 3] = 1.0 / rho(i + 1);
        } else {
            e[n + i][2 * i + 2] = 1.0 / rho(i + 1);
        }
    }
    // No current crosses the surface.
    e[n - 1][0] = -1.0 / rho(0);
    e[n - 1][1] = 1.0 / rho(0);
}

}  // namespace

int SoilModel::InitComplexImageSoil(MultilayerSoilControls* controls, int rangeSearch, int showMessages,
                                    std::string* refusal) {
    const double inverseThickness = InverseMinLayerThickness();
    MultilayerSoilControls fallback;
    MultilayerSoilControls& used = controls != nullptr ? *controls : fallback;
    // Controls out of range are reset (with their message) before the range is taken from them.
    if (controls != nullptr)
        controls->CheckComplexImageParameters();
    const double factor =
        controls != nullptr ? controls->dKernelRangeFactor : MultilayerSoilControls{}.dKernelRangeFactor;
    dKernelRange = factor * inverseThickness;
    // A uniform soil has no kernel to sample, so there is no range to search.
    if (controls != nullptr && controls->iRangeSearch != 0 && rangeSearch != 0 && nSoilLayers > 1) {
        double best = kSearchFirstFactor;
        double bestError = std::numeric_limits<double>::infinity();
        for (int i = 0; i < kSearchSteps; ++i) {
            const double f = kSearchFirstFactor + i * (kSearchSpan / (kSearchSteps - 1));
            dKernelRange = f * inverseThickness;
            // A range at which the images cannot be built is never chosen.
            const int built = InitMultiLayerComplexDepthConstants(used, 0, 0);
            if (StopRequested())
                break;
            if (built && dMaxBcError < bestError) {
                bestError = dMaxBcError;
                best = f;
            }
        }
        dKernelRange = best * inverseThickness;
        controls->dKernelRangeFactor = best;
    }
    int built = StopRequested() ? 0 : InitMultiLayerComplexDepthConstants(used, showMessages, 1, refusal);
    if (built)
        return 1;
    if (showMessages && !StopRequested() && refusal != nullptr && refusal->empty())
        for (const ComplexImageRecord& record : vComplexImages)
            if (!record.sFitMessage.empty()) {
                *refusal = kBuildFailure + record.sFitMessage;
                break;
            }
    // Nothing may evaluate a soil of which only some images were built.
    vComplexImages.clear();
    return 0;
}

int SoilModel::InitMultiLayerComplexDepthConstants(MultilayerSoilControls& controls, int showMessages,
                                                   int finerLevels, std::string* refusal) {
    controls.CheckComplexImageParameters();
    const int images = controls.nComplexImages;
    const int samples = controls.nKernelSamples;
    const int n = nSoilLayers;
    const double step = dKernelRange / (samples - 1);
    dMaxBcError = 0.0;
    iMaxBcErrorSource = iMaxBcErrorInterface = -1;
    if (n < 1)
        return 0;

    if (n == 1) {
        vComplexImages.assign(1, ComplexImageRecord{});
        vComplexImages[0].InitUniform(1.0 / vSoilLayers[0].dResistivity);
        vInterfaceDepths.clear();
        return 1;
    }

    vComplexImages.assign(static_cast<std::size_t>(n) * n, ComplexImageRecord{});
    std::vector<double> depths(1, 0.0);
    for (int i = 0; i < n - 1; ++i)
        depths.push_back(depths.back() + vSoilLayers[static_cast<std::size_t>(i)].dThickness);
    depths.push_back(std::numeric_limits<double>::infinity());
    // Only the layers whose top lies at or above the deepest point of interest take part.
    int active = n;
    if (dSetupDepth >= 0.0)
        for (int i = 0; i <= n; ++i)
            if (depths[static_cast<std::size_t>(i)] > dSetupDepth) {
                active = i;
                break;
            }
    for (int j = 0; j < active; ++j)
        for (int k = 0; k < active; ++k)
            vComplexImages[static_cast<std::size_t>(j * n + k)].InitLayerPair(j, k, vSoilLayers, images,
                                                                              samples, step);
    vInterfaceDepths.assign(depths.begin() + 1, depths.end() - 1);
    CMatrix boundary;
    boundary.Allocate(2 * n - 1);
    // The boundary matrix of λ, or of its limit λ → ∞ when `final`, inverted; false when singular,
    // with the reason.
    auto invert = [&](double lambda, bool final, const char* singular) {
        boundary.Zero();
        FillMatrix(boundary.entry, vSoilLayers, lambda, final);
        if (boundary.Invert(showMessages != 0))
            return true;
        if (showMessages && !StopRequested() && refusal != nullptr)
            *refusal = std::string(kBuildFailure) + singular;
        return false;
    };

    auto storeSamples = [&](int sample) {
        for (int j = 0; j < active; ++j)
            for (int k = 0; k < active; ++k)
                vComplexImages[static_cast<std::size_t>(j * n + k)].StoreSamples(sample, boundary.entry);
    };
    // The last sample is the limit λ → ∞, the asymptote the fits work from.
    for (int s = 0; s < samples - 1; ++s) {
        if (!invert(s * step, false, kSingular))
            return 0;
        storeSamples(s);
    }
    if (!invert(0.0, true, "Singular Final Boundary Conditon Matrix"))
        return 0;
    storeSamples(samples - 1);

    // More samplings (the range search compares the first range alone): one eight times as long as
    // the first, out to where the components have died out (the near field of points beside an
    // interface), and finer ones near λ = 0, each range an eighth of the one before, down to the
    // scale of distances of a kilometre and below the kernels' slowest change.
    std::vector<double> levelSteps;
    if (finerLevels != 0)
        levelSteps.push_back(kLevelShrink * dKernelRange / (kLevelSamples - 1));
    const double finest = std::min(kFinestLevelRange, kSlowestStructure / SlowestKernelScale(vSoilLayers));
    for (double range = dKernelRange / kLevelShrink; finerLevels != 0 && range >= finest;
         range /= kLevelShrink)
        levelSteps.push_back(range / (kLevelSamples - 1));
    for (int j = 0; j < active; ++j)
        for (int k = 0; k < active; ++k)
            vComplexImages[static_cast<std::size_t>(j * n + k)].InitLevels(levelSteps, kLevelSamples);
    for (std::size_t level = 0; level < levelSteps.size(); ++level)
        for (int s = 0; s < kLevelSamples; ++s) {
            if (!invert(s * levelSteps[level], false, kSingular))
                return 0;
            for (int j = 0; j < active; ++j)
                for (int k = 0; k < active; ++k)
                    vComplexImages[static_cast<std::size_t>(j * n + k)].StoreLevelSamples(
                        static_cast<int>(level), s, boundary.entry);
        }

    // Each record fits its own samples, apart from the others: on the workers, except while the
    // diagnostics speak of each fit in turn.
    std::atomic<int> fitted{1};
    auto fit = [&](int r) {
        if (!vComplexImages[static_cast<std::size_t>(r / active * n + r % active)].FitAllComponents())
            fitted.store(0, std::memory_order_relaxed);
    };
    static ParallelCost fitCost;
    if (g_ImageMethodDiagnostics.load() != 0) {
        for (int r = 0; r < active * active; ++r)
            fit(r);
    } else {
        ParallelFor(fitCost, active * active, fit);
    }
    CheckBoundaryConditions();
    return fitted.load();
}

double SoilModel::PotentialOnVertical(int source, int observation, double zs, double zo) const {
    return ImagePotential(source, observation, 0.0, zs, zo);
}

double SoilModel::ImagePotential(int source, int observation, double r, double zs, double zo) const {
    const ComplexImageRecord* record = ImageRecord(source, observation);
    if (record == nullptr)
        return std::numeric_limits<double>::quiet_NaN();
    double sum = source == observation ? 1.0 / std::hypot(r, zs - zo) : 0.0;
    for (const ImageTerm& term : record->vTerms) {
        const std::complex<double> d = ShiftedImageDepth(term, zs, zo);
        sum += (term.cAmplitude / std::sqrt(r * r + d * d)).real();
    }
    return sum / (4.0 * std::numbers::pi * record->dSrcConductivity);
}

void SoilModel::CheckInterfaceContinuity(int source, int interface, double zs, double& above,
                                         double& below) const {
    const double zo = vInterfaceDepths[static_cast<std::size_t>(interface)];
    above = PotentialOnVertical(source, interface, zs, zo);
    below = PotentialOnVertical(source, interface + 1, zs, zo);
}

void SoilModel::CheckBoundaryConditions() {
    dMaxBcError = 0.0;
    iMaxBcErrorSource = iMaxBcErrorInterface = -1;
    const int n = nSoilLayers;
    if (n < 2 || vInterfaceDepths.size() != static_cast<std::size_t>(n - 1))
        return;
    auto z = [this](int i) { return vInterfaceDepths[static_cast<std::size_t>(i - 1)]; };
    auto sourceDepth = [&](int j) {
        if (j == 0)
            return z(1) / 2.0;
        if (j < n - 1)
            return (z(j) + z(j + 1)) / 2.0;
        return n == 2 ? 1.5 * z(1) : 1.5 * z(n - 1) - 0.5 * z(n - 2);
    };
    // Only pairs that were set up on both sides of the interface can be checked.
    auto checked = [this](int j, int i) {
        return ImageRecord(j, i) != nullptr && ImageRecord(j, i + 1) != nullptr;
    };
    double largestMean = 0.0;
    for (int j = 0; j < n; ++j)
        for (int i = 0; i < n - 1; ++i) {
            if (!checked(j, i))
                continue;
            double a, b;
            CheckInterfaceContinuity(j, i, sourceDepth(j), a, b);
            ComplexImageRecord& record = vComplexImages[static_cast<std::size_t>(j * n + i)];
            record.dBcError = std::fabs(a - b);
            record.dBcMean = std::fabs(a + b) / 2.0;
            largestMean = std::max(largestMean, record.dBcMean);
        }
    if (!(largestMean > 0.0))
        return;
    // As a percentage of the largest mean potential.
    for (int j = 0; j < n; ++j)
        for (int i = 0; i < n - 1; ++i) {
            if (!checked(j, i))
                continue;
            ComplexImageRecord& record = vComplexImages[static_cast<std::size_t>(j * n + i)];
            record.dBcError *= 100.0 / largestMean;
            if (record.dBcError > dMaxBcError) {
                dMaxBcError = record.dBcError;
                iMaxBcErrorSource = j;
                iMaxBcErrorInterface = i;
            }
        }
}
