// The properties form of the planar electrode: the centre, the plane with its two sizes in the
// user's units, the group and the layer.

#include <array>
#include <span>

#include "common/pathnames.h"
#include "elements/elementform.h"
#include "elements/formbinding.h"
#include "elements/grd_ge07.h"
#include "forms/cxbutton.h"
#include "forms/cxdialog.h"

namespace {

// Items of the form.
constexpr int kNameBox = 0;
constexpr int kFirstSizeBox = 4;
constexpr int kSecondSizeBox = 5;
constexpr int kGroupBox = 6;
constexpr int kFirstSizeText = 0;
constexpr int kSecondSizeText = 1;
constexpr int kCentreText = 2;
constexpr int kSizesText = 3;
constexpr int kLayerButton = 5;
/// The plane buttons: the y-z plate, the x-z plate, the horizontal plate.
constexpr std::array<int, 3> kPlaneButtons = {2, 3, 4};

using elementform::ShownUnit;
using P = GRD_GE07::Param;
const elementform::ParameterField kCentre[] = {
    {1, P::kX, ShownUnit::Length, "%.3f", 3, "Center coordinates"},
};
/// The two size boxes show the sizes of the plane chosen: for each plane button the parameters
/// behind them and their names, and the size that is 0.
struct PlaneSizes {
    std::size_t first, second, zero;
    const char* firstName;
    const char* secondName;
};
constexpr PlaneSizes kPlaneSizes[] = {
    {P::kSizeY, P::kSizeZ, P::kSizeX, "Dy", "Dz"},
    {P::kSizeX, P::kSizeZ, P::kSizeY, "Dx", "Dz"},
    {P::kSizeX, P::kSizeY, P::kSizeZ, "Dx", "Dy"},
};

/// The plane button checked; the horizontal plate when none is.
std::size_t ChosenPlane(const CxDialog& form) {
    const int k = form.GetRadioSelection(std::span<const int>(kPlaneButtons));
    return k < 0 ? 2 : static_cast<std::size_t>(k);
}

/// The two size fields of the chosen plane, for showing, taking back and naming in refusals.
std::array<elementform::ParameterField, 2> SizeFields(std::size_t plane) {
    const PlaneSizes& s = kPlaneSizes[plane];
    return {{{kFirstSizeBox, s.first, ShownUnit::Length, "%.3f", 1, s.firstName},
             {kSecondSizeBox, s.second, ShownUnit::Length, "%.3f", 1, s.secondName}}};
}

void ShowSizeNames(CxDialog& form) {
    const PlaneSizes& s = kPlaneSizes[ChosenPlane(form)];
    elementform::SetTextBox(form, kFirstSizeText, s.firstName);
    elementform::SetTextBox(form, kSecondSizeText, s.secondName);
}

}  // namespace

int GRD_GE07::Properties() {
    using namespace elementform;
    PropertiesRun run(*this);
    for (;;) {
        GeometryToParameters();
        auto form = Load("GRD_GE07.DFE", this, sName);
        if (!form)
            return 0;
        auto& p = vParameters;
        const std::string unit = std::string("(") + LengthUnitWord() + ")";
        SetTextBox(*form, kCentreText, "Center Coordinates " + unit);
        SetTextBox(*form, kSizesText, "Plane and Sizes " + unit);
        SetEditText(*form, kNameBox, sName);
        SetEditText(*form, kGroupBox, sGroup);
        ShowFields(*form, p, kCentre);
        const int plane = p[P::kSizeX] == 0 ? 0 : p[P::kSizeY] == 0 ? 1 : 2;
        form->SetRadioSelection(std::span<const int>(kPlaneButtons), plane);
        ShowFields(*form, p, SizeFields(static_cast<std::size_t>(plane)));
        form->SetButtonCallbacks(std::span<const int>(kPlaneButtons),
                                 [](CxDialog* dialog, void*) { ShowSizeNames(*dialog); });
        SetButtonLabel(*form, kLayerButton, GetLayerTitle());
        OnClick(*form, kLayerButton,
                [this](CxDialog* dialog, void*) { PickLayer(*dialog, *this, kLayerButton); });
        run.ShowEntered(*form);
        ShowSizeNames(*form);
        if (form->DoModal() != 1)
            return run.Cancelled();
        const std::size_t chosen = ChosenPlane(*form);
        const auto sizes = SizeFields(chosen);
        if (!run.EnteredNumbers(*form, kCentre) || !run.EnteredNumbers(*form, sizes))
            continue;
        sName = EditText(*form, kNameBox);
        std::string group = EditText(*form, kGroupBox);
        sGroup = BlanksToDashes(group);
        ApplyFields(*form, p, kCentre);
        ApplyFields(*form, p, sizes);
        p[kPlaneSizes[chosen].zero] = 0;
        ParametersToGeometry();
        if (p[P::kZ] >= 0)
            Refuse("ERROR: Z-coordinate of center must be negative.");
        else if (p[sizes[0].parameter] <= 0 || p[sizes[1].parameter] <= 0)
            Refuse("ERROR: Width and Length must be positive.");
        else
            return 1;
    }
}
