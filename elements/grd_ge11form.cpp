// The properties form of the polyline ground conductor: its vertex table (edited in the element
// itself), the small vertex form, a plan sketch, and the equivalent radius with the solver's two
// single-element computations.

#include <algorithm>
#include <cmath>
#include <utility>

#include "common/appdefaults.h"
#include "common/cformat.h"
#include "common/lengthunits.h"
#include "common/pathnames.h"
#include "elements/elementform.h"
#include "elements/elementhost.h"
#include "elements/formbinding.h"
#include "elements/grd_ge11.h"
#include "elements/propertiesformrunner.h"
#include "forms/cxbutton.h"
#include "forms/cxdialog.h"
#include "forms/cxdrawbox.h"
#include "forms/cxeditbox.h"
#include "forms/cxpinax.h"
#include "geometry/segmentgeometry.h"

namespace {

// Items of the form.
constexpr int kUnitText = 0;
// Items are numbered separately for each kind of control, so the same number can recur: text 1 is
// the length, edit box 1 the depth and button 1 the equivalent-radius switch.
constexpr int kLengthText = 1;
constexpr int kDepthBox = 1;
constexpr int kResistanceBox = 3;
constexpr int kRadiusBox = 4;
constexpr int kInsertButton = 0;
constexpr int kEquivalentButton = 1;
constexpr int kConductorRadiusButton = 2;
constexpr int kDeleteButton = 5;
constexpr int kResistanceButton = 6;
constexpr int kRadiusButton = 7;
constexpr int kPreviewButton = 8;
constexpr int kVertexTable = 0;
constexpr int kSketchBox = 0;
constexpr elementform::CommonItems kCommonItems{
    .nameBox = 0, .groupBox = 2, .typeButton = 3, .sizeButton = 4, .layerButton = 9};
/// The edit boxes that must hold numbers at OK (none is bound to a parameter).
const elementform::ParameterField kNumberBoxes[] = {
    {kDepthBox, 0, elementform::ShownUnit::Plain, "%.3f", 1, "Burial depth"},
    {kResistanceBox, 0, elementform::ShownUnit::Plain, "%.5f", 1, "Element resistance"},
    {kRadiusBox, 0, elementform::ShownUnit::Plain, "%.6f", 1, "Equivalent radius logarithm"},
};

/// Metres to the shown unit.
double Shown() {
    // Multiply metres by this factor to show them and divide by it to take them back: 10 m is
    // shown as about 32.808 in feet, and dividing by the same factor returns 10.
    return g_EnglishUnits ? kFeetPerMetre : 1.0;
}

// The cast is unchecked, so the pointer handed to the callbacks must have been a GRD_GE11 pointer
// when it became void*.
GRD_GE11& Owner(void* owner) {
    return *static_cast<GRD_GE11*>(owner);
}

/// The logarithm the form shows for an equivalent radius (the stored "none" without one).
double RadiusLogarithm(double radius) {
    // A radius of 0.01 gives about -4.605. Zero, negative and infinite radii all give 1000, so the
    // box shows a number in every case.
    return radius > 0.0 && std::isfinite(radius) ? std::log(radius) : GRD_GE11::kNoEquivalentRadius;
}

// Rebuilds the table from the element's vertices, which are the real data; the table is only a
// view of them. It has to run after each change to the vertices, or the rows would no longer match
// their indices.
void RefreshVertexTable(CxDialog& form, GRD_GE11& element) {
    CxPinax* table = form.Table(kVertexTable);
    if (!table)
        return;
    const int n = static_cast<int>(element.vVertices.size());
    const char* unit = elementform::LengthUnitWord();
    table->SetSize(n, 2);
    table->m_columnHeads[0] = common::CFormat("X (%s)", unit);
    table->m_columnHeads[1] = common::CFormat("Y (%s)", unit);
    for (int i = 0; i < n; ++i) {
        const Point3D& v = element.vVertices[static_cast<std::size_t>(i)];
        table->m_rowHeads[static_cast<std::size_t>(i)] = common::CFormat("%d", i + 1);
        table->SetCell(i, 0, common::CFormat("%.3f", v.x * Shown()));
        table->SetCell(i, 1, common::CFormat("%.3f", v.y * Shown()));
    }
    // iDragMode counts vertices from 1 and table rows count from 0. A value outside 1..n selects
    // no row (-1).
    table->SelectRow(element.iDragMode > 0 && element.iDragMode <= n ? element.iDragMode - 1 : -1);
    table->Redraw(true);
}

// Returns -1 for a missing table, for no selection and for a row beyond the last vertex, so
// callers need only test for a negative row before indexing.
int SelectedVertex(CxDialog& form, const GRD_GE11& element) {
    CxPinax* table = form.Table(kVertexTable);
    const int row = table ? table->GetSelection() : -1;
    return row >= 0 && row < static_cast<int>(element.vVertices.size()) ? row : -1;
}

// Only the two computation buttons and their boxes follow the switch. The owner is not used; the
// handler reads the button itself, which lets Properties call it directly to set the first state.
void OnEquivalentSwitch(CxDialog* form, void*) {
    const int on = elementform::ButtonChecked(*form, kEquivalentButton);
    form->EnableButtons({kResistanceButton, kRadiusButton}, on);
    for (int box : {kResistanceBox, kRadiusBox})
        if (CxEditBox* item = form->EditBox(box))
            item->Enable(on);
}

void OnInsertVertex(CxDialog* form, void* owner) {
    GRD_GE11& element = Owner(owner);
    const int row = SelectedVertex(*form, element);
    if (row < 0)
        return;
    // Copied by value because inserting can reallocate the vertex vector, which would leave a
    // reference to the old element dangling.
    const Point3D copy = element.vVertices[static_cast<std::size_t>(row)];
    // The copy goes in at the selected row, so two vertices share one position until one of them
    // is edited.
    element.InsertVertexAt(static_cast<std::size_t>(row), copy);
    RefreshVertexTable(*form, element);
    elementform::Repaint(*form);
}

void OnDeleteVertex(CxDialog* form, void* owner) {
    GRD_GE11& element = Owner(owner);
    const int row = SelectedVertex(*form, element);
    // With only two vertices nothing is deleted, since a polyline needs both of them to have a
    // segment.
    if (element.vVertices.size() < 3 || row < 0)
        return;
    element.RemoveVertexAt(static_cast<std::size_t>(row));
    // Keeps the current vertex within the shorter list: with the fourth of four current, removing
    // one leaves the third current.
    element.iDragMode = std::min(element.iDragMode, static_cast<int>(element.vVertices.size()));
    RefreshVertexTable(*form, element);
    elementform::Repaint(*form);
}

void OnConductorRadiusButton(CxDialog* form, void* owner) {
    GRD_GE11& element = Owner(owner);
    double resistance = 0.0;
    double diameter = 0.0;
    double permeability = 0.0;
    // A failed lookup leaves both the radius and its box as they were.
    if (!element.GetConductorParameters(resistance, diameter, permeability))
        return;
    element.dEquivalentRadius = diameter;
    // The box has to be updated along with the field, because ApplyForm reads the radius back from
    // the box and would otherwise overwrite the new value.
    elementform::SetEditNumber(*form, kRadiusBox, "%.6f", RadiusLogarithm(diameter));
}

void OnResistanceButton(CxDialog* form, void* owner) {
    GRD_GE11& element = Owner(owner);
    // The solver works on the element, not on the form, so the form's values are taken first. If
    // they are refused, ApplyForm has already shown its message and nothing is computed.
    if (!element.ApplyForm(*form))
        return;
    if (element.pDocument &&
        element.pDocument->ComputeSingleElementResistance(element, element.dElementResistance))
        elementform::SetEditNumber(*form, kResistanceBox, "%.5f", element.dElementResistance);
    else
        elementform::Refuse("Resistance Computation Failed");
}

void OnEquivalentRadiusButton(CxDialog* form, void* owner) {
    GRD_GE11& element = Owner(owner);
    if (!element.ApplyForm(*form))
        return;
    // The result is shown as a logarithm, the form in which ApplyForm will read it back at OK.
    if (element.pDocument && element.pDocument->ComputeEquivalentRadius(element, element.dEquivalentRadius))
        elementform::SetEditNumber(*form, kRadiusBox, "%.6f", RadiusLogarithm(element.dEquivalentRadius));
}

void OnEditVertex(CxDialog* form, void* owner, int row, int) {
    GRD_GE11& element = Owner(owner);
    if (row < 0 || row >= static_cast<int>(element.vVertices.size()))
        return;
    // Edits the vertex in the element itself. Only x and y are offered; z stays, as the whole
    // polyline shares one depth that is set from the depth box.
    Point3D& vertex = element.vVertices[static_cast<std::size_t>(row)];
    double values[] = {vertex.x * Shown(), vertex.y * Shown()};
    // If the small form is not accepted, the function leaves before the vertex or the table is
    // touched.
    if (!elementform::EditVertexValues("GRD_COORD2.DFE", row, values))
        return;
    vertex.x = values[0] / Shown();
    vertex.y = values[1] / Shown();
    RefreshVertexTable(*form, element);
    elementform::Repaint(*form);
}

void DrawPreview(platform::Dc* dc, CxDialog*, void* owner, int left, int top, int right, int bottom) {
    // Reads the vertices at each paint, so a repaint is enough to bring the sketch up to date
    // after an edit.
    if (dc && owner)
        elementform::DrawPlanSketch(*dc, Owner(owner).vVertices, left, top, right, bottom);
}

}  // namespace

