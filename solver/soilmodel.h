#pragma once

#include <array>
#include <complex>
#include <string>
#include <vector>

#include "solver/compleximagerecord.h"
#include "solver/imageterm.h"
#include "solver/soillayer.h"

struct MultilayerSoilControls;

/// What a soil model is built from: the ground model's layers (top first, unmerged) and the options
/// that choose the model. The set-up writes the kernel range factor its search found back into
/// `controls` (the ground model's own, so that the next set-up starts from it).
struct SoilModelInput {
    const std::vector<SoilLayer>* layers = nullptr;
    /// 0..2: the full image series, or its tail by three or five images (GND_RESISTANCE_EQUATIONS).
    int equations = 0;
    /// The ground model's complex-image controls; null takes the defaults.
    MultilayerSoilControls* controls = nullptr;
    /// The deepest point of interest, metres; negative: every layer.
    double depth = -1.0;
    /// With messages the refusal is worded for the user, and the controls' own check shows its box.
    int showMessages = 0;
    /// Lets the complex-image set-up search its kernel range when the controls ask for it.
    int rangeSearch = 0;
    /// Only the surface probe kernels will be evaluated: soil model 3 builds no complex images,
    /// which those kernels do not use, and nothing else may then be computed in it.
    int kernelsOnly = 0;
};

/// The layered soil a grounding system is solved in: the merged layers, the soil model chosen for
/// them (image series of a uniform or two-layer soil, or complex images of three or more layers)
/// and the constants the segments' potentials read. It is a value: a solution keeps the one it was
/// solved in, and its potential operations only read it, so any number of threads may evaluate
/// them at once. The set-up belongs to the owner's thread.
///
/// Its operations live by subject: layers, the set-up and the image series (soilmodel.cpp), the
/// complex images (soilmodelcompleximages.cpp), their records (soilmodelrecords.cpp) and the
/// surface probe kernels (soilmodelkernels.cpp).
class SoilModel {
public:
    /// Length of the image arrays, and the largest number of terms of the two-layer image series.
    static constexpr int kImageArraySize = 512;
    static constexpr int kMaxSeriesImages = 496;
    /// The series stops at the first term whose weight |K|^n falls below this.
    static constexpr double kSeriesTolerance = 1e-4;

    // Set-up.
    /// Rebuilds `vSoilLayers` from `layers`, merging neighbours whose resistivities differ by 0.1 %
    /// or less. 0 (with "Soil Paramaters Have Not Been Defined" in `refusal`) without a layer.
    int LoadSoilLayers(const std::vector<SoilLayer>& layers, std::string* refusal = nullptr);
    /// Loads the layers, chooses `iSoilModel`, checks the layer limits and builds the image series
    /// and/or the complex images. 1, or 0 with the reason in `refusal` (empty after a stop or when
    /// the reason was already shown): the model then holds no soil to compute with.
    int Setup(const SoilModelInput& input, std::string* refusal);
    /// The two-layer image series of the first two layers of `vSoilLayers` for `iSoilModel`; 1.
    int InitTwoLayerImageConstants();
    /// 1 / the thinnest layer above the bottom one; 0 with fewer than two layers.
    double InverseMinLayerThickness() const;

    // Complex images (soilmodelcompleximages.cpp).
    /// Builds the complex images of the loaded layers; with `rangeSearch` and the controls' search
    /// switch, first searches the kernel range factor with the smallest boundary-condition error and
    /// stores it in the controls. Returns 1; 0 when the images could not be built (singular boundary
    /// matrix, failed fit or stop), with the reason in `refusal` when `showMessages`; the records
    /// are then emptied so that nothing evaluates a partial set of images.
    int InitComplexImageSoil(MultilayerSoilControls* controls, int rangeSearch, int showMessages,
                             std::string* refusal);
    /// Samples, fits and checks the images of every active layer pair at the current kernel range.
    /// 1 when every fit succeeded; 0 otherwise, or on a singular boundary matrix (with its reason in
    /// `refusal` when `showMessages`), leaving the records as far as they were built.
    /// `finerLevels` 0 fits the first range of the kernels alone (for the range search).
    int InitMultiLayerComplexDepthConstants(MultilayerSoilControls& controls, int showMessages = 1,
                                            int finerLevels = 1, std::string* refusal = nullptr);
    /// Potential (V/A) at depth zo of layer `observation` on the vertical through a unit point source
    /// at depth zs of layer `source`.
    double PotentialOnVertical(int source, int observation, double zs, double zo) const;
    /// The same at horizontal distance r (metres) from the source: the direct term and every image.
    double ImagePotential(int source, int observation, double r, double zs, double zo) const;
    /// The potential's continuity across every interface below the active layers, for a source in the
    /// middle of each layer: sets each record's dBcError (percent of the largest mean potential) and
    /// dMaxBcError with its place.
    void CheckBoundaryConditions();
    /// Potentials just above and just below interface i for a source at depth zs of layer j.
    void CheckInterfaceContinuity(int source, int interface, double zs, double& above, double& below) const;

