// Evaluation of the forward model at one soil state: the objective, the golden-ratio segmentation of
// the probes and the segment model (VDF matrix of the probe segments, reduced to the electrodes'
// group admittances and solved for the arrangement's resistance).

#include <algorithm>
#include <cmath>

#include "common/appglobals.h"
#include "common/cformat.h"
#include "common/lengthunits.h"
#include "common/messagebox.h"
#include "common/speechvoice.h"
#include "elements/electrode.h"
#include "elements/grd_ge10.h"
#include "ground/groundcommit.h"
#include "ground/m139data.h"
#include "numeric/cmatrix.h"
#include "numeric/crout.h"
#include "numeric/cvector.h"
#include "numeric/rawarrays.h"
#include "platform/api/services.h"
#include "platform/api/uithread.h"
#include "soil/csoil.h"
#include "soil/soiltrialmodel.h"
#include "solver/ccondseg.h"
#include "solver/m139slvr.h"

namespace {

/// The golden ratio's reciprocal: each probe segment is this much shorter than the one above.
constexpr double kGoldenShrink = 0.618034;

/// 1 when the VDF is a number and positive (a self VDF) or not negative (a mutual VDF).
bool ValidSelf(double v) {
    // A comparison with NaN is false, so this test and the one for mutual values reject NaN
    // without a separate check.
    return v > 0.0;
}
bool ValidMutual(double v) {
    return v >= 0.0;
}

}  // namespace

// nSoilGroups and nSoilState must be final before this call, since they size everything here.
void CSoil::AllocateGroupArrays() {
    FreeRealArray2D(dGroupAdmittance);
    FreeRealArray2D(dGroupWork);
    FreeRealArray2D(dConfidenceTable);
    dGroupAdmittance = NewRealSquareArray(nSoilGroups);
    dGroupWork = NewRealSquareArray(nSoilGroups);
    dConfidenceTable = NewRealArray2D(nSoilState + 1, nConfidenceSteps);
    // One extra entry holds the end of the last group. The zero fills new entries only; boundaries
    // that already exist keep their values.
    vSoilSegmentGroup.resize(static_cast<std::size_t>(std::max(nSoilGroups, 0) + 1), 0);
    // Both allocators advance this counter, so a generation number saved before a reallocation no
    // longer matches.
    ++nSetupGeneration;
}

void CSoil::AllocateSegmentArrays() {
    const auto n = static_cast<std::size_t>(std::max(nSoilSegments, 0));
    vSoilCurrent.resize(n);
    vSoilVoltage.resize(n);
    // New slots are null until a segment is placed in them; deleting a null slot does nothing.
    vSoilSegments.resize(n, nullptr);
    FreeRealArray2D(dSoilVdf);
    FreeRealArray2D(dSoilVdfWork);
    FreeIntArray2D(iPairClass);
    dSoilVdf = NewRealSquareArray(nSoilSegments);
    dSoilVdfWork = NewRealSquareArray(nSoilSegments);
    iPairClass = NewIntSquareArray(nSoilSegments);
    ++nSetupGeneration;
}

// vSoilSegments owns its segments. nSoilSegments is left as it was, so the matrix loops must not
// run until the vector is filled again.
void CSoil::DeleteSegments() {
    for (CCondSeg* segment : vSoilSegments)
        delete segment;
    vSoilSegments.clear();
}

