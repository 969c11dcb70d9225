// The layer selection: the user checks layers, sixteen to a page, and on OK their elements become
// the selection of the views that asked.

#include "common/cformat.h"
#include "common/soundeffect.h"
#include "forms/cxbutton.h"
#include "forms/cxdialog.h"
#include "forms/cxtextbox.h"
#include "forms/formwindow.h"
#include "ground/installform.h"
#include "ground/layerforms.h"
#include "ground/m139data.h"

namespace {

constexpr char kFormFile[] = "Devices/M139/GRD_LAYER_SEL.DFE";
constexpr int kRows = 16;
constexpr int kPages = (kGroundLayerCount + kRows - 1) / kRows;
constexpr int kLastPageStart = (kPages - 1) * kRows;
constexpr int kPreviousPage = 18;
constexpr int kNextPage = 19;

constexpr int CheckButton(int row) {
    return 2 + row;
}

LayerSelection& Owner(void* owner) {
    return *static_cast<LayerSelection*>(owner);
}

void Turn(CxDialog& form, int direction) {
    const int first = g_LayersForm.selectionFirstLayer + direction * kRows;
    if (first < 0 || first > kLastPageStart) {
        PlaySoundEffect(1);
        return;
    }
    g_LayersForm.selectionFirstLayer = first;
    Owner(form.m_owner).FillPage(form);
}

}  // namespace

void LayerSelection::FillPage(CxDialog& form) {
    for (int row = 0; row < kRows; ++row) {
        const int layer = g_LayersForm.selectionFirstLayer + row;
        const bool used = layer >= 0 && layer < kGroundLayerCount;
        if (CxTextBox* number = form.TextBox(1 + 2 * row))
            number->SetTextAndRedraw(used ? common::CFormat("%d", layer + 1) : std::string());
        if (CxTextBox* title = form.TextBox(2 + 2 * row))
            title->SetTextAndRedraw(used && pM139Data != nullptr
                                        ? pM139Data->vLayers[static_cast<std::size_t>(layer)].sTitle
                                        : std::string());
        if (CxButton* check = form.Button(CheckButton(row))) {
            check->SetCheck(used ? bLayerFlags[static_cast<std::size_t>(layer)] : 0);
            if (used)
                check->m_onClick = [](CxDialog* f, void* owner) { Owner(owner).OnCheck(*f); };
            else
                check->m_onClick = nullptr;
        }
    }
    if (CxTextBox* page = form.TextBox(0))
        page->SetTextAndRedraw(
            common::CFormat("Page %d of %d", g_LayersForm.selectionFirstLayer / kRows + 1, kPages));
    if (form.m_window != nullptr)
        form.m_window->InvalidateForm();
}

void LayerSelection::OnCheck(CxDialog& form) {
    for (int row = 0; row < kRows; ++row) {
        const int layer = g_LayersForm.selectionFirstLayer + row;
        if (layer < 0 || layer >= kGroundLayerCount)
            continue;
        const CxButton* check = form.Button(CheckButton(row));
        bLayerFlags[static_cast<std::size_t>(layer)] = check != nullptr && check->GetCheck() != 0 ? 1 : 0;
    }
}

void LayerSelection::Run() {
    std::unique_ptr<CxDialog> form = LoadInstallationForm(kFormFile, this);
    if (!form)
        return;
    if (CxButton* previous = form->Button(kPreviousPage))
        previous->m_onClick = [](CxDialog* f, void*) { Turn(*f, -1); };
    if (CxButton* next = form->Button(kNextPage))
        next->m_onClick = [](CxDialog* f, void*) { Turn(*f, 1); };
    FillPage(*form);
    if (form->DoModal() != 1)
        return;
    for (LayerView* view : {pView2D, pView3D}) {
        if (view == nullptr)
            continue;
        view->ClearLayerSelection();
        for (int layer = 0; layer < kGroundLayerCount; ++layer)
            if (bLayerFlags[static_cast<std::size_t>(layer)])
                view->SelectLayerForForm(layer);
        view->RepaintForLayers();
    }
}
