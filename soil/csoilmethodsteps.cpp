// The steps that the four measurement methods (Wenner, Schlumberger-Palmer, driven rod and the
// instrument's arrangement) share, configured by each method's SoilMethod table; each method file
// keeps its own geometry, starting soil, checks and texts.

#include <algorithm>
#include <cmath>

#include "common/appglobals.h"
#include "common/cformat.h"
#include "common/debughooks.h"
#include "common/messagebox.h"
#include "platform/api/clipboard.h"
#include "platform/api/services.h"
#include "soil/csoil.h"
#include "soil/soilstartstate.h"
#include "soil/soiltrialmodel.h"
#include "solver/ccondseg.h"
#include "solver/m139slvr.h"

namespace {

// The text opens with a blank line because ReportDataChecks appends it directly to the faults
// already collected.
const char* const kInconsistentRawData =
    "\r\nResistance data are not consistent with apparent resistivity data.\r\n\r\n"
    " - Click on the left Update button to compute resistance from resistivity\r\n\r\n"
    "OR:\r\n\r\n"
    " - Click on the right Update button to compute resistivity from resistance\r\n";

}  // namespace

// The order matters: SetProbeLayout fixes nSoilGroups, and together with nSoilState that sizes the
// arrays AllocateGroupArrays creates. The checks in the return run left to right, and the first
// failure skips the rest, so the probe model is built only after the starting state succeeded.
int CSoil::SetupMethodInterpretation(const SoilMethod& method) {
    SetProbeLayout(method);
    // One resistivity per layer plus one thickness for every layer but the bottom one: two layers
    // give 3 unknowns, three layers give 5.
    nSoilState = 2 * nSoilLayers - 1;
    AllocateGroupArrays();
    return CorrectInducedVoltage() && (this->*method.pInitState)() && PrepareProbeModel(method) ? 1 : 0;
}

int CSoil::PrepareProbeModel(const SoilMethod& method) {
    GroupEqualMeasurements(method);
    // A method without pair classes needs only the grouping here; neither segments nor classes are
    // prepared for it.
    if (method.pBuildPairClasses == nullptr)
        return 1;
    return CreateProbeSegments(nSegmentsPerProbe) && (this->*method.pBuildPairClasses)() ? 1 : 0;
}

void CSoil::SetProbeLayout(const SoilMethod& method) {
    nSegmentsPerProbe = method.nSegmentsPerProbe;
    nSoilGroups = method.nGroups;
}

int CSoil::CheckLayerCount(const char* function) const {
    if (nSoilLayers == 2 || nSoilLayers == 3)
        return 1;
    Report(std::string("Internal Error in CSoil::") + function + "()");
    return 0;
}

// Fills vSoilValidMeas with copies, so sorting them leaves the user's order in vSoilMeas alone.
// The sort is stable: measurements that compare equal keep their entered order. A null comparison
// keeps that order for the whole list.
void CSoil::CollectValidMeasurements(MeasurementOrder before) {
    vSoilValidMeas.clear();
    for (const CSoilMeasurement& m : vSoilMeas)
        if (m.iExcluded == 0)
            vSoilValidMeas.push_back(m);
    nSoilValidMeas = static_cast<int>(vSoilValidMeas.size());
    if (before != nullptr)
        std::stable_sort(vSoilValidMeas.begin(), vSoilValidMeas.end(), before);
}

// Common entry check for the starting soils. It leaves at least three valid measurements in
// vSoilValidMeas, which the start routines then read without testing for an empty list.
int CSoil::BeginProbeStart(const char* function, MeasurementOrder before) {
    if (!CheckLayerCount(function))
        return 0;
    CollectValidMeasurements(before);
    if (nSoilValidMeas < 3) {
        Report("Insufficient number of valid measurements");
        return 0;
    }
    return 1;
}

// Not a plain query: outside developer mode it also switches iUseStoredModel off, and the flag
// stays off for later readers.
bool CSoil::StoredStartAllowed() {
    if (g_DeveloperTree == 0)
        iUseStoredModel = 0;
    return iUseStoredModel == 1;
}

