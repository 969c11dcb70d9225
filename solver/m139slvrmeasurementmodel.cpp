// The measurement model of a test set-up: the ground under test (group 0), the current return
// (group 1) and the six potential probes (groups 2 to 7) of the case's ground model, their geometry
// and the coefficients from the group impedances, and the probe-arrangement guideline check.

#include <algorithm>
#include <cmath>
#include <limits>

#include "common/appdefaults.h"
#include "common/appglobals.h"
#include "common/cformat.h"
#include "common/messagebox.h"
#include "numeric/crout.h"
#include "solver/ccondseg.h"
#include "solver/m139slvr.h"

namespace {

/// Voltage probes of the unit: 1Y, 2Y, 3Y, 1B, 2B, 3B, in groups 2 to 7.
constexpr int kProbes = 6;
constexpr int kGroundGroup = 0;
constexpr int kReturnGroup = 1;
constexpr int kFirstProbeGroup = 2;
/// Distances below this (metres) from the instrument are reported as suspicious.
constexpr double kSuspiciousDistance = 1.0;

constexpr const char* kNullLinks =
    "Null object pointers pDaq or pAnal in M139Slvr::KyrMeasurementModelAnalysis ()";

/// Guideline limits of one instrument function: least probe distance to the ground (metres), largest
/// ratio of ground distance to return distance, least ratio of centre distance to ground size.
struct Guideline {
    double minimumDistance;
    double maximumRatio;
    double minimumSizeRatio;
};

/// The limits of a function, or null for the functions that pass without a check.
const Guideline* GuidelineOf(int function) {
    static constexpr Guideline kGround{15.0, 0.95, 2.0};
    static constexpr Guideline kTower{3.0, 0.5, 2.0};
    static constexpr Guideline kTouch{1.0, 0.5, 2.0};
    switch (function) {
        case 0:
        case 5:
            return &kGround;
        case 2:
        case 10:
            return &kTower;
        case 3:
        case 4:
            return &kTouch;
        default:
            return nullptr;
    }
}

double PlanDistance(double x1, double y1, double x2, double y2) {
    return std::hypot(x2 - x1, y2 - y1);
}

}  // namespace

int M139Slvr::KyrMeasurementModelAnalysis() {
    if (pDaq == nullptr || pAnal == nullptr) {
        KyrMessageBox(kNullLinks);
        return 0;
    }
    if (!SetupSoilModel(-1.0, 1, 0) || !GroundSegmentation(1) || !ComputeProbeGeometry())
        return 0;
    FreeAnalysisData();
    if (!AllocateModelAArrays())
        return 0;
    return comp_pseudo_2001();
}

int M139Slvr::KyrMeasurementModelAnalysisSimple() {
    if (pDaq == nullptr || pAnal == nullptr) {
        KyrMessageBox(kNullLinks);
        return 0;
    }
    if (!SetupSoilModel(-1.0, 1, 0))
        return 0;
    const bool withoutChecks =
        iKyrFunction == 7 || iKyrFunction == 8 || iKyrFunction == 9 || iKyrFunction == 11;
    if (!GroundSegmentation(withoutChecks ? 0 : 1) || !ComputeProbeGeometry())
        return 0;
    const double rho1 = m_soil.vSoilLayers.empty() ? 1.0 : m_soil.vSoilLayers.front().dResistivity;
    dTestGrgResFree = 1.0;
    dTestGrdResAppar = 1.0;
    dGrdResFreOvRho = 1.0 / rho1;
    dCRetProbeFactor = 1.0;
    dApparentGridRes = 1.0;
    for (int j = 0; j < kProbes; ++j) {
        pseudo_ge[j] = pseudo_ce[j] = pseudo_cg[j] = 1.0 / rho1;
        dPseudoCeHalf[j] = 1.0 / (2.0 * rho1);
    }
    return 1;
}

