// The segmentation pipeline: the checks of the user data and of the group names, the initial
// segmentation by the elements, the group and system geometry, and the editor's check of the
// ground system.

#include <algorithm>
#include <cmath>
#include <limits>
#include <set>

#include "common/appdefaults.h"
#include "common/appglobals.h"
#include "common/cformat.h"
#include "common/messagebox.h"
#include "common/statustext.h"
#include "platform/api/userinteraction.h"
#include "platform/api/waitcursor.h"
#include "solver/ccondseg.h"
#include "solver/elementtype.h"
#include "solver/m139slvr.h"
#include "solver/phaselabels.h"
#include "solver/programmodes.h"
#include "solver/segmentationscope.h"
#include "solver/solverelement.h"
#include "solver/solvermodel.h"

namespace {

/// 1/c² (s²/m²) for c = 299 792 500 m/s: the bottom layer's wavelength caps model D segments.
constexpr double kInverseLightSpeedSquared = 1.1126497442959923e-17;
/// Stamp of a successful segmentation (hertz).
constexpr double kSegmentationStamp = 60.0;
/// Wave speed in a soil of relative permittivity 9 (m/s), for the transient time step.
constexpr double kTransientWaveSpeed = 99930833.33333333;
// Goes with the wave speed above: 299 792 500 / sqrt(9) = 99 930 833.33 m/s. A change to one of
// the two constants needs the same change in the other.
constexpr double kTransientPermittivity = 9.0;

// A relaxed load is enough for a flag that is merely polled; it gives no ordering for other data
// written by the thread that asks for the stop.
bool StopRequested() {
    return g_bStopRequested.load(std::memory_order_relaxed) != 0;
}

}  // namespace

// Runs the whole pipeline and returns 1 when a valid segmentation exists at the end, 0 when a step
// failed, data is absent or the user declined to go on. With withChecks at 0, the user data check
// and the overlap check are skipped and the other steps still run.
int M139Slvr::GroundSegmentation(int withChecks) {
    const int model = GetGroundModel();
    sWarnings.clear();
    sCheckNotes.clear();
    bWarnings = 0;
    if (pModel == nullptr) {
        KyrMessageBox("Null Pointer pM139Data in M139Slvr::GroundSegmentation()");
        return 0;
    }
    if (!pModel->HasGroundData() || !pModel->HasSoilData()) {
        KyrMessageBox("Ground Data not Available in M139Slvr::GroundSegmentation()");
        return 0;
    }
    // An existing segmentation is reused as it is, so code that changes the model has to reset
    // bSegmented or the old segments stay in use. The warning texts are already cleared at this
    // point.
    if (bSegmented)
        return 1;
    if (!LoadSoilLayers(1))
        return 0;
    const GroundModelOptions& options = pModel->GetOptions();
    dMaxSegLength = options.dDiscrMaxLength;
    // Limits segments to a twentieth of the wavelength in the bottom layer. With relative
    // permittivity 9 and 1 MHz, the speed is about 99.93e6 m/s, the wavelength 99.93 m and the cap
    // about 5 m. A frequency of 0 gives an infinite cap, which leaves the user's maximum in force.
    if (model == 3 && options.iGndConductorImpedance == 2 && pHost != nullptr) {
        const double permittivity = m_soil.vSoilLayers.back().dPermittivity;
        const double cap = 0.05 / (std::sqrt(permittivity * kInverseLightSpeedSquared) * pHost->dFrequency);
        if (cap > 0.0)
            dMaxSegLength = std::min(dMaxSegLength, cap);
    }

    // Elements segment into this solver, whichever solver they belong to.
    SegmentationScope scope(this);
    // The chain stops at the first step that returns 0, and its order matters: group names give
    // the indices used by the initial segmentation, whose segments feed the geometry, from which
    // the later steps work. When the checks are skipped, vExcludedElements keeps its earlier
    // contents, so a run's solver leaves out the same elements as the solver it was copied from.
    bool ok = (!withChecks || CheckUserData()) && ProcessGroupNames() && InitialSegmentation() &&
              UpdateSegmentDependentParameters() && (!withChecks || CheckSegmentOverlaps()) &&
              ComputeGroundGeometry() && ComputeOptimalSegmentLengths() && ComputeGroupSegmentLengths() &&
              SegmentGroups() && IdentifySegmentationNodes() && PullBackJunctionEnds() &&
              UpdateTerminalData();
    if (ok && model != 0)
        ok = CheckGroupIslanding() && ConnectIslands();
    // The steps' progress texts go with the pipeline, however it ended.
    if (bShowProgress)
        SetStatusText("");
    // The hook may be unset, so it is tested before it is called; without it the segmentation
    // counts as interactive.
    const bool quiet = hooks.IsAutoReportRunning && hooks.IsAutoReportRunning();
    // One box holds every warning and, after them, what the check left out or adjusted.
    const std::string collected = sWarnings + sCheckNotes;
    // A step that fails without setting bWarnings, as a stop request does, brings up no box of its
    // own. During an automatic report a failure is told by the return value alone.
    if (!ok) {
        if (bWarnings && !quiet) {
            if (hooks.BroadcastToViews)
                hooks.BroadcastToViews(0, 0);
            KyrMessageBox(collected);
        }
        return 0;
    }
    // All steps passed, yet something such as an electrode above ground was found. In edit mode 1
    // this ends the segmentation; otherwise the user decides, and any answer but Yes returns 0
    // with bSegmented still unset, so the next call starts afresh.
    if (bWarnings) {
        if (hooks.BroadcastToViews)
            hooks.BroadcastToViews(0, 0);
        if (g_KyrEditMode == 1) {
            KyrMessageBox(collected);
            return 0;
        }
        const std::string question = collected + "\r\n\r\nClick YES to continue, NO to Terminate...";
        if (KyrMessageBox(question, platform::MessageButtons::YesNo) != platform::MessageResult::Yes)
            return 0;
    } else if (!sCheckNotes.empty() && !quiet) {
        // The adjusted model is analysed: the notes are told once and the segmentation goes on.
        if (hooks.BroadcastToViews)
            hooks.BroadcastToViews(0, 0);
        KyrMessageBox(sCheckNotes);
    }
    // Set last, so every earlier return leaves the solver marked as not segmented.
    dSegmentationFrequency = kSegmentationStamp;
    bSegmented = 1;
    return 1;
}

