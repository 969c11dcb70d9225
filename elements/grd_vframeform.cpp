// The properties form of the earth current frame: corners and levels in the user's units, the
// orientation (with the items of each), total current or density, the label scale, the cells and
// the sample pairs.

#include <algorithm>
#include <vector>

#include "common/programsettings.h"
#include "elements/elementform.h"
#include "elements/formbinding.h"
#include "elements/grd_vframe.h"
#include "elements/plotgridslot.h"
#include "elements/propertiesformrunner.h"
#include "forms/cxbutton.h"
#include "forms/cxdialog.h"

namespace {

// Items of the form, by position in their kinds' lists.
constexpr int kUnitText = 0;
constexpr int kOrientationButtons[] = {2, 3};  // vertical, horizontal
constexpr int kResultButtons[] = {4, 5};       // total current, density
constexpr int kSamplePairsCheck = 6;
constexpr int kVerticalGroup = 1;
constexpr int kHorizontalGroup = 2;

using elementform::ShownUnit;
using P = GRD_VFrame::Param;
const elementform::ParameterField kFields[] = {
    {0, P::kX1, ShownUnit::Length, "%.3f", 2, "Corner 1"},
    {2, P::kX2, ShownUnit::Length, "%.3f", 2, "Corner 2"},
    {4, P::kZ1, ShownUnit::Length, "%.3f", 1, "Level z1"},
    {5, P::kZ2, ShownUnit::Length, "%.3f", 1, "Level z2"},
    {6, P::kLabelScale, ShownUnit::Plain, "%.3f", 1, "Label scale"},
    {7, P::kCells, ShownUnit::Count, "%.0f", 1, "Number of cells"},
    {8, P::kSampleSpacing, ShownUnit::Length, "%.3f", 1, "Sample spacing"},
};

/// Why the values cannot be taken, or null when they can.
const char* Refusal(const std::vector<double>& p) {
    if (p[P::kCells] < 0)
        return "The number of cells must not be negative";
    if (p[P::kCells] > GRD_VFrame::kMostCells)
        return "The number of cells must not be more than 512";
    if (!(p[P::kSampleSpacing] > 0))
        return "The sample spacing must be greater than zero";
    return nullptr;
}

}  // namespace

void GRD_VFrame::OnOrientationClick(CxDialog* form, void*) {
    if (form == nullptr)
        return;
    const bool horizontal = form->GetRadioSelection(kOrientationButtons) == 1;
    form->ShowGroup(kVerticalGroup, horizontal ? 0 : 1);
    form->ShowGroup(kHorizontalGroup, horizontal ? 1 : 0);
    elementform::Repaint(*form);
}

int GRD_VFrame::Properties() {
    using namespace elementform;
    // The values as the form opened, and as OK gives them.
    std::vector<double> before;
    std::vector<double> p;
    PropertiesForm form;
    form.file = "GRD_VFrame.DFE";
    form.fields = kFields;
    form.prepare = [&] {
        GeometryToParameters();
        before = vParameters;
    };
    form.show = [this](CxDialog& f) {
        SetTextBox(f, kUnitText, g_EnglishUnits ? "Dimensions in feet" : "Dimensions in meters");
        f.SetRadioSelection(kOrientationButtons, iHorizontal ? 1 : 0);
        f.SetRadioSelection(kResultButtons, iCurrentDensity ? 1 : 0);
        if (CxButton* check = f.Button(kSamplePairsCheck))
            check->SetCheck(iShowSamplePairs ? 1 : 0);
        for (int button : kOrientationButtons)
            OnClick(f, button, OnOrientationClick);
    };
    form.shown = [this](CxDialog& f) { OnOrientationClick(&f, this); };
    form.closing = [&](CxDialog& f) -> std::string {
        p = vParameters;
        ApplyFields(f, p, kFields);
        p[P::kHorizontal] = std::max(0, f.GetRadioSelection(kOrientationButtons));
        p[P::kCurrentDensity] = std::max(0, f.GetRadioSelection(kResultButtons));
        p[P::kShowSamplePairs] = ButtonChecked(f, kSamplePairsCheck);
        return p != before && g_PlotUpdateCount.load() != 0 ? kChangeRefusedWhilePlotsUpdate : "";
    };
    form.apply = [&](CxDialog&) {
        // Taken before the checks, so that a refused form comes back with what was entered.
        vParameters = p;
        ParametersToGeometry();
        if (const char* refusal = Refusal(p)) {
            Refuse(refusal);
            return false;
        }
        InvalidateCurrent();
        return true;
    };
    return RunPropertiesForm(*this, form);
}

std::span<const elementform::ParameterField> GRD_VFrame::FormFields() {
    return kFields;
}
