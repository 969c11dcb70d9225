// Edit Parameters of the editor view: an element's own properties form, or the common form that
// shows what the selected elements share and applies what the user fills in to all of them.

#include <memory>
#include <optional>
#include <string>

#include "editor/commonparameters.h"
#include "editor/editorglobals.h"
#include "editor/m139view.h"
#include "elements/electrode.h"
#include "elements/elementform.h"
#include "forms/cxbutton.h"
#include "forms/cxdialog.h"
#include "ground/elementedits.h"
#include "ground/groundcommit.h"
#include "ground/m139data.h"
#include "platform/api/colordialogs.h"
#include "platform/api/services.h"

namespace {

constexpr char kCommonForm[] = "GRD_COMMON.DFE";
constexpr char kStepText[] = "Edit Parameters";
using namespace editor::common_form;

}  // namespace

// An empty selection does nothing, a single element opens its own form, and two or more open the
// common form. The single case asks RefuseWhileBusy first; the common form opens unasked and
// leaves refusals to ApplyCommonParameters.
void M139View::EditParameters() {
    if (m_model == nullptr || m_model->vSelection.empty())
        return;
    if (m_model->vSelection.size() == 1) {
        if (RefuseWhileBusy())
            return;
        EditElementProperties(*m_model, *m_model->vSelection.front());
        return;
    }
    std::unique_ptr<CxDialog> form = elementform::Load(kCommonForm, this, {});
    if (!form)
        return;
    editor::ShowSharedValues(*form, m_model->vSelection, *m_model);
    elementform::OnClick(*form, kLayerButton, [this](CxDialog* f, void*) { OnCommonPickLayer(*f); });
    const auto pickConductor = [this](CxDialog* f, void*) { OnCommonPickConductor(*f); };
    elementform::OnClick(*form, kCondNameButton, pickConductor);
    elementform::OnClick(*form, kCondSizeButton, pickConductor);
    elementform::OnClick(*form, kColorButton, [this](CxDialog* f, void*) { OnCommonPickColor(*f); });
    elementform::OnClick(*form, kApplyButton, [this](CxDialog* f, void*) { ApplyCommonParameters(*f); });
    // OK and Cancel only close the form: values reach the elements through Apply.
    m_commonStepRecorded = false;
    // The flag is cleared on both sides of the modal run, so that the first Apply of each opening
    // records a step of its own instead of amending one from an earlier opening.
    form->DoModal();
    m_commonStepRecorded = false;
}

// Returns false with no element changed when the selection is empty, the values cannot be read or
// the edit is refused. Two Applies in a row give one undo step: the first takes the lower branch
// and pushes it, the second amends it.
bool M139View::ApplyCommonParameters(CxDialog& form) {
    if (m_model == nullptr || m_model->vSelection.empty())
        return false;
    const std::optional<editor::CommonValues> values = editor::ReadCommonValues(form);
    if (!values)
        return false;
    // The first Apply of the form records the step; later ones change its elements again, which
    // the step already takes back whole.
    if (m_commonStepRecorded && IsOwnNewestStep(m_ownStepRevision)) {
        if (RefuseWhileBusy())
            return false;
        for (Electrode* element : m_model->vSelection)
            editor::ApplyCommonValues(*element, *values);
        // Reached only while the form's own step is still the newest; after another change to the
        // model a fresh step is pushed below instead.
        m_model->AmendNewestStep();
    } else {
        std::unique_ptr<GroundCommit> commit = BeginSelectionEdit();
        if (!commit)
            return false;
        for (Electrode* element : m_model->vSelection)
            editor::ApplyCommonValues(*element, *values);
        commit->Push(kStepText);
        m_commonStepRecorded = true;
    }
    // Taken after the push or the amend, so that the next Apply compares with the model as this
    // one left it.
    m_ownStepRevision = m_model->Revision();
    MarkModified();
    return true;
}

void M139View::OnCommonPickLayer(CxDialog& form) {
    if (m_model == nullptr)
        return;
    // The choice goes to the shared state and the button's label; no element changes before Apply.
    int layer = g_EditorViews.commonLayer;
    std::string title;
    if (!m_model->SelectLayer(layer, title))
        return;
    g_EditorViews.commonLayer = layer;
    elementform::SetButtonLabel(form, kLayerButton, title);
}

void M139View::OnCommonPickConductor(CxDialog& form) {
    elementform::PickConductor(form, kCondNameButton, kCondSizeButton);
}

void M139View::OnCommonPickColor(CxDialog& form) {
    CxButton* button = form.Button(kColorButton);
    if (button == nullptr)
        return;
    const std::optional<platform::Color> chosen =
        platform::GetColorDialogs().ChooseColor(button->m_textColour, "Color");
    if (!chosen)
        return;
    // The button itself carries the chosen colour, so a second click starts the colour dialog from
    // it.
    button->m_textColour = *chosen;
    button->m_caption = editor::common_form::kNewColorCaption;
    elementform::Repaint(form);
}