// Moves the form's values into the element and from there into the parameters. The OK step and
// both computation buttons use it, so they work on the same values. The vertices are not read from
// the table, since table edits already went into the element.
int GRD_GE11::ApplyForm(CxDialog& form) {
    using namespace elementform;
    ApplyCommonItems(form, *this, kCommonItems);
    bUseEquivalentRadius = ButtonChecked(form, kEquivalentButton);
    dElementResistance = EditNumber(form, kResistanceBox);
    // A box showing 1000 gives infinity here, which GeometryToParameters stores as 1000 again, so
    // "none" survives the round trip.
    dEquivalentRadius = std::exp(EditNumber(form, kRadiusBox));
    // Depth counts downward and z upward: 1.5 ft becomes -1.5 / 3.28084, about -0.457 m.
    const double z = -EditNumber(form, kDepthBox) / Shown();
    for (Point3D& vertex : vVertices)
        vertex.z = z;
    // Must follow the loop, because the stored depth is taken from the first vertex's z.
    GeometryToParameters();
    UpdateConductorRadius();
    // A positive z means that a negative depth was entered; a depth of 0, at the surface, is
    // accepted.
    if (z > 0.0) {
        Refuse("ERROR: Burial depth must be positive.");
        return 0;
    }
    if (vVertices.size() < 2) {
        Refuse("ERROR: Number of end points must be at least 2.");
        return 0;
    }
    return 1;
}