int M139Slvr::ComputeProbeGeometry() {
    if (dPrbCentreX == nullptr)
        AllocateProbeArrays();
    auto centre = [this](const std::vector<double>& minimum, const std::vector<double>& maximum, int g) {
        const std::size_t i = static_cast<std::size_t>(g);
        return i < minimum.size() && i < maximum.size() ? (minimum[i] + maximum[i]) / 2.0 : 0.0;
    };
    for (int j = 0; j < kProbes; ++j) {
        const int g = kFirstProbeGroup + j;
        dPrbCentreX[j] = centre(dGrpMinX, dGrpMaxX, g);
        dPrbCentreY[j] = centre(dGrpMinY, dGrpMaxY, g);
        dPrbCentreZ[j] = centre(dGrpMinZ, dGrpMaxZ, g);
    }
    dCreCentreX = centre(dGrpMinX, dGrpMaxX, kReturnGroup);
    dCreCentreY = centre(dGrpMinY, dGrpMaxY, kReturnGroup);
    dGrdCentreX = centre(dGrpMinX, dGrpMaxX, kGroundGroup);
    dGrdCentreY = centre(dGrpMinY, dGrpMaxY, kGroundGroup);

    for (int j = 0; j < kProbes; ++j)
        dMinGrdPrbDist[j] = std::numeric_limits<double>::infinity();
    double farthest = -std::numeric_limits<double>::infinity();
    double nearest = std::numeric_limits<double>::infinity();
    for (const CCondSeg& segment : vCondSegs) {
        if (segment.iGroup != kGroundGroup)
            continue;
        for (int j = 0; j < kProbes; ++j)
            dMinGrdPrbDist[j] = std::min(
                dMinGrdPrbDist[j],
                PlanDistance(segment.ptCentre.x, segment.ptCentre.y, dPrbCentreX[j], dPrbCentreY[j]));
        const double toReturn =
            PlanDistance(segment.ptCentre.x, segment.ptCentre.y, dCreCentreX, dCreCentreY);
        farthest = std::max(farthest, toReturn);
        nearest = std::min(nearest, toReturn);
    }
    dGrSystemLength = farthest >= nearest ? farthest - nearest : 0.0;
    for (int j = 0; j < kProbes; ++j) {
        dMinCrePrbDist[j] = PlanDistance(dPrbCentreX[j], dPrbCentreY[j], dCreCentreX, dCreCentreY);
        dAveGrdPrbDist[j] = PlanDistance(dPrbCentreX[j], dPrbCentreY[j], dGrdCentreX, dGrdCentreY);
        dAveCrePrbDist[j] = dMinCrePrbDist[j];
        dInstPrbDistance[j] = PlanDistance(dInstPosX, dInstPosY, dPrbCentreX[j], dPrbCentreY[j]);
        if (dInstPrbDistance[j] < kSuspiciousDistance)
            KyrMessageBox(common::CFormat("Incorrect KYR - Probe distance: %.3f\n", dInstPrbDistance[j]));
    }
    dGrdCreDistance = PlanDistance(dGrdCentreX, dGrdCentreY, dCreCentreX, dCreCentreY);
    dInstCreDistance = PlanDistance(dInstPosX, dInstPosY, dCreCentreX, dCreCentreY);
    if (dInstCreDistance < kSuspiciousDistance)
        KyrMessageBox(
            common::CFormat("Incorrect KYR - CurrentReturnElectrode distance: %.3f\n", dInstCreDistance));
    int result = 1;
    for (int j = 0; j < kProbes; ++j) {
        const double denominator = dInstPrbDistance[j] * dInstCreDistance;
        if (denominator > 0.0) {
            dPrbCreCosine[j] = ((dPrbCentreY[j] - dInstPosY) * (dCreCentreY - dInstPosY) +
                                (dPrbCentreX[j] - dInstPosX) * (dCreCentreX - dInstPosX)) /
                               denominator;
            continue;
        }
        // The KYR position on a probe or on the current return leaves no angle between them.
        dPrbCreCosine[j] = 0.0;
        if (result)
            KyrMessageBox(common::CFormat(
                "The KYR position coincides with %s: the angle between probe %s and the current return "
                "is undefined.\r\nMove the KYR position marker.",
                dInstCreDistance > 0.0 ? "a probe" : "the current return electrode",
                g_ProbeShortNames[static_cast<std::size_t>(j)].c_str()));
        result = 0;
    }
    return result;
}

