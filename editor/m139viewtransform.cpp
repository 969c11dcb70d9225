// The 2-D transformations form of the editor view: scale, rotate, translate (each optionally as a
// row of copies), mirror, align to the grid and square up the selected elements. Every button acts
// at once on the editable elements of the selection and records its undo step; the form stays
// open until it is closed or the view goes.

#include <algorithm>
#include <limits>
#include <memory>
#include <utility>
#include <vector>

#include "common/angleunits.h"
#include "common/appglobals.h"
#include "common/cformat.h"
#include "common/lengthunits.h"
#include "common/messagebox.h"
#include "common/programsettings.h"
#include "common/wholenumbers.h"
#include "editor/m139view.h"
#include "editor/transformsettings.h"
#include "editor/viewfit.h"
#include "elements/electrode.h"
#include "forms/cxbutton.h"
#include "forms/cxdialog.h"
#include "forms/cxeditbox.h"
#include "forms/cxtextbox.h"
#include "forms/typednumber.h"
#include "geometry/point3d.h"
#include "ground/groundcommit.h"
#include "ground/installform.h"
#include "ground/m139data.h"

namespace {

constexpr char kFormFile[] = "Devices/M139/SCALING_PARAMS.DFE";
constexpr char kNothingSelected[] = "No Elements Have Been Selected...";

// Edit boxes by position.
enum Edit { kCentreX = 0, kCentreY = 1, kScaleFactor = 2, kAngle = 3, kDx = 4, kDy = 5, kCopies = 6 };
// Buttons by position.
enum Button {
    kCentreButton = 1,
    kScaleButton = 2,
    kAlignButton = 3,
    kRotateButton = 4,
    kMirrorXButton = 5,
    kMirrorYButton = 6,
    kOrthogonalizeButton = 7,
    kTranslateButton = 8,
    kScaleXCheck = 9,
    kScaleYCheck = 10,
    kScaleZCheck = 11,
    kShortLinesButton = 12,
};

M139View& ViewOf(void* owner) {
    return *static_cast<M139View*>(owner);
}

/// The typed number of an edit box; `kept` for a text that is none.
double ReadNumber(const CxDialog& form, int edit, double kept = 0.0) {
    return forms::EditNumber(form, edit, kept);
}

void WriteNumber(const CxDialog& form, int edit, const std::string& text) {
    if (CxEditBox* box = form.EditBox(edit))
        box->SetText(text);
}

/// A length of the form in model units: the number times the form's input unit.
double ReadLength(const CxDialog& form, int edit) {
    return ReadNumber(form, edit) * g_TransformSettings.dInputFactor;
}

bool Checked(const CxDialog& form, int button) {
    const CxButton* box = form.Button(button);
    return box != nullptr && box->GetCheck() != 0;
}

}  // namespace

void M139View::OnScaleRotate() {
    if (m_transformForm != nullptr)
        return;
    std::unique_ptr<CxDialog> form = LoadInstallationForm(kFormFile, this);
    if (!form)
        return;
    form->m_formName = "2-D Transformations";
    form->m_caption = "2D Transformations";
    TransformSettings& s = g_TransformSettings;
    const bool feet = g_EnglishUnits == 1;
    s.dInputFactor = feet ? kMetresPerFoot : 1.0;
    s.dOutputFactor = feet ? kFeetPerMetre : 1.0;
    if (CxTextBox* units = form->TextBox(0))
        units->SetTextAndRedraw(feet ? "(feet)" : "(meters)");

    const auto on = [&form](int button, void (*run)(M139View&)) {
        if (CxButton* b = form->Button(button))
            b->m_onClick = [run](CxDialog*, void* owner) { run(ViewOf(owner)); };
    };
    on(kCentreButton, [](M139View& v) { v.SelectionCentreToForm(false); });
    on(kScaleButton, [](M139View& v) { v.ScaleSelection(); });
    on(kAlignButton, [](M139View& v) { v.AlignSelectionToGrid(); });
    on(kRotateButton, [](M139View& v) { v.RotateSelection(); });
    on(kMirrorXButton, [](M139View& v) { v.ReflectSelection(1); });
    on(kMirrorYButton, [](M139View& v) { v.ReflectSelection(2); });
    on(kOrthogonalizeButton, [](M139View& v) { v.OrthogonalizeSelection(); });
    on(kTranslateButton, [](M139View& v) { v.TranslateSelection(); });
    on(kShortLinesButton, [](M139View& v) { v.ConvertShortLines(); });
    for (int check : {kScaleXCheck, kScaleYCheck})
        if (CxButton* b = form->Button(check))
            b->SetCheck(1);

    WriteNumber(*form, kCentreX, common::CFormat("%.3f", s.dCentreX * s.dOutputFactor));
    WriteNumber(*form, kCentreY, common::CFormat("%.3f", s.dCentreY * s.dOutputFactor));
    WriteNumber(*form, kScaleFactor, common::CFormat("%.3f", s.dScale));
    WriteNumber(*form, kAngle, common::CFormat("%.3f", s.dAngle));
    WriteNumber(*form, kDx, common::CFormat("%.3f", s.dDx * s.dOutputFactor));
    WriteNumber(*form, kDy, common::CFormat("%.3f", s.dDy * s.dOutputFactor));
    WriteNumber(*form, kCopies, common::CFormat("%d", s.iCopies));
    form->ExpectNumber(kCentreX, "Centre x");
    form->ExpectNumber(kCentreY, "Centre y");
    form->ExpectNumber(kScaleFactor, "Scale factor");
    form->ExpectNumber(kAngle, "Angle");
    form->ExpectNumber(kDx, "Dx");
    form->ExpectNumber(kDy, "Dy");
    form->ExpectNumber(kCopies, "Number of copies");

    form->m_onDialog = [](CxDialog* f, void* owner, int) { ViewOf(owner).OnTransformFormClose(*f); };
    m_transformForm = form.get();
    SelectionCentreToForm(true);
    // The form owns itself from here; its closing callback makes the view forget it.
    form.release()->ShowModeless();
}