// Builds the two-layer start in dSoilState as {upper resistivity, lower resistivity, upper
// thickness} and then its limits. vSoilValidMeas must not be empty, because back() is undefined on
// an empty vector.
void CSoil::LineTwoLayerStart(double shallowest, double deepest, bool holdStartRatio) {
    double rhoMin = 0.0, rhoMax = 0.0;
    MeasuredResistivityRange(vSoilValidMeas, rhoMin, rhoMax);
    HalfWeightedResistivities(vSoilValidMeas, dSoilState[0], dSoilState[1]);
    // A quarter of the last valid measurement's spacing serves as the first guess of the
    // thickness, so a spacing of 20 gives 5. The order chosen in CollectValidMeasurements decides
    // which measurement is last.
    dSoilState[2] = vSoilValidMeas.back().dSpacing / 4.0;
    if (StoredStartAllowed())
        TakeStoredTwoLayerStart();
    // The range is settled before the clamp, so that stored or derived start values are both
    // pulled inside the limits the search will use. std::clamp also requires lower not to exceed
    // upper.
    double lower = rhoMin * dMinRhoFactor, upper = rhoMax * dMaxRhoFactor;
    LimitRatio(lower, upper, dMaxRhoRatio);
    for (int i = 0; i < 2; ++i)
        dSoilState[i] = std::clamp(dSoilState[i], lower, upper);
    if (holdStartRatio) {
        LimitRatio(dSoilState[0], dSoilState[1], dMaxRhoRatio);
        LimitRatio(lower, upper, dMaxRhoRatio);
    }
    SetTwoLayerResistivityLimits(lower, upper);
    double hLower = shallowest * dMinHeightFactor, hUpper = deepest * dMaxHeightFactor;
    LimitRatio(hLower, hUpper, dMaxHeightRatio);
    hUpper = std::min(hUpper, 1000.0);
    // The lower limit is the largest of three floors. With hLower 0.2 and hUpper 500 the last one
    // gives 0.5 and wins, so the thickness range never spans more than a factor of 1000 through a
    // small hLower.
    SetStateLimits(2, 3, std::max({hLower, 0.1, hUpper / 1000.0}), hUpper);
}

// Unlike the two-layer start, the result goes to vSoilLayers and not to dSoilState.
void CSoil::LineThreeLayerStart(double monotoneThickness) {
    if (iUseStoredModel == 1)
        TakeStoredThreeLayerStart();
    else
        vSoilLayers = ThreeLayerStart(
            vSoilValidMeas, [](const CSoilMeasurement& m) { return m.dSpacing; }, monotoneThickness);
}

// Works on a copy, so vTestLayers stays as stored. If fewer than two layers are stored, resize
// fills up with default ones.
void CSoil::TakeStoredTwoLayerStart() {
    vSoilLayers = vTestLayers;
    vSoilLayers.resize(2);
    dSoilState[0] = vSoilLayers[0].dResistivity;
    dSoilState[1] = vSoilLayers[1].dResistivity;
    dSoilState[2] = vSoilLayers[0].dThickness;
}

void CSoil::TakeStoredThreeLayerStart() {
    vSoilLayers = vTestLayers;
    vSoilLayers.resize(3);
    // The bottom layer has no lower boundary, so its thickness is held at zero.
    vSoilLayers[2].dThickness = 0.0;
}

// The range is half open: first is included, last is not. Floor and minimum start out equal.
void CSoil::SetStateLimits(int first, int last, double lower, double upper) {
    for (int i = first; i < last; ++i) {
        dSoilStateMin[i] = dSoilStateFloor[i] = lower;
        dSoilStateMax[i] = upper;
    }
}

void CSoil::SetTwoLayerResistivityLimits(double lower, double upper) {
    SetStateLimits(0, 2, std::max(lower, 0.01), std::min(upper, 1000000.0));
}

// Sets one common range for all three resistivities. The absolute bounds 0.01 and 1000000 are
// applied before LimitRatio, and the returned pair is exactly what was stored as the limits.
std::pair<double, double> CSoil::SetThreeLayerResistivityLimits() {
    double rhoMin = 0.0, rhoMax = 0.0;
    RawResistivityRange(vSoilValidMeas, rhoMin, rhoMax);
    double lower = std::max(rhoMin * dMinRhoFactor, 0.01);
    double upper = std::min(rhoMax * dMaxRhoFactor, 1000000.0);
    LimitRatio(lower, upper, dMaxRhoRatio);
    SetStateLimits(0, 3, lower, upper);
    return {lower, upper};
}

