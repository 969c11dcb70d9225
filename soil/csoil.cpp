// The soil object: construction and destruction, the state layout and the small operations every
// method shares.

#include "soil/csoil.h"

#include <algorithm>
#include <cmath>

#include "forms/cxdialog.h"
#include "numeric/rawarrays.h"
#include "soil/csoiltrialevaluators.h"
#include "soil/soiltrialmodel.h"
#include "solver/ccondseg.h"
#include "solver/m139slvr.h"

// The body runs after the header's member defaults are in place, so only the last direction's
// steps and the two owned objects need setting up here. The trial model is created first because
// the solver is attached to it.
CSoil::CSoil(KYRDoc* document, void* owner, M139Data* data)
    : pDoc(document), pSoilOwner(owner), pM139Data(data) {
    for (int& step : iLastDirection.iStep)
        step = -1;
    pTrialModel = new SoilTrialModel;
    pM139Slvr = new M139Slvr;
    // The private solver sees only the trial model: it has no elements, and trial soils never
    // reach the case's ground model.
    pM139Slvr->AttachModel(nullptr, pTrialModel);
    pM139Slvr->LinkDocument(document);
}

CSoil::~CSoil() {
    // A report posted by a run that has just ended must not reach an object being destroyed.
    pAlive.reset();
    // The worker uses the segments, arrays and solver released below, so it has to be joined
    // before any of them goes.
    StopAndJoinInterpretation();
    // The list holds copies of the pointers, so a form that clears its member while closing does
    // not disturb the loop.
    for (CxDialog* form :
         {pCorrectedDataForm, pKernelPlotForm, pAlgControlForm, pAlgControlKyrForm, pParametersForm})
        if (form != nullptr)
            form->CloseWithOK();
    pEvaluators.reset();
    FreeRealArray2D(dGroupAdmittance);
    FreeRealArray2D(dGroupWork);
    FreeIntArray2D(iPairClass);
    FreeRealArray2D(dSoilVdf);
    FreeRealArray2D(dSoilVdfWork);
    FreeRealArray2D(dConfidenceTable);
    DeleteSegments();
    // The solver is attached to the trial model and therefore goes before it.
    delete pM139Slvr;
    delete pTrialModel;
}

// The state holds all resistivities first, then the thicknesses of all layers but the bottom one:
// with three layers, indices 0 to 2 and 3 to 4. A negative layer count gives an empty list.
void CSoil::StateToLayers(std::vector<SoilLayer>& layers) const {
    layers.resize(static_cast<std::size_t>(std::max(nSoilLayers, 0)));
    for (int i = 0; i < nSoilLayers; ++i) {
        SoilLayer& layer = layers[static_cast<std::size_t>(i)];
        layer.dResistivity = dSoilState[i];
        layer.dThickness = i < nSoilLayers - 1 ? dSoilState[nSoilLayers + i] : 0.0;
    }
}

// The layer count stays as it is: a shorter list leaves the remaining components unchanged, and
// surplus layers are ignored.
void CSoil::LayersToState(const std::vector<SoilLayer>& layers) {
    const int n = std::min(nSoilLayers, static_cast<int>(layers.size()));
    for (int i = 0; i < n; ++i) {
        dSoilState[i] = layers[static_cast<std::size_t>(i)].dResistivity;
        if (i < nSoilLayers - 1)
            dSoilState[nSoilLayers + i] = layers[static_cast<std::size_t>(i)].dThickness;
    }
}

// Sums the thicknesses downwards: 2 m and 3 m give depths 2 and 5. A single layer has no interface
// and gives an empty list.
void CSoil::LayerInterfaceDepths(std::vector<double>& depths) const {
    depths.clear();
    double depth = 0.0;
    for (int i = 0; i < nSoilLayers - 1; ++i) {
        depth += dSoilState[nSoilLayers + i];
        depths.push_back(depth);
    }
}

// Only the Wenner and Schlumberger factors take the variant; the other two methods ignore it.
double CSoil::GeometricFactor(int i, int variant) const {
    if (i < 0 || i >= static_cast<int>(vSoilMeas.size()))
        return 0.0;
    const CSoilMeasurement& m = vSoilMeas[static_cast<std::size_t>(i)];
    switch (iSoilDataCode) {
        case 1:
            return m.Wenner_GeometricFactor(variant);
        case 2:
            return m.DrivenRod_GeometricFactor();
        case 4:
            return m.Schlumberger_GeometricFactor(variant);
        case 5:
            return m.GSIM_GeometricFactor();
        default:
            return 0.0;
    }
}

void CSoil::SetCommonProbeLength() {
    for (CSoilMeasurement& m : vSoilMeas)
        m.dLength = dProbeLength;
}

// Ties fall back to the voltage spacing, and full ties keep their order. Sorting moves the
// records, so indices into the list taken earlier, such as those of equal measurements, no longer
// match.
void CSoil::SortMeasurementsByCurrentSpacing() {
    std::stable_sort(vSoilMeas.begin(), vSoilMeas.end(), [](const auto& a, const auto& b) {
        return a.dCurrentSpacing != b.dCurrentSpacing ? a.dCurrentSpacing < b.dCurrentSpacing
                                                      : a.dSpacing < b.dSpacing;
    });
}

void CSoil::SortMeasurementsByLength() {
    std::stable_sort(vSoilMeas.begin(), vSoilMeas.end(),
                     [](const auto& a, const auto& b) { return a.dLength < b.dLength; });
}

void CSoil::SortMeasurementsBySpacing() {
    std::stable_sort(vSoilMeas.begin(), vSoilMeas.end(), [](const auto& a, const auto& b) {
        return a.dSpacing != b.dSpacing ? a.dSpacing < b.dSpacing : a.dCurrentSpacing < b.dCurrentSpacing;
    });
}

// Each factor pair is stored upper first, and SetFileValues must read it in that order.
SoilFileValues CSoil::FileValues() const {
    SoilFileValues values;
    values.remInduction = iInducedVoltageCorrection;
    values.analysisFrequency = dAnalysisFrequency;
    values.rhoLimitFactors = {dMaxRhoFactor, dMinRhoFactor};
    values.depthLimitFactors = {dMaxHeightFactor, dMinHeightFactor};
    return values;
}

void CSoil::SetFileValues(const SoilFileValues& values) {
    iInducedVoltageCorrection = values.remInduction;
    dAnalysisFrequency = values.analysisFrequency;
    dMaxRhoFactor = values.rhoLimitFactors[0];
    dMinRhoFactor = values.rhoLimitFactors[1];
    dMaxHeightFactor = values.depthLimitFactors[0];
    dMinHeightFactor = values.depthLimitFactors[1];
}

// Both values must be above 0. For 400 and 1 with ratio 100, r is 90, the mean 20 and c about
// 9.49, giving about 189.7 and 2.11: their product is still 400 and their ratio 90.
void LimitRatio(double& a, double& b, double ratio) {
    const double r = 0.9 * ratio;
    const double mean = std::sqrt(a * b);
    double c = 0.0;
    if (a / b > r)
        c = std::sqrt(r);
    else if (a / b < 1.0 / r)
        c = std::sqrt(1.0 / r);
    else
        return;
    // The quotient of the new values is c squared, so c is the root of the wanted ratio, below 1
    // when b is the larger.
    a = mean * c;
    b = mean / c;
}