// Returns 1 whatever it finds: problems are passed on through bWarnings and the texts, and
// GroundSegmentation decides later what to do about them.
int M139Slvr::CheckUserData() {
    if (bShowProgress)
        SetStatusText("Checking User Data...");
    vMissingConductors.clear();
    vExcludedElements.clear();
    const int count = pModel->GetElementCount();
    for (int i = count - 1; i >= 0; --i) {
        SolverElement* element = pModel->ElementAt(i);
        if (element == nullptr || !pModel->IsLayerActive(element->GetLayer()))
            continue;
        int remove = 0;
        // Check gives two separate answers. A false return merely highlights the element, which
        // still takes part, while remove also puts its index on the excluded list.
        if (!element->Check(remove))
            element->SetHighlight(2);
        // An element too small for its conductor stays in the ground model: it is reported and
        // left out of this segmentation, never deleted behind the user's back.
        if (remove) {
            element->SetHighlight(2);
            vExcludedElements.push_back(i);
        }
    }
    // The loop above runs from the last element down and so collects indices in descending order.
    // InitialSegmentation looks them up by binary search, which needs them ascending.
    std::sort(vExcludedElements.begin(), vExcludedElements.end());
    if (!vMissingConductors.empty()) {
        sWarnings = "The following conductors were not found in the library:\r\n\r\n";
        for (const std::string& conductor : vMissingConductors)
            sWarnings += conductor + "\r\n";
        bWarnings = 1;
    }
    // The grounding elements left out are told, but the analysis of the others goes on; a
    // degenerate plot frame or annotation is no part of it anyway.
    std::string leftOut;
    for (int i : vExcludedElements)
        if (pModel->ElementAt(i)->GetGroundingFlag())
            leftOut += pModel->ElementAt(i)->GetName() + "\r\n";
    // This goes into sCheckNotes and leaves bWarnings alone, so by itself it never makes the user
    // confirm or ends the segmentation.
    if (!leftOut.empty()) {
        sMessage = "Elements too small for their conductors (left out of the model):\r\n" + leftOut;
        sCheckNotes += "\r\n" + sMessage + "\r\n";
    }
    pModel->RenumberElements();

    int aboveGround = 0;
    for (int i = 0; i < count; ++i) {
        // Aerial conductors are meant to be above ground, so they are not counted, and neither are
        // elements on inactive layers.
        SolverElement* element = pModel->ElementAt(i);
        if (element == nullptr || !pModel->IsLayerActive(element->GetLayer()) ||
            ElementType::IsAerialConductor(element->GetTypeCode()))
            continue;
        const double depth = element->GetDepth();
        if (depth < 0.0 && depth < element->GetConductorDiameter()) {
            element->SetHighlight(2);
            ++aboveGround;
        }
    }
    if (aboveGround != 0) {
        sMessage = aboveGround == 1
                       ? std::string("\r\nOne grounding electrode is above ground\r\n")
                       : common::CFormat("\r\n%d grounding electrodes are above ground\r\n", aboveGround);
        if (pHost != nullptr && pHost->bBusConnection)
            sWarnings += "\r\nGrounding System at bus " + PrefixBeforeSeparator(pHost->sBusName);
        sWarnings += sMessage;
        bWarnings = 1;
    }
    return 1;
}

