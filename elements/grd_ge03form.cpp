// The properties form of the single ground rod.

#include <algorithm>

#include "elements/elementform.h"
#include "elements/formbinding.h"
#include "elements/grd_ge03.h"
#include "elements/propertiesformrunner.h"
#include "forms/cxdialog.h"

namespace {

// Items of the form.
constexpr elementform::CommonItems kCommonItems{
    .nameBox = 0, .groupBox = 1, .typeButton = 0, .sizeButton = 1, .layerButton = 2};
// The show step below writes the length unit's word into text items 0 to 3.
constexpr int kUnitTexts = 4;
/// The connector radio buttons, one per connector type 0 (none) to 4 (other).
constexpr int kConnectorButtons[] = {3, 4, 5, 6, 7};

using elementform::ShownUnit;
using P = GRD_GE03::Param;
const elementform::ParameterField kFields[] = {
    {2, P::kX, ShownUnit::Length, "%.3f", 1, "X of the top"},
    {3, P::kY, ShownUnit::Length, "%.3f", 1, "Y of the top"},
    {4, P::kDepth, ShownUnit::Length, "%.3f", 1, "Burial depth"},
    {5, P::kLength, ShownUnit::Length, "%.3f", 1, "Rod length"},
};

}  // namespace

int GRD_GE03::Properties() {
    using namespace elementform;
    PropertiesForm form = RodForm("GRD_GE03.DFE", kFields, kCommonItems);
    // The buttons are set from iConnectorType, while the apply step puts the choice into
    // vParameters[kConnector], so the member and the parameter must agree when the form opens.
    form.show = [this](CxDialog& f) {
        for (int i = 0; i < kUnitTexts; ++i)
            SetTextBox(f, i, LengthUnitWord());
        f.SetRadioSelection(kConnectorButtons, iConnectorType);
    };
    form.apply = TakeConductorGeometry(*this, [this](CxDialog& f) {
        // A negative selection becomes 0, the "none" type, so no negative connector type enters
        // the parameters. The button positions must keep the order of the types, since the
        // selected index itself is stored.
        vParameters[Param::kConnector] = std::max(0, f.GetRadioSelection(kConnectorButtons));
    });
    return RunPropertiesForm(*this, form);
}

std::span<const elementform::ParameterField> GRD_GE03::FormFields() {
    return kFields;
}