// Connects the form to the element through callbacks: prepare rebuilds the vertices from the
// parameters, show fills the items and attaches the handlers, apply takes the values and cancel
// rebuilds the vertices again. The lambdas capture this, so the element must outlive the form's
// run.
int GRD_GE11::Properties() {
    using namespace elementform;
    PropertiesForm form{.file = "GRD_GE11.DFE"};
    form.prepare = [this] { ParametersToGeometry(); };
    form.show = [this](CxDialog& f) {
        iPickSegment = -1;
        const char* unit = LengthUnitWord();
        SetTextBox(f, kUnitText, common::CFormat("(%s)", unit));
        SetTextBox(
            f, kLengthText,
            common::CFormat("Conductor Length: %.3f %s", PolylineLength(vVertices, 0) * Shown(), unit));
        ShowCommonItems(f, *this, kCommonItems);
        // An element without vertices has no z to read, so its depth is shown as 0.
        SetEditNumber(f, kDepthBox, "%.3f", vVertices.empty() ? 0.0 : -vVertices[0].z * Shown());
        SetEditNumber(f, kResistanceBox, "%.5f", dElementResistance);
        SetEditNumber(f, kRadiusBox, "%.6f", RadiusLogarithm(dEquivalentRadius));
        if (CxButton* item = f.Button(kEquivalentButton))
            item->SetCheck(bUseEquivalentRadius ? 1 : 0);
        OnClick(f, kInsertButton, OnInsertVertex);
        OnClick(f, kEquivalentButton, OnEquivalentSwitch);
        OnClick(f, kConductorRadiusButton, OnConductorRadiusButton);
        OnClick(f, kDeleteButton, OnDeleteVertex);
        OnClick(f, kResistanceButton, OnResistanceButton);
        OnClick(f, kRadiusButton, OnEquivalentRadiusButton);
        OnClick(f, kPreviewButton, [](CxDialog* dialog, void*) { Repaint(*dialog); });
        if (CxPinax* table = f.Table(kVertexTable))
            table->m_onDoubleClick = OnEditVertex;
        if (CxDrawBox* box = f.DrawBox(kSketchBox))
            box->m_onPaint = DrawPreview;
        RefreshVertexTable(f, *this);
        // Called by hand to bring the dependent items in line with the switch. It must come after
        // SetCheck above, since it reads the button's state.
        OnEquivalentSwitch(&f, this);
    };
    // The span refers to a table with static lifetime, so it stays valid after the lambda returns.
    form.checkedBoxes = [](CxDialog&) { return std::span<const ParameterField>(kNumberBoxes); };
    // The values are taken whole, as the resistance and radius buttons take them.
    form.apply = [this](CxDialog& f) { return ApplyForm(f) != 0; };
    // Vertex edits of the table are dropped with the rest.
    form.cancel = [this] {
        ParametersToGeometry();
        UpdateConductorRadius();
    };
    return RunPropertiesForm(*this, form);
}
