// The properties form of the polygonal plot frame and its 3-D colour range form.

#include <array>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "common/appglobals.h"
#include "common/cformat.h"
#include "common/wholenumbers.h"
#include "elements/elementform.h"
#include "elements/elementhost.h"
#include "elements/formbinding.h"
#include "elements/grd_ge24.h"
#include "elements/plotframesettings.h"
#include "elements/plotgridslot.h"
#include "elements/propertiesformrunner.h"
#include "forms/cxbutton.h"
#include "forms/cxdialog.h"
#include "forms/cxlistbox.h"
#include "solver/groundsolution.h"
#include "solver/m139slvr.h"
#include "solver/solvermodel.h"

namespace {

// Items of the form, by position in their kinds' lists.
constexpr int kFarFieldBox = 1;
constexpr int kFenceOffsetBox = 7;
constexpr int kStepDistanceText = 0;
constexpr int kFenceOffsetText = 1;
constexpr int kElevationText = 2;
constexpr int kEnabledCheck = 1;
constexpr int kExtraContourCheck = 2;
constexpr int kFirstQuantityOption = 3;  // 3 to 7: quantity filter 0 to 4
constexpr int kFirstTouchOption = 8;     // 8, 9: nearest conductor, listed point
constexpr int kOwnRangeCheck = 10;
constexpr int kFirstScaleOption = 11;  // 11, 12: linear, logarithmic
constexpr int kLabelsCheck = 13;
constexpr int kOpaqueCheck = 14;
constexpr int kAreaCheck = 15;
constexpr int kFenceRingCheck = 16;
constexpr int kFenceButton = 17;
constexpr int kStepInPolygonCheck = 18;
constexpr int kColoursButton = 19;
constexpr int kSafetyButton = 21;
constexpr int kLimitsText = 3;
constexpr int kReferenceList = 0;
// Groups: 1 never shown, 2 the step voltage's, 3 the touch reference's, 4 the own colour range's.
constexpr int kHiddenGroup = 1, kStepGroup = 2, kTouchGroup = 3, kColourGroup = 4;

// The colour range form.
constexpr int kHighBox = 0, kLowBox = 1;
constexpr int kMaximumText = 0, kMinimumText = 1;
constexpr int kTouchLimitButton = 1, kStepLimitButton = 2, kEarthLimitButton = 3;

using elementform::ShownUnit;
using P = GRD_GE24::Param;
using T = GRD_GE24::Tail;

/// The bound edit boxes of a frame whose tail starts at `tail`.
std::array<elementform::ParameterField, 8> Fields(std::size_t tail) {
    return {{{0, P::kResolution, ShownUnit::Count, "%.0f", 1, kGridResolutionField},
             {2, tail + T::kLevelCount, ShownUnit::Count, "%.0f", 1, "Contour levels"},
             {3, tail + T::kDecades, ShownUnit::Count, "%.0f", 1, "Decades"},
             {4, tail + T::kExtraLevel, ShownUnit::Plain, "%.3f", 1, "Extra contour level"},
             {5, P::kStepDistance, ShownUnit::Length, "%.3f", 1, kStepDistanceField},
             {6, tail + T::kTextSize, ShownUnit::Plain, "%.3f", 1, "Text size"},
             {8, tail + T::kElevation, ShownUnit::Length, "%.3f", 1, "Plane elevation"},
             {9, tail + T::kStoredInteger, ShownUnit::Count, "%.0f", 1, "Stored value"}}};
}

/// The parameter of each check box, with the tail's index.
struct CheckField {
    int button;
    std::size_t tail;
};
constexpr CheckField kChecks[] = {
    {kLabelsCheck, T::kLabels},
    {kOwnRangeCheck, T::kOwnRange},
    {kExtraContourCheck, T::kExtraContour},
    {kEnabledCheck, T::kEnabled},
    {kAreaCheck, T::kArea},
    {kOpaqueCheck, T::kOpaqueText},
    {kStepInPolygonCheck, T::kStepInPolygon},
};

/// Step items for any or the step quantity, touch items for any, touch or step, and the colour
/// range button with them when the own range is on.
void ShowGroups(CxDialog& form) {
    const int quantity = elementform::ChosenOption(form, kFirstQuantityOption, 5, 0);
    form.ShowGroup(kHiddenGroup, 0);
    form.ShowGroup(kStepGroup, quantity == 0 || quantity == 3 ? 1 : 0);
    const bool touch = quantity == 0 || quantity == 2 || quantity == 3;
    form.ShowGroup(kTouchGroup, touch ? 1 : 0);
    form.ShowGroup(kColourGroup, touch && elementform::ButtonChecked(form, kOwnRangeCheck) ? 1 : 0);
}

}  // namespace

