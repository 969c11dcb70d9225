// Insertion of new elements in the editor view: the insertion form, the pending element and its
// placing click, vertex-by-vertex insertion and the placing of composite elements.

#include <algorithm>
#include <array>

#include "common/cformat.h"
#include "common/elementdefaults.h"
#include "common/messagebox.h"
#include "common/programsettings.h"
#include "common/soundeffect.h"
#include "common/statustext.h"
#include "editor/editorglobals.h"
#include "editor/m139view.h"
#include "elements/electrode.h"
#include "elements/elementdirectives.h"
#include "elements/elementeditstate.h"
#include "elements/elementfactory.h"
#include "elements/elementform.h"
#include "forms/cxbutton.h"
#include "forms/cxdialog.h"
#include "forms/cxpinax.h"
#include "forms/typednumber.h"
#include "geometry/point3d.h"
#include "ground/groundcommit.h"
#include "ground/m139data.h"
#include "library/clbe.h"

namespace {

// Takes a new element from the choice of its type to its place in the ground model. ShowInsertForm
// hands the chosen type to BeginInsertElement, which leaves a checked element pending in
// m_insertElement; the next click reaches PlaceInsertElement through HandleInsertionClick and
// commits it. Composite parts wait in m_compositeParts instead and go before a pending element.
// While m_placementMode is 3, further clicks append vertices, until a right click sets it to 1.
// The revision kept in m_ownStepRevision lets the following drag and later vertices join the undo
// step already pushed.
constexpr char kInsertForm[] = "GRD_INSERT.DFE";
constexpr char kInsertCaption[] = "Insertion of Electrodes and other Elements";
constexpr char kInsertStep[] = "Insert Element";

// Items of the insertion form.
constexpr int kUnitText = 0;
// Text boxes, edit boxes and buttons are numbered separately, so 0 is both the unit text and the
// node name box.
constexpr int kNodeNameBox = 0;
constexpr int kDepthBox = 1;
constexpr int kLayerButton = 2;
constexpr int kConductorButton = 3;

/// The types whose elements carry a conductor of the data library.
constexpr std::array<int, 10> kConductorTypes = {1, 2, 6, 10, 11, 12, 19, 22, 23, 25};
/// The conductor button while the chosen type has no conductor.
constexpr std::uint32_t kPlainBackground = 0xC0C0C0;
constexpr std::uint32_t kPlainText = 0x808080;

/// The colours the conductor button was designed with.
struct ButtonColours {
    std::uint32_t back = 0;
    std::uint32_t text = 0;
};

std::string ConductorCaption() {
    return g_DefaultConductorMaterial + " - " + g_DefaultConductorSize;
}

/// A row chosen in the table: the conductor button in its own colours when the row's type carries a
/// conductor, plain otherwise; nothing without a chosen row.
void ShowConductorButtonForRow(CxDialog& form, const ButtonColours& designed) {
    const CxPinax* table = form.Table(0);
    CxButton* button = form.Button(kConductorButton);
    const int row = table != nullptr ? table->GetSelection() : -1;
    // The table can have more rows than insertRowTypes has entries, so a selected row may lie
    // beyond the vector and has to be refused before the lookup.
    if (button == nullptr || row < 0 || row >= static_cast<int>(g_EditorViews.insertRowTypes.size()))
        return;
    const int type = g_EditorViews.insertRowTypes[static_cast<std::size_t>(row)];
    const bool conductor = std::ranges::find(kConductorTypes, type) != kConductorTypes.end();
    button->m_backColour = conductor ? designed.back : kPlainBackground;
    button->m_textColour = conductor ? designed.text : kPlainText;
    elementform::Repaint(form);
}

}  // namespace

// ---- The insertion form ----

