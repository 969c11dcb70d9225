// The properties form of the steel post array: the post path in a table with its row editor and a
// plan preview with the posts, post diameter, burial depth, post length, spacing, the connecting
// conductor's depth and the equivalent diameter's search.

#include <cmath>
#include <string>

#include "common/cformat.h"
#include "common/lengthunits.h"
#include "common/programsettings.h"
#include "common/soundeffect.h"
#include "elements/elementform.h"
#include "elements/formbinding.h"
#include "elements/grd_ge43.h"
#include "elements/posttable.h"
#include "elements/propertiesformrunner.h"
#include "forms/cxdialog.h"
#include "forms/cxdrawbox.h"
#include "solver/m139slvr.h"

namespace {

// Items of the form.
constexpr int kUnitText = 0;
constexpr int kPreviewText = 1;
constexpr int kEquivalentText = 2;
constexpr int kDiameterUnitText = 3;
// Text items 4 to 7 stand for the four fields shown as lengths and are filled in one loop, so
// their numbers must stay consecutive.
constexpr int kFirstLengthUnitText = 4;
constexpr int kLastLengthUnitText = 7;
// Buttons are numbered apart from texts: text 5 is a length unit, while button 5 applies the form.
constexpr int kApplyButton = 5;
constexpr int kEquivalentButton = 8;
const PostTable::Items kTableItems{0, 4, 0, 0};
constexpr elementform::CommonItems kCommonItems{
    .nameBox = 0, .groupBox = 1, .typeButton = 2, .sizeButton = 3, .layerButton = 1};

using elementform::ShownUnit;
using P = GRD_GE43::Param;
// Only the diameter uses the small width unit. The vertex count has no box because it comes from
// the table, and the logarithm of the equivalent diameter is shown as plain text.
const elementform::ParameterField kFields[] = {
    {2, P::kDiameter, ShownUnit::SmallWidth, "%.3f", 1, "Post diameter"},
    {3, P::kDepth, ShownUnit::Length, "%.3f", 1, "Burial depth"},
    {4, P::kLength, ShownUnit::Length, "%.3f", 1, "Post length"},
    {5, P::kSpacing, ShownUnit::Length, "%.3f", 1, "Post spacing"},
    {6, P::kEquivalentDepth, ShownUnit::Length, "%.3f", 1, "Equivalent depth"},
};

// The logarithm is natural and of metres, so a diameter of 0.5 m reads -0.69315. With `found`
// false no logarithm is taken.
void ShowEquivalent(CxDialog& form, GRD_GE43& element, bool found) {
    elementform::SetTextBox(form, kEquivalentText,
                            found ? common::CFormat("%.5f", std::log(element.dEquivDiameter)) : "N/A");
}

}  // namespace

std::span<const elementform::ParameterField> GRD_GE43::FormFields() {
    return kFields;
}

// The parameter list is rebuilt from the element, then the boxes, then the table, and turned into
// geometry before anything is judged. The first refusal ends the checks, so one message appears at
// a time.
int GRD_GE43::ApplyFormValues(CxDialog& form, const PostTable& table) {
    using namespace elementform;
    // Parameters without a box, such as the logarithm of the equivalent diameter, keep the
    // element's present value this way.
    GeometryToParameters();
    ApplyFields(form, vParameters, kFields);
    ApplyCommonItems(form, *this, kCommonItems);
    // A depth of 2 feet gives z = -0.6096 m. This has to follow ApplyFields, which puts the new
    // depth into the list.
    const double z = -vParameters[Param::kEquivalentDepth] * kMetresPerFoot;
    const std::vector<Point3D> path = table.Metres(z);
    // Drops the old vertex pairs and keeps the seven fixed values; three points then make 7 + 3 *
    // 2 = 13 entries. Without the cut the new pairs would land behind the old ones.
    vParameters.resize(Param::kVertices);
    vParameters[Param::kVertexCount] = static_cast<double>(path.size());
    for (const Point3D& v : path)
        vParameters.insert(vParameters.end(), {v.x * kFeetPerMetre, v.y * kFeetPerMetre});
    ParametersToGeometry();
    UpdateConductorRadius();
    if (dBurialDepth <= 0.0) {
        Refuse("ERROR: Burial depth must be positive.");
        return 0;
    }
    if (dEquivDepth <= 0.0) {
        Refuse("ERROR: Equivalent depth must be positive.");
        return 0;
    }
    if (vVertices.size() < 2) {
        Refuse("ERROR: Number of end points must be at least 2.");
        return 0;
    }
    if (const std::string refusal = SpacingRefusal(); !refusal.empty()) {
        Refuse(refusal);
        return 0;
    }
    return 1;
}