int M139Slvr::comp_pseudo_2001() {
    if (!ComputeFullVDFmatrix(1) || !GroundLUfactorization() || !ComputeGroupAdmittanceMatrix())
        return 0;
    if (!CroutInvert(GrGrpAdmittance, GrGrpImpedance, nGndGroups)) {
        if (!g_bStopRequested.load(std::memory_order_relaxed))
            KyrMessageBox("Singular GrGrpAdmittance in M139Slvr::comp_pseudo_2001()");
        return 0;
    }
    ReportNumericalCorrections();
    if (nGndGroups < kFirstProbeGroup + kProbes)
        return 1;
    const double rho1 = m_soil.vSoilLayers.empty() ? 1.0 : m_soil.vSoilLayers.front().dResistivity;
    double** z = GrGrpImpedance;
    double sum = 0.0;
    for (int j = 0; j < nGndGroups; ++j)
        sum += GrGrpAdmittance[0][j];
    dTestGrgResFree = z[0][0];
    dTestGrdResAppar = 1.0 / sum;
    dCRetProbeFactor = dTestGrdResAppar / z[0][0];
    dGrdResFreOvRho = z[0][0] / rho1;
    dApparentGridRes = z[0][0] - z[0][1];
    for (int j = 0; j < kProbes; ++j) {
        pseudo_ge[j] = z[kFirstProbeGroup + j][0] / rho1;
        pseudo_cg[j] = z[0][1] / rho1;
        pseudo_ce[j] = z[kFirstProbeGroup + j][1] / rho1;
        dPseudoCeHalf[j] = pseudo_ce[j] / 2.0;
    }
    return 1;
}

int M139Slvr::CheckProbeArrangement(std::string* accepted) {
    if (hooks.IsAutoReportRunning && hooks.IsAutoReportRunning())
        return 1;
    const Guideline* limits = GuidelineOf(iKyrFunction);
    if (limits == nullptr)
        return 1;
    if (!GroundSegmentation(1) || !ComputeProbeGeometry())
        return 0;
    if (pDaq == nullptr || pAnal == nullptr) {
        KyrMessageBox(kNullLinks);
        return 0;
    }
    sPrompt = "Probe arrangement violate the following guideline(s):\r\n\r\n";
    bool violated = false;
    for (int j = 0; j < kProbes; ++j) {
        const char* label = g_ProbeShortNames[static_cast<std::size_t>(j)].c_str();
        if (dMinGrdPrbDist[j] < limits->minimumDistance) {
            sPrompt +=
                common::CFormat("  -  Probe %2s only %.2f meters from ground\r\n", label, dMinGrdPrbDist[j]);
            violated = true;
        }
        if (dMinGrdPrbDist[j] / dMinCrePrbDist[j] > limits->maximumRatio) {
            sPrompt += common::CFormat("  -  Probe %2s closer to current return than recommended\r\n", label);
            violated = true;
        }
    }
    const double distance = PlanDistance(dGrdCentreX, dGrdCentreY, dCreCentreX, dCreCentreY);
    const double size = dMaxGrdGrpLength.empty() ? 0.0 : dMaxGrdGrpLength[0];
    double ratio;
    if (size > 1.0) {
        ratio = distance / size;
    } else {
        sPrompt += "  -  Inappropriate size of ground model\r\n";
        violated = true;
        ratio = distance / 0.1;
    }
    if (ratio < limits->minimumSizeRatio) {
        sPrompt += "  -  Return electrode too close to ground under test\r\n";
        violated = true;
    }
    if (!violated)
        return 1;
    sPrompt += "\r\nClick on OK button to proceed, or on CANCEL to quit.";
    if (accepted != nullptr && *accepted == sPrompt)
        return 1;
    if (KyrMessageBox(sPrompt, platform::MessageButtons::OkCancel) == platform::MessageResult::Cancel)
        return 0;
    if (accepted != nullptr)
        *accepted = sPrompt;
    return 1;
}

