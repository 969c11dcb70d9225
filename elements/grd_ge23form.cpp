// The properties form of the 3-phase bus: ends, height, spacing, phase labels, names, conductor
// and layer.

#include <cmath>

#include "common/cformat.h"
#include "common/wholenumbers.h"
#include "elements/elementform.h"
#include "elements/formbinding.h"
#include "elements/grd_ge23.h"
#include "forms/cxdialog.h"

namespace {

// Items of the form.
constexpr int kUnitText = 0;
constexpr int kNameBox = 0;
constexpr int kFirstCoordinateBox = 1;  // x, y of A, x, y of B, height, spacing follow
constexpr int kFirstLabelBox = 7;
constexpr int kGroupBox = 10;
constexpr int kTypeButton = 2;
constexpr int kSizeButton = 3;
constexpr int kLayerButton = 4;
const elementform::CommonItems kCommonItems{kNameBox, kGroupBox, kTypeButton, kSizeButton, kLayerButton};
using elementform::ShownUnit;
using P = GRD_GE23::Param;
const elementform::ParameterField kFields[] = {
    {kFirstCoordinateBox, P::kAX, ShownUnit::Length, "%.3f", 2, "End A"},
    {kFirstCoordinateBox + 2, P::kBX, ShownUnit::Length, "%.3f", 2, "End B"},
    {kFirstCoordinateBox + 4, P::kHeight, ShownUnit::Length, "%.3f", 1, "Height"},
    {kFirstCoordinateBox + 5, P::kSpacing, ShownUnit::Length, "%.3f", 1, "Separation"},
};

}  // namespace

int GRD_GE23::ApplyForm(CxDialog& form) {
    using namespace elementform;
    ApplyCommonItems(form, *this, kCommonItems);
    auto& p = vParameters;
    p.resize(Param::kCount, 0.0);
    ApplyFields(form, p, kFields);
    for (std::size_t i = 0; i < 3; ++i) {
        const std::string label = EditText(form, kFirstLabelBox + static_cast<int>(i));
        p[Param::kLabels + i] = label.empty() ? 0 : static_cast<unsigned char>(label[0]);
    }
    nParameters = static_cast<int>(p.size());
    ParametersToGeometry();
    UpdateConductorRadius();
    if (!(p[Param::kHeight] > 0.0)) {
        Refuse("ERROR: Height must be positive.");
        return 0;
    }
    if (!(p[Param::kSpacing] > 0.0)) {
        Refuse("ERROR: Separation must be positive.");
        return 0;
    }
    if (p[Param::kAX] == p[Param::kBX] && p[Param::kAY] == p[Param::kBY]) {
        // The phases take their direction from A to B.
        Refuse("ERROR: The two ends of the bus must differ.");
        return 0;
    }
    return 1;
}

int GRD_GE23::Properties() {
    using namespace elementform;
    // Cancel, also after a refused value, gives the element back as it was.
    PropertiesRun run(*this);
    for (;;) {
        GeometryToParameters();
        auto form = Load("GRD_GE23.DFE", this, sName);
        if (!form)
            return 0;
        SetTextBox(*form, kUnitText, common::CFormat("%s)", LengthUnitWord()));
        ShowCommonItems(*form, *this, kCommonItems);
        const auto& p = vParameters;
        ShowFields(*form, p, kFields);
        for (std::size_t i = 0; i < 3; ++i) {
            const int code = common::TruncatedWholeNumber(p[Param::kLabels + i]);
            SetEditText(*form, kFirstLabelBox + static_cast<int>(i),
                        code > 0 && code < 256 ? std::string(1, static_cast<char>(code)) : std::string());
        }
        run.ShowEntered(*form);
        if (form->DoModal() != 1)
            return run.Cancelled();
        if (!run.EnteredNumbers(*form, kFields))
            continue;
        if (ApplyForm(*form))
            return 1;
    }
}
