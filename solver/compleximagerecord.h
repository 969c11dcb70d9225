#pragma once

#include <array>
#include <string>
#include <vector>

#include "solver/imageterm.h"
#include "solver/soillayer.h"

/// The complex images of one pair of a source layer j and an observation layer k of a layered soil:
/// the sampled spectral kernel of the pair split into up to four components, and the terms of their
/// exponential fits. Component c multiplies one of the four ways a source field reaches the
/// observation layer (its type: 1 direct, 2 from the source layer's bottom, 3 from the observation
/// layer's top, 4 both), which fixes the depth shift of its images.
class ComplexImageRecord {
public:
    static constexpr int kMaxComponents = 4;

    int nMaxImages = 0;  ///< most image terms kept per component
    int nLayers = 0;
    int iObsLayer = 0;
    int iSrcLayer = 0;
    /// 0 top source layer, 2 middle, 4 bottom; plus 1 when the observation layer is the bottom one.
    int iCase = 0;
    double dSrcBottom = 0.0;        ///< metres
    double dObsTop = 0.0;           ///< metres
    double dSrcTop = 0.0;           ///< metres
    double dObsBottom = 0.0;        ///< metres; infinite for the bottom layer
    double dSrcConductivity = 0.0;  ///< siemens per metre; 0 while the pair is not set up
    std::array<std::vector<double>, kMaxComponents> vSamples;
    std::array<double, kMaxComponents> dSampleStep{};  ///< 1/metres
    /// Further samplings of every component beside the first: one longer, then finer ones near
    /// λ = 0, each range a fraction of the one before; vLevelSamples[c][l][i] is component c at
    /// λ = i·dLevelSteps[l]. Terms fitted to the first range alone miss the kernel's tail (the near
    /// field beside interfaces) and its slow structure near λ = 0 (the far field of deep interfaces,
    /// thick layers and strong contrasts); the whole fit (FitLevels) holds on all of them.
    std::array<std::vector<std::vector<double>>, kMaxComponents> vLevelSamples;
    std::vector<double> dLevelSteps;  ///< 1/metres
    /// The size that the fit error of one component must stay well below at every sample of the
    /// first sampling (the asymptote's left out) and of each finer level: the kernel of the pair at
    /// points on the layers' boundaries, at each λ no larger than its size at smaller λ allows
    /// (there it sets the far field), seen through the component's reach.
    struct ComponentScale {
        std::vector<double> first;
        std::vector<std::vector<double>> levels;
    };
    std::vector<ComponentScale> vComponentScale;
    double dBcMean = 0.0;
    double dBcError = 0.0;                           ///< percent after the boundary-condition check
    std::array<double, kMaxComponents> dFitError{};  ///< percent
    std::array<int, kMaxComponents> nTinyPivotsY{};
    std::array<int, kMaxComponents> nTinyPivotsZ{};
    int iStatus = 0;
    /// 0, then the running number of terms after each fitted component: component c owns
    /// vTerms [start(c), start(c + 1)).
    std::vector<int> vComponentStart;
    std::vector<ImageTerm> vTerms;
    /// Rows 2k, 2k + 1 and columns j - 1, j, j + n - 1, j + n of the inverse boundary matrix that
    /// the samples are read from.
    std::array<int, 6> iEquations{};
    std::string sFitMessage;

    /// A uniform soil: one surface image of amplitude 1 (type 2, depth 0) and no samples.
    void InitUniform(double conductivity);
    /// Layer pair (source j, observation k) of the merged layers, with S zero samples of step `step`
    /// per component; no terms.
    void InitLayerPair(int source, int observation, const std::vector<SoilLayer>& layers, int maxImages,
                       int samples, double step);
    /// Components of the record's case: 4 for cases 0 and 2, 1 for case 5, else 2.
    int ComponentCount() const;
    /// The type (1..4) of component c; 0 for a component the case does not have.
    int ComponentType(int component) const;
    /// Sample s of every component, read from the inverse P of the boundary matrix.
    void StoreSamples(int sample, const double* const* inverse);
    /// Adds finer levels of `samples` samples each and steps `steps` (1/metres), all zero.
    void InitLevels(const std::vector<double>& steps, int samples);
    /// Sample s of every component on level l, read from the inverse P of the boundary matrix.
    void StoreLevelSamples(int level, int sample, const double* const* inverse);

    /// Fits every component of the case (all of them, even after a failure) and collects the terms;
    /// 1 when every fit succeeded.
    int FitAllComponents();
    /// Fits component c with type t by the matrix pencil; 1 with its terms appended (possibly none),
    /// 0 with sFitMessage set and no terms.
    int FitComponent(int component, int type);
    /// Fits component c (type t) less `constant` anew over the first sampling `first` (step
    /// `firstStep`, without the asymptote) and every further one, with poles from the first fit's
    /// `terms` and from pencils of each sampling, each sample weighted by the kernel's size there
    /// (vComponentScale). The terms come back with one term for each conjugate pair (twice the real
    /// part of either) and the constant term of the first fit; the result is the largest residual
    /// left as a fraction of the kernel's size (0 without further samplings, terms unchanged).
    double FitLevels(int component, int type, double constant, const std::vector<double>& first,
                     double firstStep, std::vector<ImageTerm>& terms) const;
    /// The depth shift (metres) of the images of type t: 0, −2·dSrcBottom, 2·dObsTop or
    /// 2·(dObsTop − dSrcBottom) for types 1 to 4.
    double DepthShift(int type) const;
    /// The largest amount by which the depth shift of type t and the positions of the two points
    /// (each anywhere in its layer) bring an image closer: the images of type t must lie deeper
    /// than that below their shifted position, or they would meet the points.
    double NearestReach(int type) const;
    /// vComponentScale from the samples of every component.
    void MeasureKernelScale();
};

/// Σ Re(A·exp(α·x)) over the terms; 0 for none.
double EvalComplexImageSeries(const std::vector<ImageTerm>& terms, double x);
