// The maximum conductor current report: per ground group the largest through current, the largest
// earth current per foot and the total earth current, in a table form whose row selection marks the
// two segments concerned in the editor.

#include <cmath>
#include <memory>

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
#include "solver/m139slvr.h"

ConductorCurrentReport g_ConductorCurrentReport;

void ResetConductorCurrentReport() {
    g_ConductorCurrentReport = ConductorCurrentReport{};
}

namespace {

constexpr char kReportForm[] = "DEVICES/M139/MAX_CON_CUR.DFE";
constexpr int kRepaintMarkers = 2;

}  // namespace

int M139Slvr::ComputeMaxConductorCurrents() {
    if (!bSolved) {
        KyrMessageBox("Solution not available");
        return 0;
    }
    if (GetGroundModel() == 0) {
        KyrMessageBox("Maximum conductor current report is not available with Grounding Model A");
        return 0;
    }
    ConductorCurrentReport& r = g_ConductorCurrentReport;
    const std::size_t groups = static_cast<std::size_t>(nGndGroups);
    r.dMaxThroughCurrent.assign(groups, 0.0);
    r.iMaxThroughSegment.assign(groups, -1);
    r.dMaxEarthCurrentPerFoot.assign(groups, 0.0);
    r.iMaxEarthSegment.assign(groups, -1);
    r.dTotalEarthCurrent.assign(groups, 0.0);
    const int ends = EndNodeCount();
    for (std::size_t g = 0; g < groups && g + 1 < iFirstSegOfGroup.size(); ++g) {
        std::complex<double> sum;
        for (int j = iFirstSegOfGroup[g]; j < iFirstSegOfGroup[g + 1] && j < vCondSegs.Count(); ++j) {
            const CCondSeg& segment = vCondSegs[j];
            const double through = std::abs(segment.cThroughCurrent);
            if (through > r.dMaxThroughCurrent[g]) {
                r.dMaxThroughCurrent[g] = through;
                r.iMaxThroughSegment[g] = j;
            }
            const int k = segment.iCentreNode - ends;
            if (k < 0 || k >= nGndNodes || cvec_SegEarthCurrent == nullptr)
                continue;
            const std::complex<double> earth = cvec_SegEarthCurrent[k];
            sum += earth;
            const double perFoot = std::abs(earth) / (segment.dLength * kFeetPerMetre);
            if (perFoot > r.dMaxEarthCurrentPerFoot[g]) {
                r.dMaxEarthCurrentPerFoot[g] = perFoot;
                r.iMaxEarthSegment[g] = j;
            }
        }
        r.dTotalEarthCurrent[g] = std::abs(sum);
    }
    return 1;
}

void FillMaxConductorCurrentTable(CxDialog& form, const M139Slvr& solver) {
    CxPinax* table = form.Table(0);
    if (table == nullptr)
        return;
    const ConductorCurrentReport& r = g_ConductorCurrentReport;
    const int groups = std::min(solver.nGndGroups, static_cast<int>(r.dTotalEarthCurrent.size()));
    table->SetSize(groups + 2, 4);
    table->m_columnHeads = {"Group", "Max Segm Cur (A)", "Max Earth Cur (A/ft)", "Total Earth Cur (A)"};
    double total = 0.0;
    for (int g = 0; g < groups; ++g) {
        const std::size_t i = static_cast<std::size_t>(g);
        table->m_rowHeads[i] = common::CFormat("%d", g + 1);
        table->SetCell(g, 0, solver.sGrpSymbolicName[i]);
        table->SetCell(g, 1, common::CFormat(" %.2f ", r.dMaxThroughCurrent[i]));
        table->SetCell(g, 2, common::CFormat(" %.3f ", r.dMaxEarthCurrentPerFoot[i]));
        table->SetCell(g, 3, common::CFormat(" %.2f ", r.dTotalEarthCurrent[i]));
        total += r.dTotalEarthCurrent[i];
    }
    table->SetCell(groups + 1, 0, "TOTAL");
    table->SetCell(groups + 1, 3, common::CFormat(" %.2f ", total));
}

void M139Slvr::ShowMaxConductorCurrentForm() {
    const std::string root = common::InstallRoot();
    auto form = std::make_unique<CxDialog>();
    form->m_formFilePath = common::ResolvePath(root, kReportForm).value_or(root + kReportForm);
    form->m_programName = GetProgramName();
    form->m_owner = this;
    if (!form->LoadForm())
        return;
    FillMaxConductorCurrentTable(*form, *this);
    if (CxPinax* table = form->Table(0))
        table->m_onSelect = [](CxDialog* dialog, void* owner) {
            OnMaxConductorCurrentRow(dialog, static_cast<M139Slvr*>(owner));
        };
    form->DoModal();
    g_ConductorCurrentReport.bMarkers = 0;
}

void OnMaxConductorCurrentRow(CxDialog* form, M139Slvr* solver) {
    ConductorCurrentReport& r = g_ConductorCurrentReport;
    const CxPinax* table = form != nullptr ? form->Table(0) : nullptr;
    const int row = table != nullptr ? table->GetSelection() : -1;
    r.bMarkers = 0;
    if (solver != nullptr && row >= 0 && row < solver->nGndGroups &&
        row < static_cast<int>(r.iMaxEarthSegment.size())) {
        const CCondSeg* through = solver->vCondSegs.At(r.iMaxThroughSegment[static_cast<std::size_t>(row)]);
        const CCondSeg* earth = solver->vCondSegs.At(r.iMaxEarthSegment[static_cast<std::size_t>(row)]);
        if (through != nullptr && earth != nullptr) {
            r.ptMarker1 = through->ptCentre;
            r.ptMarker2 = earth->ptCentre;
            r.bMarkers = 1;
        }
    }
    if (solver != nullptr && solver->hooks.BroadcastToViews)
        solver->hooks.BroadcastToViews(kRepaintMarkers, 0);
}

void DrawConductorCurrentLegend(platform::Dc& dc, const ViewTransform& view) {
    const ConductorCurrentReport& r = g_ConductorCurrentReport;
    if (!r.bMarkers)
        return;
    const struct {
        const Point3D& point;
        platform::Color colour;
        const char* label;
    } markers[] = {{r.ptMarker1, platform::Rgb(255, 0, 0), "Conductor"},
                   {r.ptMarker2, platform::Rgb(0, 255, 0), "Earth"}};
    for (const auto& marker : markers) {
        double x = 0.0, y = 0.0;
        view.Project(marker.point, x, y);
        render::ScopedBrush brush(dc, render::SolidBrush(marker.colour));
        DrawLabeledCircle(dc, view, x, y, 5.0, marker.label, platform::Rgb(0, 0, 0));
    }
}
