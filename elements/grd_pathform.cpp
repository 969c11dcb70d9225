// The properties form of the voltage profile line and the plot form of its profile.

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "common/cformat.h"
#include "common/messagebox.h"
#include "common/wholenumbers.h"
#include "elements/elementform.h"
#include "elements/elementhost.h"
#include "elements/formbinding.h"
#include "elements/grd_path.h"
#include "elements/plotgridslot.h"
#include "elements/propertiesformrunner.h"
#include "elements/solutionresult.h"
#include "forms/cxdialog.h"
#include "forms/cxlistbox.h"
#include "forms/cxplot.h"
#include "solver/groundsolution.h"
#include "solver/m139slvr.h"

namespace {

// Items of the properties form, by position in their kinds' lists.
constexpr int kUnitText = 0;
constexpr int kStepDistanceText = 1;
constexpr int kReferenceList = 0;
constexpr int kModeOptions[] = {2, 3, 4, 5, 6, 7};  // report modes 1 to 6
constexpr int kPlotButton = 8;

// Items of the plot form.
constexpr int kProfilePlot = 0;

using elementform::ShownUnit;
using P = GRD_Path::Param;
const elementform::ParameterField kFields[] = {
    {0, P::kX1, ShownUnit::Length, "%.3f", 2, "First end"},
    {2, P::kZ1, ShownUnit::Length, "%.3f", 1, "First end z"},
    {3, P::kX2, ShownUnit::Length, "%.3f", 2, "Second end"},
    {5, P::kZ2, ShownUnit::Length, "%.3f", 1, "Second end z"},
    {6, P::kStepDistance, ShownUnit::Length, "%.3f", 1, "Step distance"},
};

}  // namespace

std::span<const elementform::ParameterField> GRD_Path::FormFields() {
    return kFields;
}

int GRD_Path::Properties() {
    using namespace elementform;
    // Model A refers touch voltages to a ground group, the other models to a terminal.
    M139Slvr* solver = nullptr;
    int model = 0;
    // The values as OK gives them, and whether they change the profile (every value but the name
    // takes part in it).
    std::vector<double> p;
    bool changed = false;
    PropertiesForm form;
    form.file = "GRD_Path.DFE";
    form.fields = kFields;
    form.prepare = [this] { GeometryToParameters(); };
    form.show = [&](CxDialog& f) {
        const std::string unit = LengthUnitWord();
        SetTextBox(f, kUnitText, "(" + unit + ")");
        SetTextBox(f, kStepDistanceText, "Step Distance (" + unit + ")");
        f.SetRadioSelection(kModeOptions, iReportMode - 1);
        solver = pDocument ? pDocument->GetSolver() : nullptr;
        model = solver ? solver->GetGroundModel() : 0;
        iGroupIndex = common::TruncatedWholeNumber(vParameters[P::kGroup]);
        iTerminalIndex = common::TruncatedWholeNumber(vParameters[P::kTerminal]);
        if (model < 0 || model > 3)
            KyrMessageBox("Invalid Ground Model in GRD_Path::Properties()");
        else
            ShowTouchReferences(f, kReferenceList, pDocument ? pDocument->Solution().get() : nullptr, model,
                                model == 0 ? iGroupIndex : iTerminalIndex);
        OnClick(f, kPlotButton, [this](CxDialog*, void*) { ShowProfilePlot(); });
    };
    form.closing = [&](CxDialog& f) -> std::string {
        p = vParameters;
        ApplyFields(f, p, kFields);
        if (const int mode = f.GetRadioSelection(kModeOptions); mode >= 0)
            p[P::kReportMode] = mode + 1;
        if (CxListBox* list = f.ListBox(kReferenceList);
            list && list->GetCurSel() >= 0 && model >= 0 && model <= 3)
            (model == 0 ? iGroupIndex : iTerminalIndex) = list->GetCurSel();
        p[P::kGroup] = iGroupIndex;
        p[P::kTerminal] = iTerminalIndex;
        changed = false;
        for (std::size_t k = 0; k < P::kCount; ++k)
            changed = changed || std::fabs(p[k] - vParameters[k]) > 1e-9;
        return changed && g_PlotUpdateCount.load() != 0 ? kChangeRefusedWhilePlotsUpdate : "";
    };
    form.apply = [&](CxDialog&) {
        vParameters = p;
        ParametersToGeometry();
        if (changed)
            FreeProfile();
        return true;
    };
    return RunPropertiesForm(*this, form);
}

int GRD_Path::ShowProfilePlot() {
    using namespace elementform;
    const auto profile = ProfileShown();
    if (!profile || profile->vProfileValues.empty()) {
        KyrMessageBox("No profile has been computed for this line: choose Update Plots on the profile page.");
        return 0;
    }
    auto form = Load("GRD_PathProfile.DFE", this, sName);
    if (!form)
        return 0;
    form->m_caption = sName;
    CxPlot* plot = form->Plot(kProfilePlot);
    if (plot == nullptr)
        return 0;
    const std::string unit = ShownUnit(profile->mode);
    plot->m_title = profile->sProfileTitle;
    // A profile of another solution than the model's says so in its title.
    if (!IsOfCurrentSolution(pDocument, profile->solutionRevision))
        plot->m_title += std::string(" - ") + kOutOfDateNote;
    // The plot writes the units after the axis titles.
    plot->m_xTitle = "Distance from End 1";
    plot->m_y1Title = profile->sProfileTitle;
    plot->m_xUnit = LengthUnitWord();
    plot->m_y1Unit = unit;
    // The limit the safety settings give now: they may have changed since the profile was computed.
    const double now = pDocument != nullptr ? pDocument->GetSafetyVoltageLimit(profile->mode) : 0.0;
    const double limitValue = profile->dProfileLimit != 0.0 && now > 0.0 ? now : profile->dProfileLimit;
    const bool limit = limitValue != 0.0;
    plot->m_curveCount = limit ? 2 : 1;
    const int n = profile->nProfilePoints();
    plot->m_curves[0].pointCount = n;
    plot->m_curves[1].pointCount = 2;
    plot->AllocateCurves();
    PlotCurve& values = plot->m_curves[0];
    values.name = profile->sProfileTitle;
    values.colour = platform::Rgb(0, 0, 192);
    for (int i = 0; i < n; ++i) {
        values.x[i] = ShownLength(profile->vProfilePositions[static_cast<std::size_t>(i)]);
        values.y[i] = ShownValue(profile->mode, profile->vProfileValues[static_cast<std::size_t>(i)]);
    }
    if (limit) {
        // The tolerable value across the whole line, dashed.
        PlotCurve& line = plot->m_curves[1];
        line.name = "Limit";
        line.colour = platform::Rgb(192, 0, 0);
        line.lineWidth = -2;
        line.x[0] = ShownLength(0.0);
        line.x[1] = ShownLength(profile->dPathLength);
        line.y[0] = line.y[1] = ShownValue(profile->mode, limitValue);
        // The legend goes to the right-hand corner the profile leaves free.
        const auto [low, high] = std::minmax_element(values.y.begin(), values.y.begin() + n);
        const double middle = 0.5 * (std::min(*low, line.y[0]) + std::max(*high, line.y[0]));
        plot->m_legendPosition = n > 0 && values.y[static_cast<std::size_t>(n - 1)] > middle ? 4 : 2;
    }
    form->DoModal();
    return 1;
}