void M139View::ShowInsertForm(int category) {
    std::unique_ptr<CxDialog> form = elementform::Load(kInsertForm, this, {});
    if (!form)
        return;
    form->m_caption = kInsertCaption;
    elementform::SetTextBox(*form, kUnitText, elementform::LengthUnitWord());

    // The rows of the category first, numbered from 1; the table is as long as all active rows.
    int categoryRows = 0;
    // Entry r is the type code behind table row r. The vector is global and refilled for each
    // form, and it has to grow in step with categoryRows.
    g_EditorViews.insertRowTypes.clear();
    if (CxPinax* table = form->Table(0)) {
        table->SetSize(CountActiveElementDirectives(), 1);
        int position = 0;
        while (const ElementDirective* row = NextActiveElementDirective(position)) {
            if (row->iCategory != category)
                continue;
            // With five active directives of which two match the category, rows 0 and 1 are headed
            // 1 and 2, and rows 2 to 4 stay empty.
            table->m_rowHeads[static_cast<std::size_t>(categoryRows)] =
                common::CFormat("%d", categoryRows + 1);
            table->SetCell(categoryRows, 0, row->sDescription);
            g_EditorViews.insertRowTypes.push_back(row->iType);
            ++categoryRows;
        }
        // The colours are read before a selection can grey the button, and the callback holds its
        // own copy, so a later row with a conductor gets them back.
        ButtonColours designed;
        if (const CxButton* button = form->Button(kConductorButton))
            designed = {button->m_backColour, button->m_textColour};
        table->m_onSelect = [designed](CxDialog* f, void*) { ShowConductorButtonForRow(*f, designed); };
        table->m_onDoubleClick2 = [](CxDialog* f, void*) { f->CloseWithOK(); };
    }
    const double shown = elementform::FeetToShown();
    elementform::SetEditText(*form, kNodeNameBox, g_DefaultNodeName);
    elementform::SetEditNumber(*form, kDepthBox, "%.4f", g_DefaultBurialDepth * shown);
    form->ExpectNumber(kDepthBox, "Burial depth", forms::Above(0));
    elementform::SetButtonLabel(*form, kLayerButton,
                                m_model != nullptr ? m_model->GetLayerTitle(m_model->iCurrentLayer) : "");
    elementform::SetButtonLabel(*form, kConductorButton, ConductorCaption());
    // Both pick handlers store their choice at once, so a layer or conductor picked here stays
    // current even when the form is then cancelled. Node name and depth are stored only after the
    // form is accepted.
    elementform::OnClick(*form, kLayerButton, [this](CxDialog* f, void*) { OnInsertPickLayer(*f); });
    elementform::OnClick(*form, kConductorButton, [this](CxDialog* f, void*) { OnInsertPickConductor(*f); });

    if (form->DoModal() != 1)
        return;
    g_DefaultNodeName = elementform::EditText(*form, kNodeNameBox);
    // Divided, not multiplied by the inverse: 0.4572 m gives exactly 1.5 ft.
    g_DefaultBurialDepth = elementform::EditNumber(*form, kDepthBox) / shown;
    const CxPinax* table = form->Table(0);
    const int row = table != nullptr ? table->GetSelection() : -1;
    // The empty rows below the category's types start nothing; the defaults above are kept.
    if (row < 0 || row >= categoryRows)
        return;
    // The type is remembered before BeginInsertElement checks it, so a refused type still counts
    // as the last one chosen.
    m_lastInsertType = g_EditorViews.insertRowTypes[static_cast<std::size_t>(row)];
    BeginInsertElement(*m_lastInsertType);
}

// SelectLayer works on local copies, so when it returns false the model's current layer and the
// button label stay as they were.
void M139View::OnInsertPickLayer(CxDialog& form) {
    if (m_model == nullptr)
        return;
    int layer = m_model->iCurrentLayer;
    std::string title;
    if (!m_model->SelectLayer(layer, title))
        return;
    m_model->iCurrentLayer = layer;
    elementform::SetButtonLabel(form, kLayerButton, title);
}

// The shared g_Lbe carries the choice both ways: the defaults go in as the starting selection and
// are read back only when SelectConductor returns 1.
void M139View::OnInsertPickConductor(CxDialog& form) {
    g_Lbe.sCondType = g_DefaultConductorMaterial;
    g_Lbe.sCondSize = g_DefaultConductorSize;
    if (g_Lbe.SelectConductor(0) != 1)
        return;
    g_DefaultConductorMaterial = g_Lbe.sCondType;
    g_DefaultConductorSize = g_Lbe.sCondSize;
    elementform::SetButtonLabel(form, kConductorButton, ConductorCaption());
}

// ---- The pending element ----

void M139View::BeginInsertElement(int typeCode) {
    const ElementDirective* directive = FindElementDirective(typeCode);
    if (directive == nullptr)
        return;
    if (!directive->iActive) {
        KyrMessageBox(common::CFormat("%s Not Supported...", directive->sDescription.c_str()));
        return;
    }
    // An unknown or inactive type has returned by now and left an earlier pending element in
    // place. A refusal from here on leaves nothing pending.
    m_insertElement.reset();
    std::unique_ptr<Electrode> element = CreateElement(typeCode, m_model);
    if (!element)
        return;
    // This is the projection of the view, not the element's type code.
    const int type = m_screen.iProjection;
    if (!element->IsPlanView(type)) {
        KyrMessageBox("Cannot insert a " + element->sName + " in this view...");
        return;
    }
    if (element->IsLayerLocked()) {
        KyrMessageBox("Active Layer is Non-Editable.  Please check Layers Setup...");
        return;
    }
    if (!element->IsEditable(m_state, type, 0)) {
        KyrMessageBox("Cannot insert a " + element->sName + " in this mode...");
        return;
    }
    element->UpdateConductorRadius();
    element->dGroundLevel = 0.0;
    // The view owns the element until the placing click moves it into a commit.
    m_insertElement = std::move(element);
    m_window.SetCursor(EditorWindow::Cursor::Insert);
}

