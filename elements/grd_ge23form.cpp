// The properties form of the 3-phase bus: ends, height, spacing, phase labels, names, conductor
// and layer.

#include <cmath>

#include "common/cformat.h"
#include "common/wholenumbers.h"
#include "elements/elementform.h"
#include "elements/formbinding.h"
#include "elements/grd_ge23.h"
#include "elements/propertiesformrunner.h"
#include "forms/cxdialog.h"

namespace {

// Items of the form.
constexpr int kUnitText = 0;
constexpr int kFirstCoordinateBox = 1;  // x, y of A, x, y of B, height, spacing follow
constexpr int kFirstLabelBox = 7;
constexpr elementform::CommonItems kCommonItems{
    .nameBox = 0, .groupBox = 10, .typeButton = 2, .sizeButton = 3, .layerButton = 4};
using elementform::ShownUnit;
using P = GRD_GE23::Param;
// Together the rows fill boxes 1 to 6: two for each end, then height and separation. The label
// boxes start at 7, so a further row has to move them.
const elementform::ParameterField kFields[] = {
    {kFirstCoordinateBox, P::kAX, ShownUnit::Length, "%.3f", 2, "End A"},
    {kFirstCoordinateBox + 2, P::kBX, ShownUnit::Length, "%.3f", 2, "End B"},
    {kFirstCoordinateBox + 4, P::kHeight, ShownUnit::Length, "%.3f", 1, "Height"},
    {kFirstCoordinateBox + 5, P::kSpacing, ShownUnit::Length, "%.3f", 1, "Separation"},
};

}  // namespace

int GRD_GE23::Properties() {
    using namespace elementform;
    // The hooks index this vector afresh each time, so prepare may resize it without leaving them
    // a stale reference.
    auto& p = vParameters;
    PropertiesForm form{.file = "GRD_GE23.DFE", .fields = kFields, .common = kCommonItems};
    form.prepare = [this] { GeometryToParameters(); };
    form.show = [&p](CxDialog& f) {
        SetTextBox(f, kUnitText, common::CFormat("%s)", LengthUnitWord()));
        for (std::size_t i = 0; i < 3; ++i) {
            // The parameter holds a character code: 65 shows as A, while 0 or a code outside 1 to
            // 255 shows an empty box.
            const int code = common::TruncatedWholeNumber(p[Param::kLabels + i]);
            SetEditText(f, kFirstLabelBox + static_cast<int>(i),
                        code > 0 && code < 256 ? std::string(1, static_cast<char>(code)) : std::string());
        }
    };
    form.apply = TakeConductorGeometry(*this, [&p](CxDialog& f) {
        for (std::size_t i = 0; i < 3; ++i) {
            const std::string label = EditText(f, kFirstLabelBox + static_cast<int>(i));
            // Only the first character is kept, and an empty box stores 0. The cast keeps codes
            // above 127 positive: where char is signed, 201 would otherwise be stored as -55 and
            // show as blank.
            p[Param::kLabels + i] = label.empty() ? 0 : static_cast<unsigned char>(label[0]);
        }
    });
    // Reads the parameters and not the boxes, so it is meaningful only after the form's values
    // have been taken in. The negated comparisons also refuse a value that is not a number.
    form.check = [&p]() -> std::string {
        if (!(p[Param::kHeight] > 0.0))
            return "ERROR: Height must be positive.";
        if (!(p[Param::kSpacing] > 0.0))
            return "ERROR: Separation must be positive.";
        // The phases take their direction from A to B.
        if (p[Param::kAX] == p[Param::kBX] && p[Param::kAY] == p[Param::kBY])
            return "ERROR: The two ends of the bus must differ.";
        return {};
    };
    return RunPropertiesForm(*this, form);
}