std::span<const elementform::ParameterField> GRD_GE24::FormFields() {
    static const auto fields = Fields(P::kVertices + 2);
    return fields;
}

int GRD_GE24::Properties() {
    using namespace elementform;
    M139Slvr* solver = pDocument ? pDocument->GetSolver() : nullptr;
    const int model = solver ? solver->GetGroundModel() : 0;
    if (model > 3) {
        Refuse("Invalid ground model for the plot frame's touch reference");
        return 0;
    }
    // Model A refers touch voltages to a ground group, the other models to a terminal.
    const std::size_t referenceParameter = model == 0 ? P::kGroup : P::kTerminal;
    // The bound boxes as OK finds them: the tail values stand after the vertices, whose number the
    // fence button may change while the form is open.
    std::array<ParameterField, 8> fields{};
    // The values as OK gives them, and whether they make the map stale (the grid, the step
    // distance and the touch reference do).
    std::vector<double> p;
    bool changed = false;
    // Cancel, also after a refused value, gives the element back as it was (the fence button
    // changes the outline while the form is open).
    PropertiesForm form;
    form.file = "GRD_PolyFr.DFE";
    form.prepare = [this] { GeometryToParameters(); };
    form.show = [&](CxDialog& f) {
        const std::string unit = LengthUnitWord();
        SetTextBox(f, kStepDistanceText, "Step Distance in " + unit);
        SetTextBox(f, kFenceOffsetText, "Fence Offset in " + unit);
        SetTextBox(f, kElevationText, "Plane Elevation in " + unit);
        ShowFields(f, vParameters, Fields(TailIndex(0)));
        ShowFarFieldDistance(f, kFarFieldBox, solver);
        SetEditNumber(f, kFenceOffsetBox, "%.2f", dFenceOffset * FeetToShown());
        ExpectMapNumbers(f, 0, 5);
        OfferSafetyCriteria(f, pDocument, kSafetyButton, kLimitsText);
        f.ExpectNumber(kFenceOffsetBox, "Fence offset");
        for (const CheckField& check : kChecks)
            SetChecked(f, check.button, vParameters[TailIndex(check.tail)] != 0);
        SetChecked(f, kFenceRingCheck, iFenceRing != 0);
        for (int k = 0; k < 5; ++k)
            SetChecked(f, kFirstQuantityOption + k, iQuantityFilter == k);
        for (int k = 0; k < 2; ++k) {
            SetChecked(f, kFirstScaleOption + k, iEqpotScale == k);
            SetChecked(f, kFirstTouchOption + k, iTouchOption == k);
        }
        ShowTouchReferences(f, kReferenceList, pDocument ? pDocument->Solution().get() : nullptr, model,
                            common::TruncatedWholeNumber(vParameters[referenceParameter]));
        for (int k = 0; k < 5; ++k)
            OnClick(f, kFirstQuantityOption + k, [](CxDialog* dialog, void*) { ShowGroups(*dialog); });
        OnClick(f, kOwnRangeCheck, [](CxDialog* dialog, void*) { ShowGroups(*dialog); });
        OnClick(f, kColoursButton, [this](CxDialog*, void*) { ShowColorsForm(); });
        OnClick(f, kFenceButton, [this](CxDialog* dialog, void*) {
            if (!dialog->AcceptValues())
                return;
            dFenceOffset = EditNumber(*dialog, kFenceOffsetBox) / FeetToShown();
            iFenceRing = ButtonChecked(*dialog, kFenceRingCheck);
            if (BuildFromFences(dFenceOffset * 0.3048, iFenceRing != 0) && pDocument)
                pDocument->UpdateAllCaseViews();
        });
    };
    form.shown = ShowGroups;
    form.checkedBoxes = [&](CxDialog&) {
        fields = Fields(TailIndex(0));
        return std::span<const ParameterField>(fields);
    };
    form.closing = [&](CxDialog& f) -> std::string {
        p = vParameters;
        ApplyFields(f, p, fields);
        for (const CheckField& check : kChecks)
            p[TailIndex(check.tail)] = ButtonChecked(f, check.button);
        p[TailIndex(T::kQuantity)] = ChosenOption(f, kFirstQuantityOption, 5, iQuantityFilter);
        p[TailIndex(T::kScale)] = ChosenOption(f, kFirstScaleOption, 2, iEqpotScale);
        p[TailIndex(T::kTouchOption)] = ChosenOption(f, kFirstTouchOption, 2, iTouchOption);
        if (CxListBox* list = f.ListBox(kReferenceList); list && list->GetCurSel() >= 0)
            p[referenceParameter] = list->GetCurSel();
        changed = false;
        for (std::size_t k :
             {std::size_t{P::kStepDistance}, std::size_t{P::kGroup}, std::size_t{P::kTerminal},
              std::size_t{P::kResolution}, TailIndex(T::kElevation), TailIndex(T::kTouchOption),
              TailIndex(T::kStepInPolygon)})
            changed = changed || std::fabs(p[k] - vParameters[k]) > 0.01;
        return changed && g_PlotUpdateCount.load() != 0 ? kChangeRefusedWhilePlotsUpdate : "";
    };
    form.apply = [&](CxDialog& f) {
        TakeFarFieldDistance(f, kFarFieldBox, solver);
        dFenceOffset = EditNumber(f, kFenceOffsetBox) / FeetToShown();
        iFenceRing = ButtonChecked(f, kFenceRingCheck);
        TakeMapSettings(std::move(p), changed);
        return true;
    };
    return RunPropertiesForm(*this, form);
}