// An early return, whether the view is busy or the point has no world position, keeps the element
// pending for another click. After a placement m_insertElement is empty, so the next click is not
// taken as a second placement.
void M139View::PlaceInsertElement(int x, int y) {
    if (m_model == nullptr || !m_insertElement || RefuseWhileBusy())
        return;
    Point3D cursor{};
    if (!m_screen.ScreenToWorld(x, y, cursor))
        return;
    const Point3D point = SnapPlacementPoint(cursor);
    ClearSelection();
    Electrode& element = *m_insertElement;
    element.PlaceAt(point.x, point.y, point.z, m_screen.iProjection);
    // The drag that follows moves the handle PlaceAt made current (the second point of a
    // two-point element).
    ElementEditState edit;
    edit.iDragMode = element.iDragMode;
    element.BeginDrag(edit, point.x, point.y, point.z);
    element.SetSelected(1);
    // Taken from the element before it is handed to the commit. A value of 3 makes the following
    // clicks append vertices.
    m_placementMode = element.iShapeCode;

    GroundCommit commit(*m_model);
    Electrode* added = commit.Add(std::move(m_insertElement));
    commit.Push(kInsertStep);
    // Read after Push, so it stands for the model with this step in it; another revision later
    // means that the step is no longer the newest state.
    m_ownStepRevision = m_model->Revision();
    m_model->vSelection.assign(1, added);
    m_edits[added] = edit;
    m_insertDragging = true;
    // A click without a drag has nothing to add to the step just pushed, so the release amends it
    // only once this flag is set.
    m_insertDragMoved = false;
}

// Needs exactly one selected element, which is how PlaceInsertElement leaves the selection.
void M139View::AppendVertexAt(int x, int y) {
    if (m_model == nullptr || m_model->vSelection.size() != 1 || RefuseWhileBusy())
        return;
    Point3D cursor{};
    if (!m_screen.ScreenToWorld(x, y, cursor))
        return;
    const Point3D point = SnapPlacementPoint(cursor);
    Electrode& element = *m_model->vSelection.front();
    ElementEditState& edit = m_edits[&element];
    // Shared by both branches: the new vertex becomes the dragged handle, because AppendVertex
    // sets iDragMode and the drag is restarted at the same point.
    const auto append = [&] {
        element.AppendVertex(point.x, point.y, point.z);
        edit.iDragMode = element.iDragMode;
        element.BeginDrag(edit, point.x, point.y, point.z);
    };
    if (IsOwnNewestStep(m_ownStepRevision)) {
        // The element's own insertion step takes it back whole: the vertices join that step.
        append();
        // Set although the mouse has not moved yet: the vertex itself must reach the undo step,
        // and EndInsertionDrag amends only when this is true.
        m_insertDragMoved = true;
    } else {
        // Something else has changed the model since, so the vertex gets a step of its own. The
        // edit is opened before append runs, so that the commit knows the element as it was.
        std::unique_ptr<GroundCommit> commit = BeginSelectionEdit();
        if (!commit)
            return;
        append();
        commit->Push(kInsertStep);
        m_ownStepRevision = m_model->Revision();
        // The step just pushed already holds the vertex; only a drag that follows needs an
        // amendment.
        m_insertDragMoved = false;
    }
    m_insertDragging = true;
    RepaintAllViews();
}

void M139View::PullOutFirstSegment() {
    // A vertex-by-vertex element placed with a drag gets its first segment from the press to the
    // release, as a two-point element does: dragging its one vertex instead left a conductor of no
    // length.
    if (m_placementMode != 3 || m_model == nullptr || m_model->vSelection.size() != 1)
        return;
    Electrode& element = *m_model->vSelection.front();
    std::vector<Point3D> vertices;
    if (!element.GetPointList(vertices) || vertices.size() != 1)
        return;
    const Point3D start = vertices.front();
    // The second vertex starts on top of the first and the drag pulls it away: a press at (3, 4)
    // gives two vertices at (3, 4), of which the new one follows the cursor.
    element.AppendVertex(start.x, start.y, start.z);
    ElementEditState& edit = m_edits[&element];
    edit.iDragMode = element.iDragMode;
    element.BeginDrag(edit, start.x, start.y, start.z);
}