// Builds sGrpSymbolicName, in which a name's position is the group index that the segments carry.
// The set drops duplicates and sorts, so the indices depend on the names in use and not on the
// order in which elements were drawn.
int M139Slvr::ProcessGroupNames() {
    if (bShowProgress)
        SetStatusText("Processing Group Names...");
    sGrpSymbolicName.clear();
    const int count = pModel->GetElementCount();
    std::string undefined;
    std::set<std::string> collected;  // ascending byte order
    for (int i = 0; i < count; ++i) {
        const SolverElement* element = pModel->ElementAt(i);
        if (element == nullptr || !pModel->IsLayerActive(element->GetLayer()) || !element->GetGroundingFlag())
            continue;
        const std::string group = element->GetGroup();
        if (group.empty())
            undefined += "\r\n" + element->GetName();
        else
            collected.insert(group);
    }
    // The loop goes on past the first element without a group, so one message lists all of them.
    // No groups are set up in that case.
    if (!undefined.empty()) {
        sMessage = "Ground electrodes found with undefined group names:\r\n" + undefined;
        sWarnings += "\r\n" + sMessage + "\r\n";
        bWarnings = 1;
        return 0;
    }
    nGndGroups = static_cast<int>(collected.size());
    const bool quiet = hooks.IsAutoReportRunning && hooks.IsAutoReportRunning();

    // The case's solver needs all eight reserved groups, and the ground under test is checked
    // first because its absence has a message of its own. An automatic report gets 0 without any
    // text.
    if (bCaseSolver) {
        // The measurement set-up of the unit: the ground under test, the current return and the
        // six potential probes, at fixed group indices.
        const std::vector<std::string> reserved(g_ProbeNames.begin(), g_ProbeNames.begin() + 8);
        if (!collected.contains(reserved[0])) {
            if (quiet)
                return 0;
            sMessage =
                "The Grounding System Model is Missing"
                "\r\n\r\nPlease use the grounding system editor"
                "\r\nto define the grounding system under test";
            sWarnings = "\r\n" + sMessage + "\r\n";
            bWarnings = 1;
            return 0;
        }
        std::string missing;
        for (const std::string& name : reserved)
            if (!collected.contains(name))
                missing += "\r\nGroup: " + name;
        if (!missing.empty()) {
            if (quiet)
                return 0;
            sMessage = "Ground System Model " + (pHost != nullptr ? pHost->sName : std::string()) +
                       " Contains an incomplete set of KYR electrodes."
                       "\r\nKYR electrodes are identified by reserved group names."
                       "\r\nThe following groups are missing:\r\n" +
                       missing;
            sWarnings = "\r\n" + sMessage + "\r\n";
            bWarnings = 1;
            return 0;
        }
        // The reserved names take indices 0 to 7 in their own order and other groups follow
        // alphabetically. With ten names collected, the two that are not reserved get indices 8
        // and 9.
        sGrpSymbolicName = reserved;
        for (const std::string& name : collected)
            if (std::find(reserved.begin(), reserved.end(), name) == reserved.end())
                sGrpSymbolicName.push_back(name);
        return 1;
    }
    // Outside the measurement set-up the default group, if used, takes index 0 ahead of the sorted
    // rest. The groups "A", the default and "Z" become default 0, "A" 1 and "Z" 2.
    if (collected.contains(g_DefaultNodeName))
        sGrpSymbolicName.push_back(g_DefaultNodeName);
    for (const std::string& name : collected)
        if (name != g_DefaultNodeName)
            sGrpSymbolicName.push_back(name);
    return 1;
}

