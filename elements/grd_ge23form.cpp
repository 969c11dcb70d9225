// The properties form of the 3-phase bus: ends, height, spacing, phase labels, names, conductor
// and layer.

#include <cmath>

#include "common/cformat.h"
#include "elements/elementform.h"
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

}  // namespace

int GRD_GE23::ApplyForm(CxDialog& form) {
    using namespace elementform;
    ApplyCommonItems(form, *this, kCommonItems);
    auto& p = vParameters;
    p.resize(Param::kCount, 0.0);
    for (std::size_t i = 0; i <= Param::kSpacing; ++i)
        p[Param::kAX + i] = EditNumber(form, kFirstCoordinateBox + static_cast<int>(i)) / FeetToShown();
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
        for (std::size_t i = 0; i <= Param::kSpacing; ++i)
            SetEditNumber(*form, kFirstCoordinateBox + static_cast<int>(i), "%.3f",
                          p[Param::kAX + i] * FeetToShown());
        for (std::size_t i = 0; i < 3; ++i) {
            const int code = static_cast<int>(p[Param::kLabels + i]);
            SetEditText(*form, kFirstLabelBox + static_cast<int>(i),
                        code > 0 && code < 256 ? std::string(1, static_cast<char>(code)) : std::string());
        }
        if (form->DoModal() != 1)
            return run.Cancelled();
        if (ApplyForm(*form))
            return 1;
    }
}
