// The maximum conductor current report of a solution: per ground group the largest through
// current, the largest earth current per foot and the total earth current, in a table form whose
// row selection marks the two segments concerned in the editor.

#include <algorithm>
#include <cmath>
#include <complex>
#include <functional>
#include <memory>
#include <vector>

#include "common/cformat.h"
#include "common/folders.h"
#include "common/lengthunits.h"
#include "common/messagebox.h"
#include "common/pathresolver.h"
#include "common/programname.h"
#include "forms/cxdialog.h"
#include "forms/cxpinax.h"
#include "platform/api/dc.h"
#include "render/dcobjects.h"
#include "render/elementsymbols.h"
#include "render/viewtransform.h"
#include "solver/ccondseg.h"
#include "solver/conductorcurrentreport.h"
#include "solver/groundsolution.h"

ConductorCurrentReport g_ConductorCurrentReport;

void ResetConductorCurrentReport() {
    g_ConductorCurrentReport = ConductorCurrentReport{};
}

namespace {

constexpr char kReportForm[] = "DEVICES/M139/MAX_CON_CUR.DFE";

}  // namespace

// Makes one pass over the segments, keeping a running maximum and the segment index for each
// group. Both refusals come before the global report is touched, so a refused call leaves the
// previous figures in place.
int ComputeMaxConductorCurrents(const GroundSolution* solution) {
    if (solution == nullptr) {
        KyrMessageBox("Solution not available");
        return 0;
    }
    if (solution->groundModel == 0) {
        KyrMessageBox("Maximum conductor current report is not available with Grounding Model A");
        return 0;
    }
    ConductorCurrentReport& r = g_ConductorCurrentReport;
    const std::size_t groups = static_cast<std::size_t>(std::max(solution->groups, 0));
    r.dMaxThroughCurrent.assign(groups, 0.0);
    // An index stays -1 when no segment of the group has a current above zero;
    // OnMaxConductorCurrentRow then shows no markers for that row.
    r.iMaxThroughSegment.assign(groups, -1);
    r.dMaxEarthCurrentPerFoot.assign(groups, 0.0);
    r.iMaxEarthSegment.assign(groups, -1);
    r.dTotalEarthCurrent.assign(groups, 0.0);
    // Earth currents are added as complex numbers, so their phases count: 3 A and 4 A a quarter
    // turn apart make a total of 5 A, not 7 A.
    std::vector<std::complex<double>> sums(groups);
    // The solution's segments are sorted by group; each carries its own earth current.
    for (int j = 0; j < solution->segments.Count(); ++j) {
        const CCondSeg& segment = solution->segments[j];
        // A group number outside the table would index past the vectors, so such a segment is left
        // out of every figure.
        if (segment.iGroup < 0 || static_cast<std::size_t>(segment.iGroup) >= groups)
            continue;
        const std::size_t g = static_cast<std::size_t>(segment.iGroup);
        const double through = std::abs(segment.cThroughCurrent);
        // The strict comparison keeps the first segment when several share the same maximum.
        if (through > r.dMaxThroughCurrent[g]) {
            r.dMaxThroughCurrent[g] = through;
            r.iMaxThroughSegment[g] = j;
        }
        // A segment without a row in the solution has already counted for the through current, but
        // adds nothing to the earth current figures.
        if (solution->SolutionRow(segment) < 0)
            continue;
        sums[g] += segment.cEarthCurrent;
        // The length is converted from metres to feet: 10 A leaving 3.048 m of conductor gives 1
        // A/ft.
        const double perFoot = std::abs(segment.cEarthCurrent) / (segment.dLength * kFeetPerMetre);
        if (perFoot > r.dMaxEarthCurrentPerFoot[g]) {
            r.dMaxEarthCurrentPerFoot[g] = perFoot;
            r.iMaxEarthSegment[g] = j;
        }
    }
    for (std::size_t g = 0; g < groups; ++g)
        r.dTotalEarthCurrent[g] = std::abs(sums[g]);
    return 1;
}

void FillMaxConductorCurrentTable(CxDialog& form, const GroundSolution& solution) {
    CxPinax* table = form.Table(0);
    if (table == nullptr)
        return;
    const ConductorCurrentReport& r = g_ConductorCurrentReport;
    // The smallest of the three counts bounds the loop, so neither the report's vectors nor the
    // group names are read past their end if the report was filled from a solution with fewer
    // groups.
    const int groups = std::min({solution.groups, static_cast<int>(r.dTotalEarthCurrent.size()),
                                 static_cast<int>(solution.groupNames.size())});
    // With 3 groups the table has 5 rows: 0 to 2 for the groups, 3 left blank and 4 for the total.
    table->SetSize(groups + 2, 4);
    table->m_columnHeads = {"Group", "Max Segm Cur (A)", "Max Earth Cur (A/ft)", "Total Earth Cur (A)"};
    double total = 0.0;
    for (int g = 0; g < groups; ++g) {
        const std::size_t i = static_cast<std::size_t>(g);
        table->m_rowHeads[i] = common::CFormat("%d", g + 1);
        table->SetCell(g, 0, solution.groupNames[i]);
        table->SetCell(g, 1, common::CFormat(" %.2f ", r.dMaxThroughCurrent[i]));
        table->SetCell(g, 2, common::CFormat(" %.3f ", r.dMaxEarthCurrentPerFoot[i]));
        table->SetCell(g, 3, common::CFormat(" %.2f ", r.dTotalEarthCurrent[i]));
        // The TOTAL row adds the magnitudes of the groups' currents, so phase differences between
        // groups do not enter it, unlike the sum within a group.
        total += r.dTotalEarthCurrent[i];
    }
    table->SetCell(groups + 1, 0, "TOTAL");
    table->SetCell(groups + 1, 3, common::CFormat(" %.2f ", total));
}