    // Records (soilmodelrecords.cpp).
    /// Index of the layer holding depth z (metres, positive down); an interface depth belongs to the
    /// layer below it; 0 for uniform soil.
    int LayerIndexOfDepth(double z) const;
    /// The record of a source and an observation layer, or null when that pair was not set up.
    const ComplexImageRecord* ImageRecord(int source, int observation) const;
    // Read access for forms and reports; indices out of range answer 0.
    double GetImageRecordValue(int source, int observation) const;
    double GetImageRecordComponent(int source, int observation, int component) const;
    /// Copies the component's samples and its sample step (1/metres); 1 when there are samples.
    int GetImageRecordTerms(int source, int observation, int component, std::vector<double>& samples,
                            double& step) const;
    /// Every sample of the component on all its samplings (the first one as its fit left it, then the
    /// further ones of the whole fit), as λ (1/metres) and value pairs in ascending λ; 1 when there
    /// are any.
    int GetImageRecordSamples(int source, int observation, int component, std::vector<double>& lambdas,
                              std::vector<double>& values) const;
    /// The replaced pivots of the component's two least-squares systems; 1 when the indices are valid.
    int GetImageRecordIndices(int source, int observation, int component, int& pivotsY, int& pivotsZ) const;
    /// The largest fit error of all records and components and where it is (the first of equal ones).
    double MaxImageFitError(int& source, int& observation, int& component) const;
    /// The terms of one component, or the reason there are none in `text` (result 0).
    int DescribeImageRecord(int source, int observation, int component, std::vector<ImageTerm>& terms,
                            std::string& text) const;

    // Surface probe kernels, V / I in ohms for a unit current (soilmodelkernels.cpp). The soil must
    // have been set up; arguments are positive distances in metres (s < L).
    double WennerSoilKernel(double a) const;
    double SchlumbergerSoilKernel(double s, double L) const;
    double FourProbeSoilKernel(double r1, double r2, double r3, double r4) const;
    // Complex-image forms (soil model 3), by the Hankel transform of the layered soil (exact at every
    // distance); not a number when the complex images were not built.
    /// The surface potential at distance r of a unit current entering at the surface.
    double SurfacePotentialComplex(double r) const;
    double WennerSoilKernelComplex(double a) const;
    double SchlumbergerSoilKernelComplex(double s, double L) const;
    double FourProbeSoilKernelComplex(double r1, double r2, double r3, double r4) const;

    /// 0, 1, 2 image series (full, three-image tail, five-image tail); 3 complex images.
    int iSoilModel = 0;
    /// The last set-up was for the surface probe kernels alone (soil model 3 then has no images).
    bool bKernelsOnly = false;
    // The merged layers, the deepest point of interest of the last set-up.
    std::vector<SoilLayer> vSoilLayers;
    int nSoilLayers = 0;
    double dSetupDepth = -1.0;

    // Two-layer image series (valid after the set-up). Entry i of the two arrays holds stored image
    // i + 1: its depth (a negative multiple of the top-layer thickness) and its weight.
    double dRho1 = 0.0;  ///< ohm-metres
    double dRho2 = 0.0;
    double dTopHeight = 100.0;  ///< metres
    double dEps1 = 10.0;
    double dEps2 = 10.0;
    double dImageK = 0.0;          ///< (rho2 - rho1) / (rho2 + rho1)
    double dImageDepthStep = 0.0;  ///< -2 · top height
    int nSeriesImages = 1;         ///< terms of the full series, 1..496
    int nImageTerms = 1;           ///< terms in use, the direct term included
    std::array<double, kImageArraySize> dImageDepth{};
    std::array<double, kImageArraySize> dImageWeight{};
    int nImageLimit = kMaxSeriesImages;
    double dImageTolerance = kSeriesTolerance;

    // Complex images (valid after the set-up with soil model 3 or the diagnostics switch).
    double dKernelRange = 0.0;             ///< largest sampled λ, 1/metres
    std::vector<double> vInterfaceDepths;  ///< metres below the surface; empty for uniform soil
    /// n² records, source layer j and observation layer k at j·n + k; one for uniform soil.
    std::vector<ComplexImageRecord> vComplexImages;
    double dMaxBcError = 0.0;  ///< percent
    int iMaxBcErrorSource = -1;
    int iMaxBcErrorInterface = -1;
};