// Turns dSoilState into model values for each measurement: the state becomes trial layers, the
// solver is set up for them, and the method of iSoilDataCode supplies a resistance.
// ObjectiveFunction reads the logs stored here, so it must follow a successful call. A failure
// midway leaves earlier rows updated and later ones old.
int CSoil::ComputeSoilModel() {
    ++nModelEvaluations;
    // The trial soil goes to the private solver's own model; the forward models always use the
    // default complex-image controls, whatever the user set for the case.
    StateToLayers(pTrialModel->vLayers);
    pTrialModel->controls.SetDefaultSoilControls();
    // Messages only while the VDF checks are on (not while the confidence table perturbs the state).
    const int showMessages = iVdfChecks != 0 && !bQuiet ? 1 : 0;
    // KernelsServeEveryMeasurement has to be asked after the layers are filled, because the
    // automatic mode looks at the thickness of the trial top layer.
    if (!pM139Slvr->SetupSoilModel(dMaxProbeLength, showMessages, 0, KernelsServeEveryMeasurement() ? 1 : 0))
        return 0;
    // This method takes over all its measurements in one call and does not go through the loop
    // below.
    if (iSoilDataCode == 2)
        return DrivenRod_ModelResistance();

    double value = 0.0;
    const int n = static_cast<int>(vSoilMeas.size());
    for (int j = 0; j < n; ++j) {
        CSoilMeasurement& m = vSoilMeas[static_cast<std::size_t>(j)];
        // The leader always has a lower index, so its values from this evaluation are already
        // there to copy.
        if (m.iEqualMeas >= 0 && m.iEqualMeas < j) {
            const CSoilMeasurement& first = vSoilMeas[static_cast<std::size_t>(m.iEqualMeas)];
            m.dSoilModelOhms = first.dSoilModelOhms;
            m.dSoilModelLog = first.dSoilModelLog;
            continue;
        }
        int ok = 1;
        if (iSoilDataCode == 1)
            ok = Wenner_ModelResistance(j, &value);
        else if (iSoilDataCode == 4)
            ok = Schlumberger_ModelResistance(j, &value);
        else if (iSoilDataCode == 5)
            ok = GSIM_ModelResistance(j, &value);
        if (!ok)
            return 0;
        m.dSoilModelOhms = value;
        // The logarithm is taken of the normalized resistance: 10 with a constant of 2 gives ln 5,
        // about 1.609. A value that is not positive has no logarithm and is stored as 0.
        m.dSoilModelLog = value > 0.0 ? std::log(value / dSoilNormalization) : 0.0;
    }
    return 1;
}

// True only if the segment model is not needed anywhere. Followers are skipped because their
// leader is evaluated for them. A method without a nearest distance gives false, an empty
// measurement list gives true.
bool CSoil::KernelsServeEveryMeasurement() const {
    const SoilMethod* method = SoilMethodOfDataCode(iSoilDataCode);
    if (method == nullptr || method->pNearestDistance == nullptr)
        return false;
    for (std::size_t j = 0; j < vSoilMeas.size(); ++j) {
        const CSoilMeasurement& m = vSoilMeas[j];
        if (m.iEqualMeas == static_cast<int>(j) &&
            ChooseProbeModel(method->pNearestDistance(m), m.dLength) != ProbeModel::kKernel)
            return false;
    }
    return true;
}

// Unweighted sum of squared differences of logarithms; zero means a perfect fit. Excluded
// measurements still get model values in ComputeSoilModel but do not count here.
double CSoil::ObjectiveFunction() const {
    double sum = 0.0;
    for (const CSoilMeasurement& m : vSoilMeas)
        if (m.iExcluded == 0) {
            const double d = m.dSoilMeasLog - m.dSoilModelLog;
            sum += d * d;
        }
    return sum;
}

// Divides the probe into pieces that shrink towards the tip, then moves piece ends onto the layer
// interfaces so that an interface above the tip does not cut through a piece. The result is
// ordered from the top down, with depths positive and centre heights negative.
int CSoil::Soil_SetupProbeSegmentation(double length, std::vector<ProbeSegment>& segments) {
    const int n = nSegmentsPerProbe;
    segments.assign(static_cast<std::size_t>(std::max(n, 0)), ProbeSegment{});
    // Sum of a geometric series: 0.381966 is 1 - 0.618034, so the n pieces add up to the length.
    // For length 1 and three pieces, the first is 0.381966 / 0.763932 = 0.5, followed by 0.309 and
    // 0.191, with ends at 0.5, 0.809 and 1.
    const double first = length * 0.381966 / (1.0 - std::pow(kGoldenShrink, n));
    double end = 0.0, piece = first;
    for (ProbeSegment& s : segments) {
        end += piece;
        s.dEndDepth = end;
        piece *= kGoldenShrink;
    }

    std::vector<double> interfaces;
    LayerInterfaceDepths(interfaces);
    for (double depth : interfaces) {
        // Only the interfaces above the tip, and they come first.
        if (!(depth < length))
            break;
        // Takes the closest end not yet tied to an interface. With ends 0.5, 0.809 and 1, an
        // interface at 0.6 moves the first end to 0.6. The iUsed mark keeps a later interface from
        // pulling that end away again; when all ends are taken, the segmentation fails.
        ProbeSegment* nearest = nullptr;
        for (ProbeSegment& s : segments)
            if (!s.iUsed && (nearest == nullptr ||
                             std::fabs(s.dEndDepth - depth) < std::fabs(nearest->dEndDepth - depth)))
                nearest = &s;
        if (nearest == nullptr) {
            Report("Internal Error in Soil_SetupProbeSegmentation - Too Few Probe Segments");
            return 0;
        }
        nearest->dEndDepth = depth;
        nearest->iUsed = 1;
    }

    // Moving ends can break their order. With ends 0.5, 0.809 and 1, interfaces at 0.7 and 0.71
    // move the second end to 0.7 and then the first to 0.71. Unsorted, the second piece would get
    // a negative length.
    std::sort(segments.begin(), segments.end(),
              [](const ProbeSegment& a, const ProbeSegment& b) { return a.dEndDepth < b.dEndDepth; });
    double previous = 0.0;
    for (ProbeSegment& s : segments) {
        s.dLength = s.dEndDepth - previous;
        s.dCentreZ = -(previous + s.dEndDepth) / 2.0;
        previous = s.dEndDepth;
    }
    return 1;
}