void GRD_GE43::OnComputeEquivalent(CxDialog& form, const PostTable& table) {
    // Text that is not a number stops here with the element untouched, whereas a refusal by
    // ApplyFormValues comes after its values have gone in.
    if (!elementform::FieldsHoldNumbers(form, kFields) || !ApplyFormValues(form, table))
        return;
    if (!HasManyPosts()) {
        ShowEquivalent(form, *this, false);
        return;
    }
    // A cached answer would otherwise stand in for the fresh search.
    if (M139Slvr* solver = SegmentingSolver())
        solver->ClearEquivalentRadiusCache();
    const bool found = UpdateEquivalentDiameter() != 0;
    ShowEquivalent(form, *this, found);
    if (found)
        PlaySoundEffect(1);
}

int GRD_GE43::Properties() {
    using namespace elementform;
    // The table copies vVertices next, so they must match the parameters first.
    ParametersToGeometry();
    // The rows live across refusals, so that a refused form shows the path as edited.
    PostTable table(kTableItems);
    table.Load(vVertices, g_EnglishUnits ? kFeetPerMetre : 1.0);
    PropertiesForm form{.file = "GRD_GE43.DFE", .fields = kFields, .common = kCommonItems};
    form.prepare = [this] { GeometryToParameters(); };
    form.show = [this, &table](CxDialog& f) {
        const bool feet = g_EnglishUnits != 0;
        SetTextBox(f, kUnitText, feet ? "(feet)" : "(meters)");
        SetTextBox(f, kDiameterUnitText, feet ? "inches" : "mm");
        for (int i = kFirstLengthUnitText; i <= kLastLengthUnitText; ++i)
            SetTextBox(f, i, LengthUnitWord());
        // Opening the form starts no search: a long array shows the diameter it already holds.
        ShowEquivalent(f, *this, HasManyPosts() != 0);
        table.Install(f, &iDragMode);
        OnClick(f, kApplyButton, [this, &table](CxDialog* dialog, void*) {
            if (FieldsHoldNumbers(*dialog, kFields))
                ApplyFormValues(*dialog, table);
            // Repaints after a refusal too, because the refused values are already in the element.
            Repaint(*dialog);
        });
        OnClick(f, kEquivalentButton,
                [this, &table](CxDialog* dialog, void*) { OnComputeEquivalent(*dialog, table); });
        if (CxDrawBox* box = f.DrawBox(kTableItems.previewBox))
            box->m_onPaint = [&table, this](platform::Dc* dc, CxDialog* dialog, void*, int l, int t, int r,
                                            int b) {
                // The rows are in the unit shown, so the spacing must be as well: 3.048 m is
                // passed as 10 feet.
                const double shown = g_EnglishUnits ? kFeetPerMetre : 1.0;
                if (dc)
                    table.DrawPreview(*dc, l, t, r, b, dPostSpacing * shown);
                SetTextBox(*dialog, kPreviewText,
                           common::CFormat("Length: %.3f %s", table.PlanLength(), LengthUnitWord()));
            };
        table.Fill(f, iDragMode);
    };
    // The values are taken whole once more, as the Apply button takes them.
    form.apply = [this, &table](CxDialog& f) { return ApplyFormValues(f, table) != 0; };
    return RunPropertiesForm(*this, form);
}