// Lets each element add its segments to vCondSegs. The outer loop runs over groups and the inner
// one over elements, so elements are segmented group by group in the order of sGrpSymbolicName,
// which ProcessGroupNames must have filled.
int M139Slvr::InitialSegmentation() {
    if (bShowProgress)
        SetStatusText("Initial Segmentation...");
    // Without this, repeating the segmentation would add to the segments of the previous one.
    ClearSegmentation();
    vOptimalPieces.clear();
    iIgnoredLayers.clear();
    const int count = pModel->GetElementCount();
    // Relies on the ascending order that CheckUserData gives the list; an empty list excludes
    // nothing.
    auto excluded = [this](int i) {
        return std::binary_search(vExcludedElements.begin(), vExcludedElements.end(), i);
    };
    for (int g = 0; g < static_cast<int>(sGrpSymbolicName.size()); ++g) {
        // A stop is noticed between groups only. It leaves a partly filled table behind, which is
        // harmless to later calls because the table is cleared at the next start.
        if (StopRequested())
            return 0;
        const std::string& name = sGrpSymbolicName[static_cast<std::size_t>(g)];
        for (int i = 0; i < count; ++i) {
            SolverElement* element = pModel->ElementAt(i);
            if (element == nullptr || excluded(i) || element->GetGroup() != name)
                continue;
            const int layer = element->GetLayer();
            if (!pModel->IsLayerActive(layer)) {
                // Each inactive layer is recorded once, however many elements lie on it.
                if (std::find(iIgnoredLayers.begin(), iIgnoredLayers.end(), layer) == iIgnoredLayers.end())
                    iIgnoredLayers.push_back(layer);
                continue;
            }
            if (!element->Segment(vCondSegs, g, i))
                return 0;
        }
    }
    std::sort(iIgnoredLayers.begin(), iIgnoredLayers.end());
    // Meter positions come after all groups and carry group -1, so ComputeGroundGeometry passes
    // over them. They still count in nSegments, and a failure to segment one does not end the
    // step.
    for (int i = 0; i < count; ++i) {
        SolverElement* element = pModel->ElementAt(i);
        if (element != nullptr && element->GetTypeCode() == ElementType::kMeterPosition)
            element->Segment(vCondSegs, -1, i);
    }
    nSegments = vCondSegs.Count();
    return 1;
}

int M139Slvr::UpdateSegmentDependentParameters() {
    if (bShowProgress)
        SetStatusText("Updating Segment Dependent Parameters");
    nSegments = vCondSegs.Count();
    for (CCondSeg& segment : vCondSegs)
        segment.UpdateGeometry(1);
    if (bShowProgress)
        SetStatusText("");
    return 1;
}