// The problem case is created before the message box opens, so it is already in place when the
// user reads the values.
void CSoil::ReportInvalidVdf(double value, const CCondSeg& first, const CCondSeg& second) {
    CreateProblemCase(first, second);
    ReportInvalidMutualResistance(value, first, second);
}

// Decides what an invalid VDF does. With diagnostics it is reported and the matrix build stops;
// otherwise it is counted, replaced by the fallback through the reference, and the build goes on.
// Callers must therefore use value after the call, not the number they computed.
bool CSoil::AcceptVdf(double& value, bool valid, double fallback, bool diagnostics, const CCondSeg& first,
                      const CCondSeg& second) {
    if (valid)
        return true;
    if (diagnostics) {
        ReportInvalidVdf(value, first, second);
        return false;
    }
    ++nInvalidVdf;
    value = fallback;
    return true;
}

// Fills the symmetric matrix, computing one VDF per pair class and reusing it for all pairs of
// that class. Every entry of iPairClass must lie below nSoilPairClasses, the size of the cache.
// The diagonal is completed first because it caps the mutual values.
int CSoil::ComputeProbeVdfMatrix() {
    const bool diagnostics = iVdfChecks != 0 && g_DeveloperTree != 0 && iSoilDiagnostics != 0 && !bQuiet;
    nInvalidVdf = 0;
    const int n = nSoilSegments;
    // -1 marks a class not yet computed. It cannot be mistaken for a result, since accepted values
    // and fallbacks are never negative.
    vPairCache.assign(static_cast<std::size_t>(std::max(nSoilPairClasses, 0)), -1.0);
    for (int i = 0; i < n; ++i) {
        double& cached = vPairCache[static_cast<std::size_t>(iPairClass[i][i])];
        if (cached == -1.0) {
            const CCondSeg& a = *vSoilSegments[static_cast<std::size_t>(i)];
            double v = a.SelfVdf();
            if (!AcceptVdf(v, ValidSelf(v), 1.0, diagnostics, a, a))
                return 0;
            cached = v;
        }
        dSoilVdf[i][i] = cached;
    }
    // Clearing the cache keeps a class number that occurred on the diagonal from passing its self
    // value to a pair of different segments.
    std::fill(vPairCache.begin(), vPairCache.end(), -1.0);
    for (int i = 0; i < n; ++i)
        for (int j = i + 1; j < n; ++j) {
            double& cached = vPairCache[static_cast<std::size_t>(iPairClass[i][j])];
            if (cached == -1.0) {
                const CCondSeg& a = *vSoilSegments[static_cast<std::size_t>(i)];
                const CCondSeg& b = *vSoilSegments[static_cast<std::size_t>(j)];
                double v = a.MutualVdf(b);
                if (!AcceptVdf(v, ValidMutual(v), 0.0, diagnostics, a, b))
                    return 0;
                // A mutual value may not exceed either self value: 0.85 between segments with 0.8
                // and 0.9 is stored as 0.8. The cap uses the first pair met in the class and then
                // holds for the whole class.
                cached = std::min({v, dSoilVdf[i][i], dSoilVdf[j][j]});
            }
            dSoilVdf[i][j] = dSoilVdf[j][i] = cached;
        }
    return 1;
}

