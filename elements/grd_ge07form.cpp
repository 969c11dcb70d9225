// The properties form of the planar electrode: the centre, the plane with its two sizes in the
// user's units, the group and the layer.

#include <array>
#include <span>

#include "elements/elementform.h"
#include "elements/formbinding.h"
#include "elements/grd_ge07.h"
#include "elements/propertiesformrunner.h"
#include "forms/cxbutton.h"
#include "forms/cxdialog.h"

namespace {

// Items of the form.
using elementform::kNoItem;
constexpr elementform::CommonItems kCommonItems{
    .nameBox = 0, .groupBox = 6, .typeButton = kNoItem, .sizeButton = kNoItem, .layerButton = 5};
constexpr int kFirstSizeBox = 4;
constexpr int kSecondSizeBox = 5;
constexpr int kFirstSizeText = 0;
constexpr int kSecondSizeText = 1;
constexpr int kCentreText = 2;
constexpr int kSizesText = 3;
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
    auto& p = vParameters;
    // The size fields of the plane chosen at OK.
    std::array<ParameterField, 2> sizes = SizeFields(2);
    std::size_t chosen = 2;
    PropertiesForm form{.file = "GRD_GE07.DFE", .fields = kCentre, .common = kCommonItems};
    form.prepare = [this] { GeometryToParameters(); };
    form.show = [&](CxDialog& f) {
        const std::string unit = std::string("(") + LengthUnitWord() + ")";
        SetTextBox(f, kCentreText, "Center Coordinates " + unit);
        SetTextBox(f, kSizesText, "Plane and Sizes " + unit);
        const int plane = p[P::kSizeX] == 0 ? 0 : p[P::kSizeY] == 0 ? 1 : 2;
        f.SetRadioSelection(std::span<const int>(kPlaneButtons), plane);
        ShowFields(f, p, SizeFields(static_cast<std::size_t>(plane)));
        f.SetButtonCallbacks(std::span<const int>(kPlaneButtons),
                             [](CxDialog* dialog, void*) { ShowSizeNames(*dialog); });
    };
    form.shown = ShowSizeNames;
    form.checkedBoxes = [&](CxDialog& f) {
        chosen = ChosenPlane(f);
        sizes = SizeFields(chosen);
        return std::span<const ParameterField>(sizes);
    };
    form.apply = [&](CxDialog& f) {
        ApplyFields(f, p, sizes);
        p[kPlaneSizes[chosen].zero] = 0;
        ParametersToGeometry();
        return true;
    };
    form.check = [&]() -> std::string {
        if (p[P::kZ] >= 0)
            return "ERROR: Z-coordinate of center must be negative.";
        if (p[sizes[0].parameter] <= 0 || p[sizes[1].parameter] <= 0)
            return "ERROR: Width and Length must be positive.";
        return {};
    };
    return RunPropertiesForm(*this, form);
}
