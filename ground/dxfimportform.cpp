/*
 * Runs the modal layer form of the DXF import over the reader's parallel layer lists, one page of
 * rows at a time. iPageStart ties rows to layers: LayerOfRow maps each row through it, and the
 * fill, store and toggle methods rely on that mapping. Flags go into the reader at each click,
 * whereas typed names stay in the edit boxes until the page is turned or OK is chosen. The names
 * must therefore be stored before iPageStart moves.
 */
#include "ground/dxfimportform.h"

#include <memory>
#include <string>
#include <vector>

#include "common/cformat.h"
#include "common/soundeffect.h"
#include "forms/cxbutton.h"
#include "forms/cxdialog.h"
#include "forms/cxeditbox.h"
#include "forms/cxtextbox.h"
#include "forms/formwindow.h"
#include "ground/cdxfio.h"
#include "ground/dxfoptions.h"
#include "ground/installform.h"

namespace {

constexpr char kFormFile[] = "APPS/DXF/DXF_IMPORT.DFE";

// Buttons of the form by position: the skip and conductor check buttons of row j are
// kFirstFlagButton + 2j and + 2j + 1.
constexpr int kFirstFlagButton = 2;
// The flags of the twelve rows take buttons 2 to 25, so a change of kRowsPerPage would shift these
// positions.
constexpr int kToggleSkipButton = 26;
constexpr int kToggleConductorButton = 27;
constexpr int kPreviousPageButton = 28;
constexpr int kNextPageButton = 29;
constexpr int kOptionsButton = 30;
constexpr int kShowEntitiesButton = 31;
// Text box 0 is the page line; text box 1 + j the number of row j.
constexpr int kFirstNumberBox = 1;

// Callbacks get the form's owner as a bare pointer; it must be the DxfImportForm that Run passed
// when loading the form.
DxfImportForm* Owner(void* owner) {
    return static_cast<DxfImportForm*>(owner);
}

// Column 0 is the skip flag and column 1 the conductor flag: row 3, column 1 is button 2 + 6 + 1 =
// 9.
int FlagButton(int row, int column) {
    return kFirstFlagButton + 2 * row + column;
}

}  // namespace

// The layer count is fixed here. The title and flag lists are indexed by the same layer numbers,
// so they must be at least as long as vDxfLayerNames while the form is in use.
DxfImportForm::DxfImportForm(CDXFio* dxf)
    : pDxf(dxf), nLayers(static_cast<int>(dxf->vDxfLayerNames.size())) {}

DxfImportForm::~DxfImportForm() = default;

// With 25 layers and the page starting at 24, row 0 shows layer 24 and row 1 gives -1.
int DxfImportForm::LayerOfRow(int row) const {
    const int layer = iPageStart + row;
    return layer < nLayers ? layer : -1;
}

void DxfImportForm::FillRows(CxDialog& form) {
    // Rounds the page count up: 25 layers give 24 / 12 + 1 = 3 pages. With no layers, -1 / 12 is 0
    // and the line still reads "Page 1 of 1".
    if (CxTextBox* page = form.TextBox(0))
        page->m_text =
            common::CFormat("Page %d of %d", iPageStart / kRowsPerPage + 1, (nLayers - 1) / kRowsPerPage + 1);
    for (int row = 0; row < kRowsPerPage; ++row) {
        const int layer = LayerOfRow(row);
        // For an unused row this wraps to a huge number, so it may index a list only where layer
        // >= 0.
        const auto index = static_cast<std::size_t>(layer);
        if (CxTextBox* number = form.TextBox(kFirstNumberBox + row))
            number->m_text = layer >= 0 ? common::CFormat("%d", layer + 1) : std::string();
        if (CxEditBox* name = form.EditBox(row)) {
            name->SetText(layer >= 0 ? pDxf->vDxfLayerTitles[index] : std::string());
            name->Enable(layer >= 0);
        }
        for (int column = 0; column < 2; ++column) {
            if (CxButton* flag = form.Button(FlagButton(row, column))) {
                const std::vector<int>& flags = column == 0 ? pDxf->vDxfSkipLayer : pDxf->vDxfConductorLayer;
                flag->SetCheck(layer >= 0 ? flags[index] : 0);
            }
        }
        form.EnableButtons({FlagButton(row, 0), FlagButton(row, 1)}, layer >= 0);
    }
    // Run fills the rows before DoModal, when there may be no window to redraw yet.
    if (form.m_window != nullptr)
        form.m_window->InvalidateForm();
}