int GRD_GE24::ShowColorsForm() {
    using namespace elementform;
    auto form = Load("GRD_PolyFr_Colors.DFE", this, sName);
    if (!form)
        return 0;
    auto showRange = [](CxDialog& f, double low, double high) {
        SetEditNumber(f, kHighBox, "%.1f", high);
        SetEditNumber(f, kLowBox, "%.1f", low);
    };
    showRange(*form, dRangeLow, dRangeHigh);
    // The range the surfaces are shown in, which the plot update shares among the frames.
    const PlotGridSlot::Shown shown = m_grid->GetShown();
    const bool current = shown.grid && IsCurrentMap(*shown.grid);
    SetTextBox(*form, kMaximumText, current ? common::CFormat("%.1f V", shown.vmax) : "N/A");
    SetTextBox(*form, kMinimumText, current ? common::CFormat("%.1f V", shown.vmin) : "N/A");
    // Each limit button spans the upper half below the limit the model's settings give.
    for (auto [quantity, limit] :
         {std::pair{1, &dEarthLimit}, std::pair{2, &dTouchLimit}, std::pair{3, &dStepLimit}})
        if (const double volts =
                pDocument != nullptr ? pDocument->GetPermissibleVoltage(quantity).volts : 0.0;
            volts > 0.0)
            *limit = volts;
    const struct {
        int button;
        const double* limit;
    } limits[] = {{kTouchLimitButton, &dTouchLimit},
                  {kStepLimitButton, &dStepLimit},
                  {kEarthLimitButton, &dEarthLimit}};
    for (const auto& l : limits) {
        const double* limit = l.limit;
        OnClick(*form, l.button,
                [showRange, limit](CxDialog* f, void*) { showRange(*f, *limit / 2, *limit); });
    }
    form->ExpectNumber(kHighBox, "Colour range high");
    form->ExpectNumber(kLowBox, "Colour range low");
    if (form->DoModal() != 1)
        return 0;
    dRangeHigh = EditNumber(*form, kHighBox);
    dRangeLow = EditNumber(*form, kLowBox);
    GeometryToParameters();
    ParametersToGeometry();
    return 1;
}