// Derives the bounding box, centre and lengths of each group, then those of the whole system. It
// fails with a warning when there are no segments or no groups.
int M139Slvr::ComputeGroundGeometry() {
    nSegments = vCondSegs.Count();
    nGndGroups = static_cast<int>(sGrpSymbolicName.size());
    const std::string hostName = pHost != nullptr ? pHost->sName : std::string();
    // Returns 0 so that a failing check can report and leave in one statement.
    auto fail = [&](const char* what) {
        sMessage = "Ground System " + hostName + what;
        sWarnings += "\r\n" + sMessage + "\r\n";
        bWarnings = 1;
        return 0;
    };
    if (nSegments == 0)
        return fail(" does not contain any ground electrodes");
    if (nGndGroups == 0)
        return fail(" does not contain any ground groups");

    // Starting minima at plus infinity and maxima at minus infinity lets the first segment set
    // both, wherever it lies.
    constexpr double kInf = std::numeric_limits<double>::infinity();
    const std::size_t groups = static_cast<std::size_t>(nGndGroups);
    dTotalLength = dTotalPlanLength = dTotalVertLength = 0.0;
    for (auto* v : {&dGrpMaxX, &dGrpMaxY, &dGrpMaxZ})
        v->assign(groups, -kInf);
    for (auto* v : {&dGrpMinX, &dGrpMinY, &dGrpMinZ})
        v->assign(groups, kInf);
    for (auto* v : {&dGrpCentreX, &dGrpCentreY, &dGrpCentreZ, &dMaxGrdGrpLength, &dGrpPlanDiagonal,
                    &dGrpHeight, &dGrpPlanLength, &dGrpVertLength})
        v->assign(groups, 0.0);

    for (const CCondSeg& segment : vCondSegs) {
        // Skips the meter positions: their index of -1 would turn into a huge value in the cast
        // below and reach far outside the vectors.
        if (segment.iGroup < 0 || segment.iGroup >= nGndGroups)
            continue;
        const std::size_t g = static_cast<std::size_t>(segment.iGroup);
        double minX, minY, minZ, maxX, maxY, maxZ;
        segment.GetExtent(minX, minY, minZ, maxX, maxY, maxZ);
        dGrpMinX[g] = std::min(dGrpMinX[g], minX);
        dGrpMinY[g] = std::min(dGrpMinY[g], minY);
        dGrpMinZ[g] = std::min(dGrpMinZ[g], minZ);
        dGrpMaxX[g] = std::max(dGrpMaxX[g], maxX);
        dGrpMaxY[g] = std::max(dGrpMaxY[g], maxY);
        dGrpMaxZ[g] = std::max(dGrpMaxZ[g], maxZ);
        dTotalLength += segment.dLength;
        // A sloping segment counts in both sums, so plan and vertical lengths together can exceed
        // the true length. Ends at (0, 0, 0) and (3, 4, 12) give a plan length of 5 and a vertical
        // length of 12, while the distance between them is 13.
        const double plan = segment.ptEnd1.DistanceXY(segment.ptEnd2);
        const double vertical = std::fabs(segment.ptEnd1.z - segment.ptEnd2.z);
        dTotalPlanLength += plan;
        dGrpPlanLength[g] += plan;
        dTotalVertLength += vertical;
        dGrpVertLength[g] += vertical;
    }

    dSysMinX = dSysMinY = dSysMinZ = kInf;
    dSysMaxX = dSysMaxY = dSysMaxZ = -kInf;
    for (std::size_t g = 0; g < groups; ++g) {
        // The centre is the middle of the box and is not weighted by where the conductor lies:
        // extremes of 2 and 10 give 6, even if nearly all segments are close to 2.
        dGrpCentreX[g] = (dGrpMinX[g] + dGrpMaxX[g]) / 2.0;
        dGrpCentreY[g] = (dGrpMinY[g] + dGrpMaxY[g]) / 2.0;
        dGrpCentreZ[g] = (dGrpMinZ[g] + dGrpMaxZ[g]) / 2.0;
        const double dx = dGrpMaxX[g] - dGrpMinX[g];
        const double dy = dGrpMaxY[g] - dGrpMinY[g];
        const double dz = dGrpMaxZ[g] - dGrpMinZ[g];
        dMaxGrdGrpLength[g] = std::sqrt(dx * dx + dy * dy + dz * dz);
        dGrpPlanDiagonal[g] = std::sqrt(dx * dx + dy * dy);
        dGrpHeight[g] = dz;
        dSysMinX = std::min(dSysMinX, dGrpMinX[g]);
        dSysMinY = std::min(dSysMinY, dGrpMinY[g]);
        dSysMinZ = std::min(dSysMinZ, dGrpMinZ[g]);
        dSysMaxX = std::max(dSysMaxX, dGrpMaxX[g]);
        dSysMaxY = std::max(dSysMaxY, dGrpMaxY[g]);
        dSysMaxZ = std::max(dSysMaxZ, dGrpMaxZ[g]);
    }
    // The system box encloses every group, so its diagonal also covers the gaps between groups and
    // is not a sum of the group diagonals. CheckTimeStep uses dSysDiagonal later.
    const double dx = dSysMaxX - dSysMinX;
    const double dy = dSysMaxY - dSysMinY;
    const double dz = dSysMaxZ - dSysMinZ;
    dSysDiagonal = std::sqrt(dx * dx + dy * dy + dz * dz);
    dSysPlanDiagonal = std::sqrt(dx * dx + dy * dy);
    dSysHeight = dz;
    return 1;
}

