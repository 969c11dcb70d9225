// The properties form of the re-bar concrete block: centre and sizes in the user's units, the
// carried seventh value (shown only), the group and the layer.

#include "common/programsettings.h"
#include "elements/elementform.h"
#include "elements/formbinding.h"
#include "elements/grd_ge08.h"
#include "elements/propertiesformrunner.h"
#include "forms/cxdialog.h"
#include "forms/cxeditbox.h"

namespace {

// Items of the form.
using elementform::kNoItem;
// The indexes count per kind of control, which is why nameBox and the text kCentreText can both be
// 0. Box 7 is kSeventhBox, so the group takes box 8.
constexpr elementform::CommonItems kCommonItems{
    .nameBox = 0, .groupBox = 8, .typeButton = kNoItem, .sizeButton = kNoItem, .layerButton = 2};
constexpr int kSeventhBox = 7;
constexpr int kCentreText = 0;
constexpr int kSizeText = 1;

using elementform::ShownUnit;
using P = GRD_GE08::Param;
// Each row ties a run of consecutive boxes to consecutive parameters: boxes 1 to 3 hold kX to kZ,
// boxes 4 to 6 hold kSizeX to kSizeZ. Reordering Param or the boxes breaks this pairing.
const elementform::ParameterField kFields[] = {
    {1, P::kX, ShownUnit::Length, "%.3f", 3, "Center coordinates"},
    {4, P::kSizeX, ShownUnit::Length, "%.3f", 3, "Dimensions"},
};

}  // namespace

int GRD_GE08::Properties() {
    using namespace elementform;
    PropertiesForm form{.file = "GRD_GE08.DFE", .fields = kFields, .common = kCommonItems};
    form.prepare = [this] { GeometryToParameters(); };
    form.show = [this](CxDialog& f) {
        const std::string unit = g_EnglishUnits ? "(feet)" : "(meters)";
        SetTextBox(f, kCentreText, "Center Coordinates " + unit);
        SetTextBox(f, kSizeText, "Dimensions " + unit);
        // The seventh value has no row in kFields and its box is disabled, so the form leaves
        // dBlockParameter7 as it was.
        SetEditNumber(f, kSeventhBox, "%.2f", dBlockParameter7);
        if (CxEditBox* box = f.EditBox(kSeventhBox))
            box->Enable(0);
    };
    form.apply = [this](CxDialog&) {
        ParametersToGeometry();
        return true;
    };
    // An empty string means no objection. Only the centre's depth is tested: a centre at -1 with
    // height 4 passes although its top is at +1, and cutting at the ground is left to Check().
    form.check = [this]() -> std::string {
        const auto& p = vParameters;
        if (p[P::kZ] >= 0)
            return "ERROR: Z-coordinate of center must be negative.";
        if (p[P::kSizeX] <= 0 || p[P::kSizeY] <= 0 || p[P::kSizeZ] <= 0)
            return "ERROR: Width and Length and Height must be positive.";
        return {};
    };
    return RunPropertiesForm(*this, form);
}