namespace {

/// What the report form's row callback reads: the solution and how to repaint the markers.
struct ReportOwner {
    const GroundSolution& solution;
    const std::function<void()>& repaintMarkers;
};

}  // namespace

// Expects ComputeMaxConductorCurrents to have filled the report, since it only shows what the
// global holds. If the form cannot be loaded it returns without showing anything.
void ShowMaxConductorCurrentForm(const GroundSolution& solution,
                                 const std::function<void()>& repaintMarkers) {
    const std::string root = common::InstallRoot();
    auto form = std::make_unique<CxDialog>();
    // When the path cannot be resolved, the plain concatenation of root and form name is tried
    // instead.
    form->m_formFilePath = common::ResolvePath(root, kReportForm).value_or(root + kReportForm);
    form->m_programName = GetProgramName();
    ReportOwner owner{solution, repaintMarkers};
    form->m_owner = &owner;
    if (!form->LoadForm())
        return;
    FillMaxConductorCurrentTable(*form, solution);
    // The callback captures nothing and reaches the solution and the repaint function through its
    // data pointer, which must therefore be the ReportOwner set as the form's owner.
    if (CxPinax* table = form->Table(0))
        table->m_onSelect = [](CxDialog* dialog, void* data) {
            const auto& reportOwner = *static_cast<const ReportOwner*>(data);
            OnMaxConductorCurrentRow(dialog, reportOwner.solution, reportOwner.repaintMarkers);
        };
    // The owner is a local variable, which works because the selection callback is needed only
    // while this modal call runs.
    form->DoModal();
    // DrawConductorCurrentLegend tests this flag, so paints after the form has closed draw no
    // markers.
    g_ConductorCurrentReport.bMarkers = 0;
}

void OnMaxConductorCurrentRow(CxDialog* form, const GroundSolution& solution,
                              const std::function<void()>& repaintMarkers) {
    ConductorCurrentReport& r = g_ConductorCurrentReport;
    const CxPinax* table = form != nullptr ? form->Table(0) : nullptr;
    const int row = table != nullptr ? table->GetSelection() : -1;
    // Clearing the flag first means that no selection, the blank row and the TOTAL row all remove
    // the markers; those two rows lie at or beyond the group count.
    r.bMarkers = 0;
    // ComputeMaxConductorCurrents gives both index vectors the same size, so one bound covers
    // them.
    if (row >= 0 && row < solution.groups && row < static_cast<int>(r.iMaxEarthSegment.size())) {
        const CCondSeg* through = solution.segments.At(r.iMaxThroughSegment[static_cast<std::size_t>(row)]);
        const CCondSeg* earth = solution.segments.At(r.iMaxEarthSegment[static_cast<std::size_t>(row)]);
        // Markers appear only as a pair: a group lacking either maximum gets none.
        if (through != nullptr && earth != nullptr) {
            r.ptMarker1 = through->ptCentre;
            r.ptMarker2 = earth->ptCentre;
            r.bMarkers = 1;
        }
    }
    // Runs even when no row qualified, so that markers of an earlier selection disappear from the
    // views.
    if (repaintMarkers)
        repaintMarkers();
}

void DrawConductorCurrentLegend(platform::Dc& dc, const ViewTransform& view) {
    const ConductorCurrentReport& r = g_ConductorCurrentReport;
    if (!r.bMarkers)
        return;
    // The entries refer to the points in the global report rather than copying them.
    const struct {
        const Point3D& point;
        platform::Color colour;
        const char* label;
    } markers[] = {{r.ptMarker1, platform::Rgb(255, 0, 0), "Conductor"},
                   {r.ptMarker2, platform::Rgb(0, 255, 0), "Earth"}};
    for (const auto& marker : markers) {
        double x = 0.0, y = 0.0;
        view.Project(marker.point, x, y);
        // The brush lives for one pass of the loop, so each circle is drawn with its own colour.
        render::ScopedBrush brush(dc, render::SolidBrush(marker.colour));
        DrawLabeledCircle(dc, view, x, y, 5.0, marker.label, platform::Rgb(0, 0, 0));
    }
}
