// The browsing form of the transfer-function library.

#include <algorithm>
#include <memory>
#include <vector>

#include "common/angleunits.h"
#include "common/ansitext.h"
#include "common/datetimetext.h"
#include "common/folders.h"
#include "common/pathresolver.h"
#include "common/programname.h"
#include "forms/cxbutton.h"
#include "forms/cxdialog.h"
#include "forms/cxpinax.h"
#include "forms/cxplot.h"
#include "forms/cxtextbox.h"
#include "instrument/calibration/daulibrary.h"

namespace {

constexpr const char* kFormFile = "APPS/DAU/DAU_LIB.DFE";
constexpr int kUnwrapButton = 2;

// The form hands its owner back as an untyped pointer. The cast is valid because Choose stores the
// DauLibrary itself in m_owner.
DauLibrary& Owner(void* owner) {
    return *static_cast<DauLibrary*>(owner);
}

}  // namespace

bool DauLibrary::FormInstalled() {
    return common::ResolvePath(common::InstallRoot(), kFormFile).has_value();
}

// The caller's string is normalised before the form is loaded, so it comes back trimmed and in
// upper case even when the form is missing or the user cancels.
bool DauLibrary::Choose(std::string* name) {
    if (name != nullptr)
        *name = common::AnsiToUpper(common::TrimWhite(*name));
    const std::string root = common::InstallRoot();
    auto form = std::make_unique<CxDialog>();
    form->m_formFilePath = common::ResolvePath(root, kFormFile).value_or(root + kFormFile);
    form->m_owner = this;
    form->m_programName = kProgramName;
    if (!form->LoadForm())
        return false;

    // The first entry is the selection when no name is given or none matches.
    iSelected = 0;
    // The row number in the table equals the index in vEntries. This lets OnSelect use a row
    // directly, so the list must not be reordered while the form is open.
    const int count = static_cast<int>(vEntries.size());
    if (CxPinax* table = form->Table(0)) {
        table->SetSize(count, 1);
        table->m_columnHeads[0] = "Name";
        for (int i = 0; i < count; ++i) {
            const std::string& entryName = vEntries[static_cast<std::size_t>(i)].sName;
            table->SetCell(i, 0, entryName);
            // The loop runs on after a match, so among entries of the same name the last one is
            // selected.
            if (name != nullptr && entryName == *name)
                iSelected = i;
        }
        // An empty library has no row to select, hence -1; iSelected stays 0 and the range check
        // after DoModal then refuses the choice.
        table->SelectRow(count > 0 ? iSelected : -1);
        table->m_onSelect = [](CxDialog* f, void* owner) { Owner(owner).OnSelect(*f); };
    }
    if (CxButton* unwrap = form->Button(kUnwrapButton)) {
        unwrap->m_checked = g_DauUnwrapPhase;
        unwrap->m_onClick = [](CxDialog* f, void* owner) { Owner(owner).OnToggleUnwrap(*f); };
    }
    // The first entry is drawn by hand here, after the table has set iSelected, so that the form
    // opens with its curves filled.
    DrawPlots(*form);
    if (form->DoModal() != 1 || iSelected < 0 || iSelected >= count)
        return false;
    if (name != nullptr)
        *name = vEntries[static_cast<std::size_t>(iSelected)].sName;
    return true;
}

void DauLibrary::OnSelect(CxDialog& form) {
    const CxPinax* table = form.Table(0);
    const int row = table != nullptr ? table->GetSelection() : -1;
    // A missing table or a row outside the list keeps the previous selection, which is then simply
    // drawn again.
    if (row >= 0 && row < static_cast<int>(vEntries.size()))
        iSelected = row;
    DrawPlots(form);
}

// The flag is global, so the choice still holds when the form is next opened; the button's check
// mark is set from it to keep the two in step.
void DauLibrary::OnToggleUnwrap(CxDialog& form) {
    g_DauUnwrapPhase = g_DauUnwrapPhase ? 0 : 1;
    if (CxButton* unwrap = form.Button(kUnwrapButton))
        unwrap->m_checked = g_DauUnwrapPhase;
    DrawPlots(form);
}

void DauLibrary::DrawPlots(CxDialog& form) {
    if (iSelected < 0 || iSelected >= static_cast<int>(vEntries.size()))
        return;
    const DauTransferFunction& entry = vEntries[static_cast<std::size_t>(iSelected)];
    if (CxPlot* plot = form.Plot(0)) {
        // The two vectors are read in parallel, so only the part they share is used; an empty
        // table gives two curves without points.
        const std::size_t n = std::min(entry.vFrequency.size(), entry.vValue.size());
        std::vector<double> phases(n);
        for (std::size_t i = 0; i < n; ++i)
            phases[i] = std::arg(entry.vValue[i]) * kDegreesPerRadian;
        // Unwrapping runs over the full table, before any point is left out, so a turn at a hidden
        // point still counts for the shown ones.
        if (g_DauUnwrapPhase && n >= 2)
            UnwrapPhaseDegrees(phases, g_DauUnwrapThreshold);
        // A logarithmic frequency axis cannot show 0 Hz (or below): those points are left out.
        const bool logarithmic = plot->m_xScaleType == 2;
        // Holds indexes into the entry's table, since after the filter the k-th plotted point need
        // not be the k-th table point.
        std::vector<std::size_t> shown;
        for (std::size_t i = 0; i < n; ++i)
            if (!logarithmic || entry.vFrequency[i] > 0.0)
                shown.push_back(i);

        plot->m_curveCount = 2;
        // Both counts must be set before AllocateCurves, and the x and y values are written only
        // after it.
        plot->m_curves[0].pointCount = plot->m_curves[1].pointCount = static_cast<int>(shown.size());
        plot->AllocateCurves();
        PlotCurve& magnitude = plot->m_curves[0];
        PlotCurve& phase = plot->m_curves[1];
        magnitude.name = "Magnitude";
        phase.name = "Phase";
        for (std::size_t k = 0; k < shown.size(); ++k) {
            const std::size_t i = shown[k];
            magnitude.x[k] = phase.x[k] = entry.vFrequency[i];
            magnitude.y[k] = std::abs(entry.vValue[i]);
            phase.y[k] = phases[i];
        }
        plot->Redraw(true);
    }
    // A tDate of 0 means the file gave no date, and its text item is blanked rather than left
    // showing the previous entry's.
    const std::string texts[3] = {entry.sManufacturer, entry.sDescription,
                                  entry.tDate != 0 ? FormatTimeText(entry.tDate, "%A, %B %d, %Y") : ""};
    for (int i = 0; i < 3; ++i)
        if (CxTextBox* box = form.TextBox(i))
            box->SetTextAndRedraw(texts[i]);
}