// ---- Composite elements ----

void M139View::BeginCompositePending(std::vector<std::unique_ptr<Electrode>> parts) {
    // Runs before the empty check, so an empty list of parts still drops the composite that was
    // pending.
    DiscardCompositePending();
    if (m_model == nullptr || parts.empty())
        return;
    ClearSelection();
    for (const auto& part : parts) {
        part->SetSelected(1);
        // The selection holds plain pointers to parts the view owns. Moving the vector below
        // leaves the parts at their addresses.
        m_model->vSelection.push_back(part.get());
    }
    m_compositeParts = std::move(parts);
}

void M139View::DiscardCompositePending() {
    if (m_compositeParts.empty())
        return;
    // The selection and the edit states refer to the parts by address, so both let go of them
    // before the parts are destroyed.
    if (m_model != nullptr)
        m_model->vSelection.clear();
    for (const auto& part : m_compositeParts)
        m_edits.erase(part.get());
    m_compositeParts.clear();
}

void M139View::BeginCompositePlacement(int x, int y) {
    if (m_model == nullptr || m_compositeParts.empty() || RefuseWhileBusy())
        return;
    Point3D point{};
    if (!m_screen.ScreenToWorld(x, y, point))
        return;
    // Grabbed at the model origin, the parts move so that the origin lies under the cursor.
    const int type = m_screen.iProjection;
    const Point3D step = GridSteps();
    TakeSnapPlane();
    for (const auto& part : m_compositeParts) {
        ElementEditState edit;
        part->iDragMode = 0;
        part->BeginDrag(edit, 0.0, 0.0, 0.0);
        // A part at (10, 0) with the cursor at (100, 50) goes to (110, 50) before any grid
        // rounding, so the parts keep their layout.
        part->DragTo(edit, m_state, point.x, point.y, point.z, 0);
        // Linked parts move rigidly, without grid rounding.
        if (part->iSelectGroup == 0)
            part->EndDrag(edit, step.x, step.y, step.z);
        part->RefreshAfterCommonEdit(type);
    }
    GroundCommit commit(*m_model);
    std::vector<Electrode*> placed;
    for (auto& part : m_compositeParts)
        placed.push_back(commit.Add(std::move(part)));
    // The loop has moved the parts out and left empty pointers behind. Without this the next click
    // would still see a composite pending and use them.
    m_compositeParts.clear();
    commit.Push(kInsertStep);
    m_model->vSelection = placed;
    m_window.Invalidate();
}

// ---- Mouse ----

bool M139View::HandleInsertionClick(int x, int y) {
    if (!m_compositeParts.empty()) {
        m_window.Capture(true);
        m_window.SetCursor(EditorWindow::Cursor::Insert);
        BeginCompositePlacement(x, y);
        return true;
    }
    if (m_insertElement) {
        std::string text;
        // The description is read first, because PlaceInsertElement gives the element away.
        m_insertElement->GetDescription(text);
        SetStatusText(text);
        PlaceInsertElement(x, y);
        m_window.Capture(true);
        m_window.SetCursor(EditorWindow::Cursor::Insert);
        return true;
    }
    if (m_placementMode == 3) {
        AppendVertexAt(x, y);
        return true;
    }
    return false;
}

bool M139View::HandleInsertionRightClick() {
    if (m_placementMode == 3) {
        m_window.Capture(true);
        m_window.SetCursor(EditorWindow::Cursor::EndVertices);
        // Leaves vertex mode, so the next left click is no longer taken as a vertex.
        m_placementMode = 1;
        PlaySoundEffect(4);
        return true;
    }
    if (!m_compositeParts.empty()) {
        DiscardCompositePending();
        return true;
    }
    return false;
}

void M139View::EndInsertionDrag() {
    const bool moved = m_insertDragging && m_insertDragMoved;
    // Both flags are cleared before the test, so a release with nothing to amend ends the drag as
    // well.
    m_insertDragging = false;
    m_insertDragMoved = false;
    if (moved && IsOwnNewestStep(m_ownStepRevision)) {
        m_model->AmendNewestStep();
        // Read again after the amendment, so that the next vertex or drag still recognises the
        // step as its own.
        m_ownStepRevision = m_model->Revision();
    }
}

// An empty undo list gives false even when the revision matches, since there is no step to amend.
// With 12 stored, a model at revision 13 gives false too.
bool M139View::IsOwnNewestStep(std::uint64_t revision) const {
    return m_model != nullptr && !m_model->vUndoList.empty() && m_model->Revision() == revision;
}
