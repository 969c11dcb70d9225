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
#include "elements/postpath.h"
#include "elements/posttable.h"
#include "forms/cxdialog.h"
#include "forms/cxdrawbox.h"
#include "solver/m139slvr.h"

namespace {

// Items of the form.
constexpr int kUnitText = 0;
constexpr int kPreviewText = 1;
constexpr int kEquivalentText = 2;
constexpr int kDiameterUnitText = 3;
constexpr int kFirstLengthUnitText = 4;
constexpr int kLastLengthUnitText = 7;
constexpr int kNameBox = 0;
constexpr int kGroupBox = 1;
constexpr int kLayerButton = 1;
constexpr int kTypeButton = 2;
constexpr int kSizeButton = 3;
constexpr int kApplyButton = 5;
constexpr int kEquivalentButton = 8;
const PostTable::Items kTableItems{0, 4, 0, 0};
const elementform::CommonItems kCommonItems{kNameBox, kGroupBox, kTypeButton, kSizeButton, kLayerButton};

using elementform::ShownUnit;
using P = GRD_GE43::Param;
const elementform::ParameterField kFields[] = {
    {2, P::kDiameter, ShownUnit::SmallWidth, "%.3f", 1, "Post diameter"},
    {3, P::kDepth, ShownUnit::Length, "%.3f", 1, "Burial depth"},
    {4, P::kLength, ShownUnit::Length, "%.3f", 1, "Post length"},
    {5, P::kSpacing, ShownUnit::Length, "%.3f", 1, "Post spacing"},
    {6, P::kEquivalentDepth, ShownUnit::Length, "%.3f", 1, "Equivalent depth"},
};

/// 1 when every bound box holds a number; otherwise the refusal names the first that does not.
int FieldsAreNumbers(CxDialog& form) {
    for (const elementform::ParameterField& field : kFields) {
        const std::string text = elementform::EditText(form, field.editBox);
        if (!elementform::IsNumberText(text)) {
            elementform::Refuse(
                common::CFormat("ERROR: %s must be a number (\"%s\")", field.label, text.c_str()));
            return 0;
        }
    }
    return 1;
}

void ShowEquivalent(CxDialog& form, GRD_GE43& element, bool found) {
    elementform::SetTextBox(form, kEquivalentText,
                            found ? common::CFormat("%.5f", std::log(element.dEquivDiameter)) : "N/A");
}

}  // namespace

std::span<const elementform::ParameterField> GRD_GE43::FormFields() {
    return kFields;
}

int GRD_GE43::ApplyFormValues(CxDialog& form, const PostTable& table) {
    using namespace elementform;
    GeometryToParameters();
    ApplyFields(form, vParameters, kFields);
    ApplyCommonItems(form, *this, kCommonItems);
    const double z = -vParameters[Param::kEquivalentDepth] * kMetresPerFoot;
    const std::vector<Point3D> path = table.Metres(z);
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
    if (!postpath::SpacingFits(vVertices, dPostSpacing)) {
        Refuse(dPostSpacing > 0.0 ? common::CFormat("ERROR: A span holds more than %d posts at this spacing.",
                                                    postpath::kMostPostsPerSpan)
                                  : std::string("ERROR: Post spacing must be positive."));
        return 0;
    }
    return 1;
}

void GRD_GE43::OnComputeEquivalent(CxDialog& form, const PostTable& table) {
    if (!FieldsAreNumbers(form) || !ApplyFormValues(form, table))
        return;
    if (!HasManyPosts()) {
        ShowEquivalent(form, *this, false);
        return;
    }
    if (M139Slvr* solver = SegmentingSolver())
        solver->ClearEquivalentRadiusCache();
    const bool found = UpdateEquivalentDiameter() != 0;
    ShowEquivalent(form, *this, found);
    if (found)
        PlaySoundEffect(1);
}

int GRD_GE43::Properties() {
    using namespace elementform;
    // Cancel, also after a refused value, gives the element back as it was.
    PropertiesRun run(*this);
    ParametersToGeometry();
    // The rows live across refusals, so that a refused form shows the path as edited.
    PostTable table(kTableItems);
    table.Load(vVertices, g_EnglishUnits ? kFeetPerMetre : 1.0);
    for (;;) {
        GeometryToParameters();
        auto form = Load("GRD_GE43.DFE", this, sName);
        if (!form)
            return 0;
        const bool feet = g_EnglishUnits != 0;
        SetTextBox(*form, kUnitText, feet ? "(feet)" : "(meters)");
        SetTextBox(*form, kDiameterUnitText, feet ? "inches" : "mm");
        for (int i = kFirstLengthUnitText; i <= kLastLengthUnitText; ++i)
            SetTextBox(*form, i, LengthUnitWord());
        ShowCommonItems(*form, *this, kCommonItems);
        ShowFields(*form, vParameters, kFields);
        ShowEquivalent(*form, *this, HasManyPosts() != 0);
        table.Install(*form, &iDragMode);
        OnClick(*form, kApplyButton, [this, &table](CxDialog* f, void*) {
            if (FieldsAreNumbers(*f))
                ApplyFormValues(*f, table);
            Repaint(*f);
        });
        OnClick(*form, kEquivalentButton,
                [this, &table](CxDialog* f, void*) { OnComputeEquivalent(*f, table); });
        if (CxDrawBox* box = form->DrawBox(kTableItems.previewBox))
            box->m_onPaint = [&table, this](platform::Dc* dc, CxDialog* f, void*, int l, int t, int r,
                                            int b) {
                const double shown = g_EnglishUnits ? kFeetPerMetre : 1.0;
                if (dc)
                    table.DrawPreview(*dc, l, t, r, b, dPostSpacing * shown);
                SetTextBox(*f, kPreviewText,
                           common::CFormat("Length: %.3f %s", table.PlanLength(), LengthUnitWord()));
            };
        table.Fill(*form, iDragMode);
        run.ShowEntered(*form);
        if (form->DoModal() != 1)
            return run.Cancelled();
        if (!run.EnteredNumbers(*form, kFields))
            continue;
        if (ApplyFormValues(*form, table))
            return 1;
    }
}
