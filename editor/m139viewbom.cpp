// View Bill of Materials: the modal form over the bill of the view's ground model, by layer, by
// selection or for all elements; a double click on a row flashes the elements that gave it.

#include <memory>

#include "common/cformat.h"
#include "editor/billofmaterials.h"
#include "editor/m139view.h"
#include "elements/electrode.h"
#include "forms/cxbutton.h"
#include "forms/cxdialog.h"
#include "forms/cxlistbox.h"
#include "forms/cxpinax.h"
#include "forms/cxtextbox.h"
#include "ground/installform.h"
#include "ground/layerforms.h"
#include "ground/m139data.h"

namespace {

// The chosen mode travels through the model's iBomFilter, which holds either a layer index or one
// of two constants, for the selected elements or for all. The opening handler turns the stored
// filter into g_BomMode and g_BomLayer, and the mode and layer callbacks keep those globals and
// the filter in step. Each callback reaches the running form's data through its owner pointer and,
// except for the double click, ends by rebuilding bill and table together.
constexpr char kFormFile[] = "Devices/M139/GRD_BOM.DFE";
constexpr std::initializer_list<int> kModeButtons = {1, 3, 4};
constexpr int kLayerSelectionButton = 2;
// Item groups shown per mode: the layer list, the layer selection button, the note on all elements.
constexpr int kLayerGroup = 1;
constexpr int kSelectionGroup = 2;
constexpr int kAllGroup = 3;

/// What the form's callbacks work on while it runs.
struct BomRun {
    M139View& view;
    M139Data& model;
    BillOfMaterials bill;

    // Refills bill and table from the same filter, so that a table row number can serve as an
    // index into bill.vRows.
    void Rebuild(CxDialog& form) {
        BuildBillOfMaterials(model, model.iBomFilter, bill);
        FillBillOfMaterialsTable(form, model, bill);
    }
};

BomRun& Run(void* owner) {
    return *static_cast<BomRun*>(owner);
}

// The selection is a position in kModeButtons, not a button number: position 1 is button 3 and
// means selected elements. Any value other than 0 or 1 counts as all elements.
void OnModeChange(CxDialog* form, void* owner) {
    BomRun& run = Run(owner);
    const int mode = form->GetRadioSelection(kModeButtons);
    form->ShowGroup(kLayerGroup, mode == 0);
    form->ShowGroup(kSelectionGroup, mode == 1);
    form->ShowGroup(kAllGroup, mode != 0 && mode != 1);
    run.model.iBomFilter = mode == 0 ? g_BomLayer : mode == 1 ? kBomSelectedElements : kBomAllElements;
    g_BomMode = mode;
    for (int group : {kLayerGroup, kSelectionGroup, kAllGroup})
        form->RedrawGroup(group);
    run.Rebuild(*form);
}

void OnLayerChange(CxDialog* form, void* owner) {
    CxListBox* list = form->ListBox(0);
    // Without a list or a selected row the layer is -1, and the last filter and bill stay.
    const int layer = list != nullptr ? list->GetCurSel() : -1;
    if (layer < 0)
        return;
    g_BomLayer = layer;
    Run(owner).model.iBomFilter = layer;
    Run(owner).Rebuild(*form);
}

void OnLayerSelection(CxDialog* form, void* owner) {
    BomRun& run = Run(owner);
    LayerSelection selection;
    selection.pM139Data = &run.model;
    selection.pView2D = &run.view;
    selection.Run();
    run.Rebuild(*form);
}

void OnRowDoubleClick(CxDialog*, void* owner, int row, int) {
    BomRun& run = Run(owner);
    if (row < 0 || row >= static_cast<int>(run.bill.vRows.size()))
        return;
    const auto elements = run.model.Elements();
    // The bill stores positions in the model's element list, not pointers, so each one is
    // range-checked before use.
    for (int position : run.bill.vRows[static_cast<std::size_t>(row)].vElementIndices)
        if (position >= 0 && position < static_cast<int>(elements.size()))
            elements[static_cast<std::size_t>(position)]->iHighlight = 1;
    // Every editor view flashes the highlighted elements.
    run.view.Host().BroadcastToViews(nullptr, 2, 8);
}

}  // namespace

void M139View::OnBillOfMaterials() {
    if (m_model == nullptr)
        return;
    BomRun run{*this, *m_model, {}};
    // An empty result ends the command before the form is loaded.
    if (BuildBillOfMaterials(*m_model, m_model->iBomFilter, run.bill) == 0)
        return;
    std::unique_ptr<CxDialog> form = LoadInstallationForm(kFormFile, &run);
    if (!form)
        return;
    form->SetRedrawAfterClick(0);
    const int filter = m_model->iBomFilter;
    if (filter == kBomAllElements) {
        g_BomMode = 2;
    } else if (filter == kBomSelectedElements) {
        g_BomMode = 1;
    } else {
        // A filter that is no valid layer index falls back to layer 0.
        g_BomLayer = filter >= 0 && filter < kGroundLayerCount ? filter : 0;
        g_BomMode = 0;
    }
    if (CxTextBox* title = form->TextBox(0))
        title->SetTextAndRedraw(m_host.CaseName());
    form->SetRadioSelection(kModeButtons, g_BomMode);
    form->SetButtonCallbacks(kModeButtons, OnModeChange);
    if (CxListBox* list = form->ListBox(0)) {
        std::vector<std::string> titles;
        for (const GroundLayer& layer : m_model->vLayers)
            titles.push_back(layer.sTitle);
        list->SetItems(titles, g_BomLayer);
        list->m_onSelChange = OnLayerChange;
    }
    if (CxButton* layers = form->Button(kLayerSelectionButton))
        layers->m_onClick = OnLayerSelection;
    // Run by hand once the radio buttons are set, because it reads them: it shows the matching
    // group, writes the filter back and fills the table.
    OnModeChange(form.get(), &run);
    if (CxPinax* table = form->Table(0))
        table->m_onDoubleClick = OnRowDoubleClick;
    form->DoModal();
}