void DxfImportForm::StoreNames(CxDialog& form) {
    for (int row = 0; row < kRowsPerPage; ++row) {
        const int layer = LayerOfRow(row);
        if (CxEditBox* name = form.EditBox(row); layer >= 0 && name != nullptr)
            pDxf->vDxfLayerTitles[static_cast<std::size_t>(layer)] = name->GetText();
    }
}

// Stores the whole column of the page, not just the button clicked, and reduces the check states
// to 0 or 1.
void DxfImportForm::StoreFlags(CxDialog& form, int column) {
    std::vector<int>& flags = column == 0 ? pDxf->vDxfSkipLayer : pDxf->vDxfConductorLayer;
    for (int row = 0; row < kRowsPerPage; ++row) {
        const int layer = LayerOfRow(row);
        if (CxButton* flag = form.Button(FlagButton(row, column)); layer >= 0 && flag != nullptr)
            flags[static_cast<std::size_t>(layer)] = flag->GetCheck() != 0;
    }
}

void DxfImportForm::ToggleFlags(CxDialog& form, int column) {
    if (LayerOfRow(0) < 0)
        return;
    std::vector<int>& flags = column == 0 ? pDxf->vDxfSkipLayer : pDxf->vDxfConductorLayer;
    // The first row decides for the page: flags 1, 0, 1 all become 0, and 0, 1, 1 all become 1.
    const int value = flags[static_cast<std::size_t>(iPageStart)] ? 0 : 1;
    for (int row = 0; row < kRowsPerPage; ++row) {
        const int layer = LayerOfRow(row);
        if (layer < 0)
            break;
        flags[static_cast<std::size_t>(layer)] = value;
        if (CxButton* flag = form.Button(FlagButton(row, column)))
            flag->SetCheck(value);
    }
}

void DxfImportForm::TurnPage(CxDialog& form, int rows) {
    // iPageStart stays a multiple of the page size. With 25 layers the last page starts at 24:
    // from 12 the turn is allowed (12 < 13), from 24 it is refused. With 24 layers it is already
    // refused at 12.
    const bool refused = rows < 0 ? iPageStart == 0 : iPageStart >= nLayers - kRowsPerPage;
    if (refused) {
        PlaySoundEffect(1);
        return;
    }
    // The names belong to the page still shown, so they are stored before the start moves and
    // FillRows overwrites the boxes.
    StoreNames(form);
    iPageStart += rows;
    FillRows(form);
}

int DxfImportForm::Run() {
    iPageStart = 0;
    std::unique_ptr<CxDialog> form = LoadInstallationForm(kFormFile, this);
    if (!form)
        return 0;
    FillRows(*form);
    for (int row = 0; row < kRowsPerPage; ++row) {
        for (int column = 0; column < 2; ++column) {
            if (CxButton* flag = form->Button(FlagButton(row, column)))
                flag->m_onClick = [column](CxDialog* f, void* owner) {
                    Owner(owner)->StoreFlags(*f, column);
                };
        }
    }
    // A position without a button is skipped, so the form still runs without it.
    const auto install = [&form](int position, FormCallback callback) {
        if (CxButton* button = form->Button(position))
            button->m_onClick = std::move(callback);
    };
    install(kToggleSkipButton, [](CxDialog* f, void* owner) { Owner(owner)->ToggleFlags(*f, 0); });
    install(kToggleConductorButton, [](CxDialog* f, void* owner) { Owner(owner)->ToggleFlags(*f, 1); });
    install(kPreviousPageButton, [](CxDialog* f, void* owner) { Owner(owner)->TurnPage(*f, -kRowsPerPage); });
    install(kNextPageButton, [](CxDialog* f, void* owner) { Owner(owner)->TurnPage(*f, kRowsPerPage); });
    install(kOptionsButton, [](CxDialog*, void*) {
        if (g_ShowDxfOptionsDialog)
            g_ShowDxfOptionsDialog();
    });
    if (CxButton* show = form->Button(kShowEntitiesButton))
        show->SetCheck(pDxf->bDxfShowEntities);

    if (form->DoModal() != 1)
        return 0;
    // Names of other pages were stored by TurnPage, so only the page now shown is left to store.
    StoreNames(*form);
    StoreFlags(*form, 0);
    StoreFlags(*form, 1);
    if (CxButton* show = form->Button(kShowEntitiesButton))
        pDxf->bDxfShowEntities = show->GetCheck() != 0;
    return 1;
}