void M139View::OnTransformFormClose(CxDialog& form) {
    TransformSettings& s = g_TransformSettings;
    // Closing keeps the settings the form holds; a text that is no number keeps the one it had.
    s.dCentreX = ReadNumber(form, kCentreX, s.dCentreX * s.dOutputFactor) * s.dInputFactor;
    s.dCentreY = ReadNumber(form, kCentreY, s.dCentreY * s.dOutputFactor) * s.dInputFactor;
    s.dScale = ReadNumber(form, kScaleFactor, s.dScale);
    s.dAngle = ReadNumber(form, kAngle, s.dAngle);
    s.dDx = ReadNumber(form, kDx, s.dDx * s.dOutputFactor) * s.dInputFactor;
    s.dDy = ReadNumber(form, kDy, s.dDy * s.dOutputFactor) * s.dInputFactor;
    s.iCopies = common::ClampedWholeNumber(ReadNumber(form, kCopies, s.iCopies), 0, kMaxTransformCopies);
    if (m_transformForm == &form)
        m_transformForm = nullptr;
}

std::vector<Electrode*> M139View::EditableSelection() {
    std::vector<Electrode*> editable;
    if (m_model == nullptr)
        return editable;
    for (Electrode* element : m_model->vSelection)
        if (element->IsEditable(m_state, m_screen.iProjection, 0))
            editable.push_back(element);
    return editable;
}

bool M139View::RefuseEmptySelection(bool quiet) {
    if (m_model != nullptr && !m_model->vSelection.empty())
        return false;
    if (!quiet)
        KyrMessageBox(kNothingSelected);
    return true;
}

void M139View::SelectionCentreToForm(bool quiet) {
    if (m_transformForm == nullptr || RefuseEmptySelection(quiet))
        return;
    const std::vector<Electrode*> editable = EditableSelection();
    if (editable.empty())
        return;
    double cx = 0.0, cy = 0.0;
    editor::GetPlanCentre(editable, cx, cy);
    const double factor = g_TransformSettings.dOutputFactor;
    WriteNumber(*m_transformForm, kCentreX, common::CFormat("%.3f", cx * factor));
    WriteNumber(*m_transformForm, kCentreY, common::CFormat("%.3f", cy * factor));
}

void M139View::TransformEditableSelection(const std::string& text,
                                          const std::function<void(Electrode&)>& operation) {
    if (m_transformForm == nullptr || !m_transformForm->AcceptValues() || RefuseEmptySelection(false) ||
        RefuseWhileBusy())
        return;
    GroundCommit commit(*m_model);
    for (Electrode* element : EditableSelection()) {
        commit.Modify(*element);
        operation(*element);
    }
    PushEdit(commit, text);
    m_window.UpdateNow();
}

void M139View::TransformWithCopies(const std::string& text,
                                   const std::function<void(Electrode&)>& operation) {
    if (m_transformForm == nullptr || !m_transformForm->AcceptValues() || RefuseEmptySelection(false) ||
        RefuseWhileBusy())
        return;
    const int copies = common::TruncatedWholeNumber(ReadNumber(*m_transformForm, kCopies));
    // A count a user cannot have meant is refused before anything is made.
    if (copies < 0 || copies > kMaxTransformCopies) {
        KyrMessageBox(common::CFormat("The number of copies must lie between 0 and %d", kMaxTransformCopies));
        return;
    }
    g_TransformSettings.iCopies = copies;
    if (copies == 0) {
        TransformEditableSelection(text, operation);
        return;
    }
    for (int k = 0; k < copies; ++k) {
        // Each set of copies is made from the previous set and transformed once more, so copy k
        // lies k steps away from the original; each set is its own undo step.
        GroundCommit commit(*m_model);
        for (Electrode*& slot : m_model->vSelection) {
            if (!slot->IsEditable(m_state, m_screen.iProjection, 0))
                continue;
            std::unique_ptr<Electrode> copy = slot->Clone();
            if (copy == nullptr)
                continue;
            slot->SetSelected(0);
            copy->UpdateConductorRadius();
            copy->SetSelected(1);
            operation(*copy);
            slot = copy.get();
            commit.Add(std::move(copy));
        }
        PushEdit(commit, text);
    }
    m_window.UpdateNow();
}