// Makes each measurement point at one whose computed result it can share, itself by default. If
// rows 0, 2 and 3 share an evaluation, the indices become 0, 1, 0, 0. ComputeSoilModel then
// evaluates rows 0 and 1 and copies the rest.
int CSoil::GroupEqualMeasurements(const SoilMethod& method) {
    const int n = static_cast<int>(vSoilMeas.size());
    for (int i = 0; i < n; ++i)
        vSoilMeas[static_cast<std::size_t>(i)].iEqualMeas = i;
    for (int i = 0; i < n - 1; ++i) {
        const CSoilMeasurement& a = vSoilMeas[static_cast<std::size_t>(i)];
        // Only rows that still point at themselves may lead a group. Later passes change higher
        // rows only, so a leader stays a leader and no follower ever points at another follower.
        if (a.iEqualMeas != i)
            continue;
        for (int k = i + 1; k < n; ++k) {
            CSoilMeasurement& b = vSoilMeas[static_cast<std::size_t>(k)];
            if (method.pSharesEvaluation(a, b))
                b.iEqualMeas = i;
        }
    }
    return 1;
}

void CSoil::RhoFromOhms(const SoilMethod& method) {
    for (CSoilMeasurement& m : vSoilMeas)
        m.dRawRho = method.pFactor(m) * m.dRawOhms;
}

// Inverse of RhoFromOhms with the same factor, which therefore must not be zero.
void CSoil::OhmsFromRho(const SoilMethod& method) {
    for (CSoilMeasurement& m : vSoilMeas)
        m.dRawOhms = m.dRawRho / method.pFactor(m);
}

// Compares the entered resistivity with the one implied by the resistance. The tolerance is
// relative to the sum of both, about 0.04 percent of either: against 100, a value of 100.03 passes
// (tolerance 0.040) and 100.05 does not.
bool CSoil::RawDataConsistent(const SoilMethod& method) const {
    return std::all_of(vSoilMeas.begin(), vSoilMeas.end(), [&method](const CSoilMeasurement& m) {
        const double x = m.dRawRho;
        const double y = method.pFactor(m) * m.dRawOhms;
        const double tolerance = 2e-4 * (std::fabs(x) + std::fabs(y));
        // Two zeros give a zero tolerance and count as consistent.
        return !(tolerance > 0.0 && std::fabs(y - x) > tolerance);
    });
}

// text gathers all the faults for the message box, while sSoilText keeps just the latest one.
void CSoil::AddDataFault(std::string& text, const std::string& line) {
    sSoilText = line;
    text += line;
}

void CSoil::AddNonPositiveFaults(std::string& text, std::initializer_list<SettingFault> settings) {
    // Written as a negated comparison so that a NaN setting is reported too, not only zero and
    // negative ones.
    for (const SettingFault& setting : settings)
        if (!(setting.dValue > 0.0))
            AddDataFault(text, setting.szFault);
}

// An inconsistency is shown together with the faults found earlier, in a single box. The result is
// 1 only when there are no faults and the data agree.
int CSoil::ReportDataChecks(const std::string& faults, bool consistent) {
    if (!consistent) {
        sSoilText = kInconsistentRawData;
        KyrMessageBox(faults + sSoilText);
        return 0;
    }
    if (faults.empty())
        return 1;
    KyrMessageBox(faults);
    return 0;
}

// Mode 2 decides per measurement: the kernel is used only when the electrodes are far apart and
// the probe sits well inside the top layer. For a probe length of 0.5, the nearest distance must
// exceed 7.5 and the top layer 1.0. The thickness comes from the trial model, so its layers must
// be filled first.
CSoil::ProbeModel CSoil::ChooseProbeModel(double nearest, double length) const {
    switch (iSoilKernelMode) {
        case 0:
            return ProbeModel::kKernel;
        case 1:
            return ProbeModel::kSegments;
        case 2: {
            const double top = pTrialModel->vLayers.empty() ? 0.0 : pTrialModel->vLayers[0].dThickness;
            return nearest > 15.0 * length && top > 2.0 * length ? ProbeModel::kKernel
                                                                 : ProbeModel::kSegments;
        }
        default:
            return ProbeModel::kNone;
    }
}