// Reduces the segment matrix to one admittance per pair of groups. Each group in turn is put at
// unit potential with the others at zero, the segment currents are solved for, and their sums over
// the groups form one row. dSoilVdf is factored in place and must be refilled before the next
// call.
int CSoil::SoilVDFtoEquivalent() {
    if (!CroutFactor(dSoilVdf, nSoilSegments, nullptr)) {
        Report("Singular Soil VDF Matrix in CSoil::SoilVDFtoEquivalent()");
        return 0;
    }
    for (int i = 0; i < nSoilGroups; ++i) {
        // Despite the names, vSoilCurrent carries the given potentials here and vSoilVoltage
        // receives the resulting currents.
        for (int s = 0; s < nSoilSegments; ++s)
            vSoilCurrent[static_cast<std::size_t>(s)] =
                s >= vSoilSegmentGroup[static_cast<std::size_t>(i)] &&
                        s < vSoilSegmentGroup[static_cast<std::size_t>(i) + 1]
                    ? 1.0
                    : 0.0;
        CroutSubstitute(dSoilVdf, vSoilVoltage.data(), vSoilCurrent.data(), nSoilSegments);
        for (int g = 0; g < nSoilGroups; ++g) {
            double sum = 0.0;
            // Group boundaries are half open: with boundaries 0, 3, 6, group 0 sums segments 0 to
            // 2 and group 1 segments 3 to 5.
            for (int s = vSoilSegmentGroup[static_cast<std::size_t>(g)];
                 s < vSoilSegmentGroup[static_cast<std::size_t>(g) + 1]; ++s)
                sum += vSoilVoltage[static_cast<std::size_t>(s)];
            dGroupAdmittance[i][g] = sum;
        }
    }
    return 1;
}

// Solves the four-electrode arrangement and overwrites dGroupAdmittance with its factors. The
// fixed size of 4 requires nSoilGroups to be 4.
int CSoil::Soil_EquivalentToMeasurement(double* resistance) {
    if (!CroutFactor(dGroupAdmittance, nSoilGroups, nullptr)) {
        Report("Singular Soil Group Admittance Matrix in Soil_EquivalentToMeasurement()");
        return 0;
    }
    // Unit current enters at group 0 and leaves at group 3, while groups 1 and 2 carry none. The
    // voltage between those two is then numerically the resistance.
    const double current[4] = {1.0, 0.0, 0.0, -1.0};
    double voltage[4] = {};
    CroutSubstitute(dGroupAdmittance, voltage, current, 4);
    *resistance = voltage[1] - voltage[2];
    return 1;
}

// Same result as ComputeProbeVdfMatrix but without pair classes: each pair is evaluated on its
// own. With diagnostics on, the geometry is checked first and the user may stop there.
int CSoil::ComputeRodVdfMatrix() {
    const bool diagnostics = iVdfChecks != 0 && g_DeveloperTree != 0 && iSoilDiagnostics != 0 && !bQuiet;
    if (diagnostics && !CheckSegmentLayerOverlaps())
        return 0;
    nInvalidVdf = 0;
    const int n = nSoilSegments;
    for (int i = 0; i < n; ++i) {
        const CCondSeg& a = *vSoilSegments[static_cast<std::size_t>(i)];
        double self = a.SelfVdf();
        if (!AcceptVdf(self, ValidSelf(self), 1.0, diagnostics, a, a))
            return 0;
        dSoilVdf[i][i] = self;
        for (int j = i + 1; j < n; ++j) {
            const CCondSeg& b = *vSoilSegments[static_cast<std::size_t>(j)];
            double v = a.MutualVdf(b);
            if (!AcceptVdf(v, ValidMutual(v), 0.0, diagnostics, a, b))
                return 0;
            // The diagonal of row j is not computed yet at this point, so the cap is the self
            // value of segment i alone.
            dSoilVdf[i][j] = dSoilVdf[j][i] = std::min(v, self);
        }
    }
    return 1;
}