MeasurementModelResult M139Slvr::MeasurementModel() const {
    MeasurementModelResult r;
    r.hasProbeGeometry = dPrbCentreX != nullptr;
    r.dGrdCentreX = dGrdCentreX;
    r.dGrdCentreY = dGrdCentreY;
    r.dCreCentreX = dCreCentreX;
    r.dCreCentreY = dCreCentreY;
    r.dInstPosX = dInstPosX;
    r.dInstPosY = dInstPosY;
    r.dGrSystemLength = dGrSystemLength;
    r.dGrdCreDistance = dGrdCreDistance;
    r.dInstCreDistance = dInstCreDistance;
    const auto copy = [](const numeric::OwnedRealVector& from, MeasurementModelResult::ProbeFigures& to) {
        if (from != nullptr)
            std::copy(from.Get(), from.Get() + kProbes, to.begin());
    };
    copy(dPrbCentreX, r.dPrbCentreX);
    copy(dPrbCentreY, r.dPrbCentreY);
    copy(dPrbCentreZ, r.dPrbCentreZ);
    copy(dMinGrdPrbDist, r.dMinGrdPrbDist);
    copy(dMinCrePrbDist, r.dMinCrePrbDist);
    copy(dAveGrdPrbDist, r.dAveGrdPrbDist);
    copy(dAveCrePrbDist, r.dAveCrePrbDist);
    copy(dInstPrbDistance, r.dInstPrbDistance);
    copy(dPrbCreCosine, r.dPrbCreCosine);
    r.dTestGrgResFree = dTestGrgResFree;
    r.dTestGrdResAppar = dTestGrdResAppar;
    r.dCRetProbeFactor = dCRetProbeFactor;
    r.dGrdResFreOvRho = dGrdResFreOvRho;
    r.dApparentGridRes = dApparentGridRes;
    copy(pseudo_ge, r.pseudo_ge);
    copy(pseudo_ce, r.pseudo_ce);
    copy(pseudo_cg, r.pseudo_cg);
    r.nGndGroups = nGndGroups;
    // The group matrices as they were allocated, while the group count is still theirs.
    const auto matrix = [this](const numeric::OwnedRealMatrix& from) {
        MeasurementModelResult::GroupMatrix to;
        if (from == nullptr || m_groupMatrixOrder != nGndGroups)
            return to;
        for (int i = 0; i < nGndGroups; ++i)
            to.emplace_back(from[i], from[i] + nGndGroups);
        return to;
    };
    r.GrGrpAdmittance = matrix(GrGrpAdmittance);
    r.GrGrpImpedance = matrix(GrGrpImpedance);
    // One entry per group (the index table ends with the segment count).
    const int groups = std::min(nGndGroups, static_cast<int>(iFirstSegOfGroup.size()));
    for (int g = 0; g < groups; ++g) {
        const int first = iFirstSegOfGroup[static_cast<std::size_t>(g)];
        const int end = g + 1 < static_cast<int>(iFirstSegOfGroup.size())
                            ? iFirstSegOfGroup[static_cast<std::size_t>(g) + 1]
                            : vCondSegs.Count();
        if (first < 0 || first >= end || first >= vCondSegs.Count())
            r.firstSegmentCentre.emplace_back();
        else
            r.firstSegmentCentre.push_back(
                std::array{vCondSegs[first].ptCentre.x, vCondSegs[first].ptCentre.y});
    }
    r.dMaxTwoLayerRhoRatio = dMaxTwoLayerRhoRatio;
    return r;
}