int CSoil::MethodModelResistance(const SoilMethod& method, int i, double* resistance) {
    const CSoilMeasurement& m = vSoilMeas[static_cast<std::size_t>(i)];
    switch (ChooseProbeModel(method.pNearestDistance(m), m.dLength)) {
        case ProbeModel::kKernel:
            *resistance = method.pKernel(pM139Slvr->Soil(), m);
            return 1;
        case ProbeModel::kSegments:
            return SegmentModelResistance(method, i, resistance);
        default:
            // With no model chosen, *resistance keeps the value the caller put there and the call
            // still succeeds.
            return 1;
    }
}

// Each stage consumes the previous one's result: segments are placed for measurement i, their VDF
// matrix is filled, reduced to group admittances and solved. Both factorizations overwrite their
// matrix, so the whole chain runs again for every measurement.
int CSoil::SegmentModelResistance(const SoilMethod& method, int i, double* resistance) {
    return (this->*method.pPlaceProbeSegments)(i) && ComputeProbeVdfMatrix() && SoilVDFtoEquivalent() &&
                   Soil_EquivalentToMeasurement(resistance)
               ? 1
               : 0;
}

// The layout is set first because PrepareProbeModel takes its segment count from
// nSegmentsPerProbe. An empty refreshForm is allowed.
void CSoil::MethodSyntheticData(const SoilMethod& method, const std::function<void()>& refreshForm) {
    SetProbeLayout(method);
    SyntheticModelValues([&method](CSoil& soil) { return soil.PrepareProbeModel(method); },
                         [this, &method](int i, double* r) { return MethodModelResistance(method, i, r); },
                         method.pFactor, true);
    if (refreshForm)
        refreshForm();
}

void CSoil::CopyMethodTable(const SoilMethod& method) const {
    std::string text = std::string(method.szClipboardTitle) + " - " + sSoilCaseNames + "\n\n";
    text += method.szClipboardHeading;
    // Rows are numbered from 1 and include excluded measurements.
    int number = 0;
    for (const CSoilMeasurement& m : vSoilMeas)
        text += common::CFormat("%6d", ++number) + method.pClipboardRow(m);
    platform::GetClipboard().SetText(text);
}

int CSoil::DebugDumpMethod(const SoilMethod& method) const {
    using common::CFormat;
    DebugWrite(CFormat("Soil data code (iSoilDataCode):\t\t%d\n", iSoilDataCode));
    DebugWrite(CFormat("Number of soil data (nSoilMeas):\t\t%d\n", nSoilMeas));
    DebugWrite(CFormat("%s%.5f\n", method.szDebugRatioLabel, dMaxRhoRatio));
    DebugWrite(CFormat("Max Soil Heihgt ratio:\t\t\t\t%.5f\n", dMaxHeightRatio));
    DebugWrite(CFormat("Soil data normalization constant:\t\t%.5f\n", dSoilNormalization));
    DebugWrite(method.szDebugHeading);
    for (const CSoilMeasurement& m : vSoilMeas)
        DebugWrite(method.pDebugRow(m));
    DebugWrite(method.szDebugBeforeSegments);
    DebugWrite(CFormat("Number of segments-soil (nSoilSegments):\t\t%d\n", nSoilSegments));
    DebugWrite(method.szDebugSegmentsHeading);
    for (const CCondSeg* s : vSoilSegments)
        if (s != nullptr)
            DebugWrite(CFormat("  %12.5f %12.5f %12.5f   %12.5f  %12.5f\n", s->dLength, s->dDiameter,
                               s->ptCentre.x, s->ptCentre.y, s->ptCentre.z));
    DebugWrite(method.szDebugBeforeGroups);
    DebugWrite(CFormat("Number of groups (nSoilGroups):\t\t%d\n", nSoilGroups));
    DebugWrite(method.szDebugGroupsHeading);
    // Group g runs from entry g up to entry g + 1, so one entry more than the number of groups is
    // needed; the second test stops the loop if the vector is shorter.
    for (int g = 0; g < nSoilGroups && g + 1 < static_cast<int>(vSoilSegmentGroup.size()); ++g)
        DebugWrite(CFormat("  %5d %12d %14d \n", g, vSoilSegmentGroup[static_cast<std::size_t>(g)],
                           vSoilSegmentGroup[static_cast<std::size_t>(g) + 1]));
    DebugWrite(method.szDebugStateHeading);
    for (int i = 0; i < nSoilState; ++i)
        DebugWrite(CFormat("  %5d %13.5f %16.5f %16.5f %14.5f \n", i, dSoilState[i], dSoilStateMin[i],
                           dSoilStateMax[i], dSoilDState[i]));
    return 1;
}
