// The properties form of the rectangular plot frame.

#include <cmath>
#include <string>
#include <vector>

#include "common/appglobals.h"
#include "common/wholenumbers.h"
#include "elements/elementform.h"
#include "elements/elementhost.h"
#include "elements/formbinding.h"
#include "elements/grd_ge14.h"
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
constexpr int kResolutionBox = 5;
constexpr int kFarFieldBox = 6;
constexpr int kStepDistanceBox = 11;
constexpr int kStepMethodBox = 13;
constexpr int kCoordinatesText = 0;
constexpr int kStepDistanceText = 1;
constexpr int kLimitsText = 2;
constexpr int kSafetyButton = 12;
constexpr int kLabelsCheck = 0;
constexpr int kExtraContourCheck = 1;
constexpr int kEnabledCheck = 11;
constexpr int kFirstQuantityOption = 3;  // 3 to 7: quantity filter 0 to 4
constexpr int kFirstScaleOption = 8;     // 8, 9: linear, logarithmic
constexpr int kReferenceList = 0;
constexpr int kDeveloperGroup = 1;
constexpr int kHiddenGroup = 2;

using elementform::ShownUnit;
using P = GRD_GE14::Param;
// The fifth value counts the consecutive boxes and parameters a row covers: Coordinates takes
// boxes 0 to 3, so Angle starts at box 4. Box 6 is left out here because it has its own table
// below.
const elementform::ParameterField kFields[] = {
    {0, P::kX1, ShownUnit::Length, "%.3f", 4, "Coordinates"},
    {4, P::kAngle, ShownUnit::Plain, "%.3f", 1, "Angle"},
    {kResolutionBox, P::kResolution, ShownUnit::Count, "%.0f", 1, kGridResolutionField},
    {7, P::kExtraLevel, ShownUnit::Plain, "%.3f", 1, "Extra contour level"},
    {8, P::kStored, ShownUnit::Plain, "%.0f", 1, "Stored value"},
    {9, P::kLevelCount, ShownUnit::Count, "%.0f", 1, "Number of levels"},
    {10, P::kDecades, ShownUnit::Count, "%.0f", 1, "Decades"},
    {kStepDistanceBox, P::kStepDistance, ShownUnit::Length, "%.3f", 1, kStepDistanceField},
    {12, P::kTextSize, ShownUnit::Plain, "%.3f", 1, "Text size"},
    {kStepMethodBox, P::kStepMethod, ShownUnit::Count, "%.0f", 1, "Step method"},
};
/// The far-field distance belongs to the ground model, not to the frame: checked as a number only.
const elementform::ParameterField kFarField[] = {
    {kFarFieldBox, 0, ShownUnit::Plain, "%.1f", 1, "Far field distance"},
};

}  // namespace