// Collects every interface that cuts a segment and every pair of segments that overlap, then asks
// once whether to go on. No findings, or the answer Yes, give 1.
int CSoil::CheckSegmentLayerOverlaps() {
    std::vector<double> interfaces;
    LayerInterfaceDepths(interfaces);
    std::string text;
    const int n = nSoilSegments;
    for (int i = 0; i < n; ++i) {
        const CCondSeg& a = *vSoilSegments[static_cast<std::size_t>(i)];
        const double z1 = a.ptEnd1.z, z2 = a.ptEnd2.z;
        for (double depth : interfaces) {
            const double z = -depth;
            // Both orders of the end points are tried because a segment may run up or down. The
            // comparisons are strict: a segment that merely ends on an interface is not cut by it.
            if ((z1 < z && z < z2) || (z2 < z && z < z1))
                text += common::CFormat("A Layer Interface cuts Segment %d (z1=%.3f, z2=%.3f, D=%.3f)\r\n", i,
                                        z1, z2, depth);
        }
        for (int j = i + 1; j < n; ++j) {
            const CCondSeg& b = *vSoilSegments[static_cast<std::size_t>(j)];
            // Segments further apart than this in plan are not on the same vertical line, so equal
            // depths are no overlap.
            if (b.PlanDistanceTo(a) > 0.01)
                continue;
            const double z3 = b.ptEnd1.z, z4 = b.ptEnd2.z;
            // Lower of the two tops minus the higher of the two bottoms. Segments from 0 to -2 and
            // from -1.5 to -3 give -1.5 - (-2) = 0.5. Segments that only touch give 0, and the
            // small threshold below absorbs rounding.
            const double overlap =
                std::min(std::max(z1, z2), std::max(z3, z4)) - std::max(std::min(z1, z2), std::min(z3, z4));
            if (overlap > 0.001)
                text += common::CFormat("%d-%d Overlap (z1=%.3f, z2=%.3f, z3=%.3f, z4=%.3f)\r\n", i, j, z1,
                                        z2, z3, z4);
        }
    }
    if (text.empty())
        return 1;
    return KyrMessageBox(text + "\r\nContinue ?", platform::MessageButtons::YesNo) ==
                   platform::MessageResult::Yes
               ? 1
               : 0;
}

void CSoil::CreateProblemCase(const CCondSeg& first, const CCondSeg& second) {
    // The elements belong to the user-interface thread: the two conductors are moved there.
    if (pM139Data != nullptr) {
        // The array is captured by value because it is a local, but it holds pointers: the two
        // segments themselves must still exist when the lambda runs.
        const std::array<const CCondSeg*, 2> segments{&first, &second};
        platform::GetUiThread().Run([this, segments] {
            int found = 0;
            GroundCommit commit(*pM139Data);
            for (Electrode* element : pM139Data->Elements()) {
                if (found == 2)
                    break;
                if (element->GetTypeCode() != GRD_GE10::kType)
                    continue;
                // The element is announced to the commit before its parameters change.
                commit.Modify(*element);
                const CCondSeg& s = *segments[static_cast<std::size_t>(found++)];
                std::vector<double> values = element->vParameters;
                // Makes room for the full parameter set before the end points are copied over the
                // front. The remaining parameters keep their values.
                values.resize(std::max<std::size_t>(values.size(), GRD_GE10::Param::kCount));
                const std::vector<double> ends =
                    GRD_GE10::ParametersBetween(s.ptEnd1 * kFeetPerMetre, s.ptEnd2 * kFeetPerMetre);
                std::copy(ends.begin(), ends.end(), values.begin());
                element->vParameters = values;
                element->nParameters = static_cast<int>(values.size());
                // The geometry is derived from the parameters, so it is rebuilt after they are
                // set.
                element->ParametersToGeometry();
            }
            commit.Push("Soil Problem Case");
        });
    }
    // Always writes three layers. A two-layer state {100, 50, 2} becomes 100 with thickness 2,
    // then 50 and 50 with thickness 0: the third layer repeats the second, so the soil is
    // unchanged.
    const int layers = nSoilLayers;
    vSoilLayers.assign(3, SoilLayer{});
    for (int i = 0; i < 3; ++i) {
        vSoilLayers[static_cast<std::size_t>(i)].dResistivity = dSoilState[std::min(i, layers - 1)];
        vSoilLayers[static_cast<std::size_t>(i)].dThickness = i < layers - 1 ? dSoilState[layers + i] : 0.0;
    }
    SpeakStatus("Problem Case Created!", 0);
}

