// The properties form of the re-bar concrete block: centre and sizes in the user's units, the
// carried seventh value (shown only), the group and the layer.

#include "common/pathnames.h"
#include "common/programsettings.h"
#include "elements/elementform.h"
#include "elements/formbinding.h"
#include "elements/grd_ge08.h"
#include "forms/cxdialog.h"
#include "forms/cxeditbox.h"

namespace {

// Items of the form.
constexpr int kNameBox = 0;
constexpr int kSeventhBox = 7;
constexpr int kGroupBox = 8;
constexpr int kCentreText = 0;
constexpr int kSizeText = 1;
constexpr int kLayerButton = 2;

using elementform::ShownUnit;
using P = GRD_GE08::Param;
const elementform::ParameterField kFields[] = {
    {1, P::kX, ShownUnit::Length, "%.3f", 3, "Center coordinates"},
    {4, P::kSizeX, ShownUnit::Length, "%.3f", 3, "Dimensions"},
};

}  // namespace

int GRD_GE08::Properties() {
    using namespace elementform;
    PropertiesRun run(*this);
    for (;;) {
        GeometryToParameters();
        auto form = Load("GRD_GE08.DFE", this, sName);
        if (!form)
            return 0;
        const std::string unit = g_EnglishUnits ? "(feet)" : "(meters)";
        SetTextBox(*form, kCentreText, "Center Coordinates " + unit);
        SetTextBox(*form, kSizeText, "Dimensions " + unit);
        SetEditText(*form, kNameBox, sName);
        SetEditText(*form, kGroupBox, sGroup);
        ShowFields(*form, vParameters, kFields);
        SetEditNumber(*form, kSeventhBox, "%.2f", dBlockParameter7);
        if (CxEditBox* box = form->EditBox(kSeventhBox))
            box->Enable(0);
        SetButtonLabel(*form, kLayerButton, GetLayerTitle());
        OnClick(*form, kLayerButton,
                [this](CxDialog* dialog, void*) { PickLayer(*dialog, *this, kLayerButton); });
        run.ShowEntered(*form);
        if (form->DoModal() != 1)
            return run.Cancelled();
        if (!run.EnteredNumbers(*form, kFields))
            continue;
        sName = EditText(*form, kNameBox);
        std::string group = EditText(*form, kGroupBox);
        sGroup = BlanksToDashes(group);
        ApplyFields(*form, vParameters, kFields);
        ParametersToGeometry();
        const auto& p = vParameters;
        if (p[P::kZ] >= 0)
            Refuse("ERROR: Z-coordinate of center must be negative.");
        else if (p[P::kSizeX] <= 0 || p[P::kSizeY] <= 0 || p[P::kSizeZ] <= 0)
            Refuse("ERROR: Width and Length and Height must be positive.");
        else
            return 1;
    }
}