// Rebuilds the segmentation for the editor and widens the selection to the elements connected with
// its first entry. The argument works both ways: it supplies the starting element and returns the
// new selection, but stays untouched if a step fails.
void M139Slvr::CheckGroundSystem(std::vector<SolverElement*>& selection) {
    const platform::WaitCursorScope wait;
    sWarnings.clear();
    sCheckNotes.clear();
    bWarnings = 0;
    if (pModel == nullptr || !pModel->HasGroundData())
        return;
    const int count = pModel->GetElementCount();
    // Done before any check, so that the checks and the segmentation see parameters matching the
    // geometry as last edited.
    for (int i = 0; i < count; ++i)
        if (SolverElement* element = pModel->ElementAt(i))
            element->GeometryToParameters();

    SegmentationScope scope(this);
    // The tables are rebuilt here: a solution made for the old ones no longer fits them.
    bSegmented = 0;
    bSolved = 0;
    const char* kErrors =
        "Errors Found.  To identify errors, use:\r\nCheck Ground Electrode Consistency Command";
    // The same order as in GroundSegmentation with checks, ending before the terminal data and the
    // islands. bSegmented therefore stays 0, and the next GroundSegmentation builds everything
    // again.
    if (!CheckUserData() || !ProcessGroupNames() || !InitialSegmentation() ||
        !UpdateSegmentDependentParameters() || !CheckSegmentOverlaps()) {
        KyrMessageBox(kErrors);
        return;
    }
    if (!ComputeGroundGeometry() || !ComputeOptimalSegmentLengths() || !ComputeGroupSegmentLengths() ||
        !SegmentGroups() || !IdentifySegmentationNodes() || !PullBackJunctionEnds()) {
        KyrMessageBox(kErrors);
        return;
    }
    if (!selection.empty() && selection.front() != nullptr) {
        // The segment table is searched for the first segment made from this element. An element
        // without segments, for example one left out as too small, leaves start at -1 and the
        // search for connections is skipped.
        const int first = selection.front()->GetListIndex();
        int start = -1;
        for (int i = 0; i < vCondSegs.Count() && start < 0; ++i)
            if (vCondSegs[i].iElementIndex == first)
                start = i;
        if (start >= 0) {
            // Island marks and search depth are reset so that nothing left by earlier steps enters
            // the new search.
            for (CCondSeg& segment : vCondSegs)
                segment.iIsland = 0;
            iSearchDepth = 0;
            SelectConnectedElements(start);
        }
    }
    // Rebuilt from the elements' own selected flags, hence in model order and without null
    // entries, even when no search took place.
    selection.clear();
    for (int i = 0; i < count; ++i)
        if (SolverElement* element = pModel->ElementAt(i); element != nullptr && element->GetSelected())
            selection.push_back(element);
}

// Compares the distance a wave covers in two time steps with the permitted segment lengths. A step
// of 1e-8 s gives 2 x 1e-8 x 99 930 833 = about 2 m. Without a host the step counts as 0.
int M139Slvr::CheckTimeStep() {
    const double step = pHost != nullptr ? pHost->dTimeStep : 0.0;
    dTimeStepLength = 2.0 * step * kTransientWaveSpeed;
    const char* problem = dTimeStepLength < dMinSegLengthBound   ? "Simulation time step is too LOW"
                          : dTimeStepLength > dMaxSegLengthBound ? "Simulation time step is too HIGH"
                                                                 : nullptr;
    if (problem != nullptr) {
        sMessage = problem;
        sWarnings += "\r\n" + sMessage + "\r\n";
        bWarnings = 1;
        return 0;
    }
    // Fills the first seven entries of the host's transient array, and only once the step has
    // passed the bounds. The system diagonal must be known by then, so ComputeGroundGeometry has
    // to come first.
    if (pHost != nullptr && pHost->bTransient) {
        const double rho1 = m_soil.vSoilLayers.empty() ? 0.0 : m_soil.vSoilLayers.front().dResistivity;
        // Half the time step in microseconds: a step of 1e-6 s gives 0.5, and t[5] below, a
        // quarter step, becomes 0.25.
        const double halfMicro = step / 2.0 * 1e6;
        double* t = pHost->dTransient;
        t[0] = kTransientPermittivity;
        t[1] = kTransientWaveSpeed;
        t[2] = step;
        t[3] = step / 2.0;
        t[4] = halfMicro;
        t[5] = step / 4.0 * 1e6;
        // Takes the larger of two values. A diagonal of 99.93 m is crossed in 1 microsecond,
        // giving 10 to the power 1.1, about 12.6; a top layer of resistivity 100 with a step of
        // 1e-6 s gives 1 x 0.5 x 200 = 100, so 100 is stored.
        t[6] = std::max(std::pow(dSysDiagonal * 1e6 / kTransientWaveSpeed * 10.0, 1.1),
                        std::sqrt(rho1 / 100.0) * halfMicro * 200.0);
    }
    return 1;
}