void CSoil::ReportInvalidMutualResistance(double value, const CCondSeg& first, const CCondSeg& second) {
    using common::CFormat;
    std::string text = CFormat("\r\n\r\n *** Invalid Mutual Resistaince (%.3f) *** \r\n", value);
    const char* names[2] = {"Segment-1", "Segment-2"};
    const CCondSeg* segments[2] = {&first, &second};
    for (int k = 0; k < 2; ++k) {
        const CCondSeg& s = *segments[k];
        text += CFormat("\r\n%s L = %.4f r = %.4f\r\np1 = %.4f, %.4f, %.4f\r\np2 = %.4f, %.4f, %.4f\r\n",
                        names[k], s.dLength, s.dRadius, s.ptEnd1.x, s.ptEnd1.y, s.ptEnd1.z, s.ptEnd2.x,
                        s.ptEnd2.y, s.ptEnd2.z);
    }
    // Thicknesses follow the resistivities in the state, so h1 sits at index nSoilLayers: 2 for
    // two layers, 3 for three. Values a two-layer soil does not have are shown as 0.
    const double r3 = nSoilLayers > 2 ? dSoilState[2] : 0.0;
    const double h1 = dSoilState[nSoilLayers];
    const double h2 = nSoilLayers > 2 ? dSoilState[nSoilLayers + 1] : 0.0;
    text += CFormat("\r\nr1 = %.2f\r\nr2 = %.2f\r\nr3 = %.2f\r\n\r\nh1 = %.2f\r\nh2 = %.2f", dSoilState[0],
                    dSoilState[1], r3, h1, h2);
    KyrMessageBox(text);
}

// Samples the objective along one component while the others stay fixed. The caller's arrays must
// hold nSamples values. The component is restored on success and on failure, but the measurements'
// model values stay those of the last sample evaluated.
int CSoil::ScanStateComponent(const SoilScanRequest& request) {
    const int k = request.iComponent;
    const int m = request.nSamples;
    if (k < 0 || k >= nSoilState || m < 1 || request.pOffsets == nullptr || request.pObjectives == nullptr)
        return 0;
    const double s = dSoilState[k];
    // The range is cut at the component's limits, so it need not be symmetric. For a state of 10,
    // half range 4, limits 8 and 20 and four samples, it runs from 8 to 14 in steps of 2, with
    // offsets -2, 0, 2 and 4. A single sample lies at the low end.
    const double low = std::max(s - request.dHalfRange, dSoilStateMin[k]);
    const double high = std::min(s + request.dHalfRange, dSoilStateMax[k]);
    const double step = m > 1 ? (high - low) / (m - 1) : 0.0;
    for (int i = 0; i < m; ++i) {
        const double value = low + i * step;
        dSoilState[k] = value;
        if (!ComputeSoilModel()) {
            dSoilState[k] = s;
            return 0;
        }
        request.pObjectives[i] = ObjectiveFunction();
        request.pOffsets[i] = value - s;
        if (request.pFitErrors != nullptr) {
            int source = 0, observation = 0, component = 0;
            // Fit errors are optional, and values below 0.001 are raised to it, so the caller
            // never receives zero.
            request.pFitErrors[i] =
                std::max(0.001, pM139Slvr->Soil().MaxImageFitError(source, observation, component));
        }
    }
    dSoilState[k] = s;
    return 1;
}

// Least-squares fit through the normal equations. The coefficients come out in ascending order,
// the constant first. Degrees below 2, lists of different length or a failed solution return 0 and
// leave the caller's coefficients untouched.
int PolynomialFit(int degree, const std::vector<double>& x, const std::vector<double>& y,
                  std::vector<double>& coefficients) {
    if (degree < 2 || x.size() != y.size())
        return 0;
    const int n = degree + 1;
    CMatrix normal(n, n);
    CVector rhs(n);
    for (std::size_t p = 0; p < x.size(); ++p) {
        // The matrix entry for row j and column k needs the power j + k, up to 2n - 2. For degree
        // 2 that is five powers, from 1 to the fourth. Starting at 1 also makes the power zero
        // correct for x = 0.
        std::vector<double> powers(static_cast<std::size_t>(2 * n - 1), 1.0);
        for (std::size_t k = 1; k < powers.size(); ++k)
            powers[k] = powers[k - 1] * x[p];
        for (int j = 0; j < n; ++j) {
            for (int k = 0; k < n; ++k)
                normal.entry[j][k] += powers[static_cast<std::size_t>(j + k)];
            rhs.entry[j] += powers[static_cast<std::size_t>(j)] * y[p];
        }
    }
    if (!normal.Factor() || !normal.Substitute(rhs))
        return 0;
    coefficients.resize(static_cast<std::size_t>(n));
    for (int j = 0; j < n; ++j)
        coefficients[static_cast<std::size_t>(j)] = -rhs.entry[j];
    return 1;
}