// The hooks share the locals below by reference, which works because the runner is called before
// this method returns. Show sets solver and referenceParameter, closing reads them and fills p and
// changed, and apply uses the results, so the hooks depend on running in that order.
int GRD_GE14::Properties() {
    using namespace elementform;
    M139Slvr* solver = nullptr;
    // Model A refers touch voltages to a ground group, the other models to a terminal.
    std::size_t referenceParameter = P::kGroup;
    // The values as OK gives them, and whether they make the map stale (only the rectangle, the
    // grid and the touch reference do).
    std::vector<double> p;
    bool changed = false;
    // Evaluated at each call, not here: solver is still null at this point and gets its value in
    // show.
    const auto farFieldShown = [&] { return solver && solver->AttachedModel(); };
    PropertiesForm form;
    form.file = "GRD_FRAME.DFE";
    form.fields = kFields;
    form.prepare = [this] { GeometryToParameters(); };
    form.show = [&](CxDialog& f) {
        // Without a document or a solver the form behaves as for model 0, and the hooks that use
        // solver later must cope with null.
        solver = pDocument ? pDocument->GetSolver() : nullptr;
        const int model = solver ? solver->GetGroundModel() : 0;
        const std::string unit = LengthUnitWord();
        SetTextBox(f, kCoordinatesText, "Coordinates in " + unit);
        SetTextBox(f, kStepDistanceText, "Step Distance in " + unit);
        const auto& v = vParameters;
        ShowFarFieldDistance(f, kFarFieldBox, solver);
        ExpectMapNumbers(f, kResolutionBox, kStepDistanceBox);
        OfferSafetyCriteria(f, pDocument, kSafetyButton, kLimitsText);
        SetChecked(f, kLabelsCheck, v[P::kLabels] != 0);
        SetChecked(f, kExtraContourCheck, v[P::kExtraContour] != 0);
        SetChecked(f, kEnabledCheck, v[P::kEnabled] != 0);
        // One option per quantity: a stored 2 checks option 5 and clears the other four. A value
        // outside 0 to 4 leaves all five clear.
        for (int k = 0; k < 5; ++k)
            SetChecked(f, kFirstQuantityOption + k, common::TruncatedWholeNumber(v[P::kQuantity]) == k);
        for (int k = 0; k < 2; ++k)
            SetChecked(f, kFirstScaleOption + k, common::TruncatedWholeNumber(v[P::kScale]) == k);
        // Kept for closing, which must write the selection back into the same parameter that the
        // list was filled from.
        referenceParameter = model == 0 ? P::kGroup : P::kTerminal;
        ShowTouchReferences(f, kReferenceList, pDocument ? pDocument->Solution().get() : nullptr, model,
                            common::TruncatedWholeNumber(v[referenceParameter]));
        // This group appears only when g_DeveloperTree is set; the next one stays hidden in either
        // case.
        f.ShowGroup(kDeveloperGroup, g_DeveloperTree ? 1 : 0);
        f.ShowGroup(kHiddenGroup, 0);
    };
    form.checkedBoxes = [&](CxDialog&) {
        return farFieldShown() ? std::span<const ParameterField>(kFarField)
                               : std::span<const ParameterField>();
    };
    form.closing = [&](CxDialog& f) -> std::string {
        // Work starts from a copy, so parameters that have no control on the form keep their
        // values and the element stays untouched if the change is refused.
        p = vParameters;
        ApplyFields(f, p, kFields);
        p[P::kLabels] = ButtonChecked(f, kLabelsCheck);
        p[P::kExtraContour] = ButtonChecked(f, kExtraContourCheck);
        p[P::kEnabled] = ButtonChecked(f, kEnabledCheck);
        p[P::kQuantity] =
            ChosenOption(f, kFirstQuantityOption, 5, common::TruncatedWholeNumber(p[P::kQuantity]));
        p[P::kScale] = ChosenOption(f, kFirstScaleOption, 2, common::TruncatedWholeNumber(p[P::kScale]));
        // With no selected line the reference parameter keeps its value.
        if (CxListBox* list = f.ListBox(kReferenceList); list && list->GetCurSel() >= 0)
            p[referenceParameter] = list->GetCurSel();
        // Reset on each run, because the loop only ever turns it on and a refused attempt would
        // otherwise mark the next one as changed.
        changed = false;
        // The parameters that decide the map must stay at or before kTerminal in the enum. A
        // coordinate going from 10 to 10.005 does not count as a change, one going to 10.02 does.
        for (std::size_t k = 0; k <= P::kTerminal; ++k)
            changed = changed || std::fabs(p[k] - vParameters[k]) > 0.01;
        // Only a change that affects the map is refused during a plot update; a new text size or
        // label switch still goes through.
        return changed && g_PlotUpdateCount.load() != 0 ? kChangeRefusedWhilePlotsUpdate : "";
    };
    form.apply = [&](CxDialog& f) {
        TakeFarFieldDistance(f, kFarFieldBox, solver);
        // The move empties p, so closing has to fill it again before another apply.
        TakeMapSettings(std::move(p), changed);
        return true;
    };
    return RunPropertiesForm(*this, form);
}

// The table has static storage, so the returned span stays valid. The far-field box is not part of
// it.
std::span<const elementform::ParameterField> GRD_GE14::FormFields() {
    return kFields;
}