void M139View::ScaleSelection() {
    if (m_transformForm == nullptr)
        return;
    const CxDialog& form = *m_transformForm;
    const double cx = ReadLength(form, kCentreX), cy = ReadLength(form, kCentreY);
    const double s = ReadNumber(form, kScaleFactor);
    const double fx = Checked(form, kScaleXCheck) ? s : 1.0;
    const double fy = Checked(form, kScaleYCheck) ? s : 1.0;
    const double fz = Checked(form, kScaleZCheck) ? s : 1.0;
    TransformWithCopies("Scale", [=](Electrode& e) { e.Scale(cx, cy, 0.0, fx, fy, fz); });
}

void M139View::RotateSelection() {
    if (m_transformForm == nullptr)
        return;
    const CxDialog& form = *m_transformForm;
    const double cx = ReadLength(form, kCentreX), cy = ReadLength(form, kCentreY);
    const double angle = ReadNumber(form, kAngle) * kRadiansPerDegree;
    TransformWithCopies("Rotate", [=](Electrode& e) { e.Rotate(cx, cy, 0.0, angle); });
}

void M139View::TranslateSelection() {
    if (m_transformForm == nullptr)
        return;
    const CxDialog& form = *m_transformForm;
    const double dx = ReadLength(form, kDx), dy = ReadLength(form, kDy);
    const EditorViewState& state = m_state;
    TransformWithCopies("Translate", [dx, dy, &state](Electrode& e) {
        // The whole element is grabbed at the origin and dragged by the offset.
        ElementEditState edit;
        edit.iDragMode = 0;
        edit.iHitPart = 0;
        e.BeginDrag(edit, 0.0, 0.0, 0.0);
        e.DragTo(edit, state, dx, dy, 0.0, 0);
    });
}

void M139View::ReflectSelection(int kind) {
    if (m_transformForm == nullptr)
        return;
    const double cx = ReadLength(*m_transformForm, kCentreX), cy = ReadLength(*m_transformForm, kCentreY);
    TransformEditableSelection("Reflect", [=](Electrode& e) { e.Transform(cx, cy, 0.0, kind); });
}

void M139View::AlignSelectionToGrid() {
    TransformEditableSelection("Align to Grid", [](Electrode& e) {
        // Every point counts as moved, so the grid rounding reaches all of them.
        std::vector<Point3D> points;
        e.GetPointList(points);
        ElementEditState edit;
        edit.vMovedFlags.assign(std::max<std::size_t>(points.size(), 2), 1);
        e.EndDrag(edit, g_SnapSizeXY, g_SnapSizeXY, 0.0);
    });
}

void M139View::OrthogonalizeSelection() {
    if (m_transformForm == nullptr || RefuseEmptySelection(false) || RefuseWhileBusy())
        return;
    const std::vector<Electrode*> editable = EditableSelection();
    GroundCommit commit(*m_model);
    for (Electrode* element : m_model->vSelection)
        commit.Modify(*element);
    for (Electrode* element : editable)
        element->AlignToAxis();
    const std::vector<Electrode*> partners(m_model->vSelection);
    for (Electrode* element : editable)
        element->JoinEndsToCrossConductors(partners);
    PushEdit(commit, "Orthogonalize");
    m_window.UpdateNow();
}

void M139View::ConvertShortLines() {
    if (!g_DeveloperTree) {
        KyrMessageBox("Reserved for Development");
        return;
    }
    if (RefuseEmptySelection(false) || RefuseWhileBusy())
        return;
    // Removed lines and reshaped ones go in one step, so that one Undo brings all of them back. A
    // clone answers first whether the line goes, so only lines that stay are reshaped in place.
    GroundCommit commit(*m_model);
    for (Electrode* element : EditableSelection()) {
        std::unique_ptr<Electrode> probe = element->Clone();
        if (probe != nullptr && probe->ConvertShortLineToCircle() != 0) {
            if (FindElementIndex(element) >= 0)
                StageRemoval(commit, *element);
            continue;
        }
        commit.Modify(*element);
        element->ConvertShortLineToCircle();
    }
    ClearSelection();
    PushEdit(commit, "Convert Short Lines");
    m_window.Invalidate();
}
