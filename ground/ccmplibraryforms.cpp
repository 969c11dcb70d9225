// The composite element library's forms: the modeless library form and the modal edit form.

#include <cmath>
#include <numbers>

#include "common/cformat.h"
#include "common/messagebox.h"
#include "common/soundeffect.h"
#include "elements/electrode.h"
#include "forms/cxbutton.h"
#include "forms/cxdialog.h"
#include "forms/cxdrawbox.h"
#include "forms/cxeditbox.h"
#include "forms/cxpinax.h"
#include "forms/cxtextbox.h"
#include "forms/formwindow.h"
#include "ground/ccmplibrary.h"
#include "ground/cmplibraryview.h"
#include "ground/installform.h"
#include "ground/m139data.h"
#include "platform/api/filedialogs.h"
#include "platform/api/services.h"

namespace {

constexpr char kLibraryForm[] = "APPS/LBE/CMP_LIB.DFE";
constexpr char kEditForm[] = "APPS/LBE/CMP_LIB_EDIT.DFE";
constexpr char kCaption[] = "Dravik";
constexpr char kHelpTopic[] = "Composite Element Library";
constexpr int kTimerMilliseconds = 100;
// A full turn takes about 126 timer ticks (2π / 0.05), roughly 12.6 seconds at 100 ms a tick.
constexpr double kPreviewTurn = 0.05;

// The library form's buttons by position.
constexpr int kSortButton = 0;
// The selection is a position in this list, not a button number: button 1 gives class 0 and button
// 9 gives 8, which is kAllClasses. The order must therefore follow the class numbers.
constexpr std::initializer_list<int> kClassFilterButtons = {1, 2, 3, 4, 5, 6, 7, 8, 9};  // classes 0-7, all
constexpr int kAllClasses = 8;
constexpr int kInsertButton = 10;
constexpr int kAddButton = 11;
constexpr int kMergeButton = 12;
constexpr int kDeleteButton = 13;
// The order gives iViewMode its value, so button 20 means 2 and button 21 means 3, although the
// button numbers have a gap.
constexpr std::initializer_list<int> kLibraryViewButtons = {14, 15, 20, 21};
constexpr int kCurrentLayerButton = 16;
constexpr int kFoundationLayerButton = 17;
constexpr int kEditButton = 18;
// Its text boxes: name, manufacturer, dimensions.
constexpr int kNameBox = 0;
constexpr int kManufacturerBox = 1;
constexpr int kLibraryDimensionBox = 2;

// The edit form: class radio buttons, view radio buttons, name and manufacturer edit boxes and the
// dimension text box.
constexpr std::initializer_list<int> kClassButtons = {0, 1, 2, 3, 4, 5, 6};
// Same order of views as in the library form, because both forms read and write the one iViewMode.
constexpr std::initializer_list<int> kEditViewButtons = {9, 10, 11, 12};
constexpr int kEditDimensionBox = 0;

// The cast is valid only because LoadForm hands each form a CCmpLibrary as its owner; a form
// loaded with another owner type must not use these callbacks.
CCmpLibrary* Library(void* owner) {
    return static_cast<CCmpLibrary*>(owner);
}

void Redraw(CxDialog& form) {
    if (form.m_window != nullptr)
        form.m_window->InvalidateForm();
}

void RedrawPreview(CxDialog& form) {
    if (CxDrawBox* box = form.DrawBox(0))
        box->Redraw(true);
}

// Settings common to both forms are made here. The result is null when the form could not be
// loaded, and callers must test for that.
std::unique_ptr<CxDialog> LoadForm(const char* file, CCmpLibrary* owner) {
    std::unique_ptr<CxDialog> form = LoadInstallationForm(file, owner);
    if (form) {
        form->m_caption = kCaption;
        form->m_helpKey = kHelpTopic;
        form->m_timerInterval = kTimerMilliseconds;
    }
    return form;
}

}  // namespace

// Both steps are checked, since iSelectedRow may be -1 or lie past the end of a list that has
// become shorter. A null result is an ordinary case that callers handle as nothing selected.
CCmpElement* CCmpLibrary::SelectedEntry() const {
    if (iSelectedRow < 0 || iSelectedRow >= static_cast<int>(vShownElements.size()))
        return nullptr;
    const int index = vShownElements[static_cast<std::size_t>(iSelectedRow)];
    return index >= 0 && index < static_cast<int>(vElements.size())
               ? vElements[static_cast<std::size_t>(index)].get()
               : nullptr;
}

// Outside the perspective view nothing changes and 0 is returned, which spares the timers a
// needless redraw.
int CCmpLibrary::TurnPreview() {
    if (iViewMode != 3)
        return 0;
    dPreviewAzimuth += kPreviewTurn;
    // Keeps the angle within -π to π: 3.10 + 0.05 = 3.15 is above π and becomes about -3.13, the
    // same direction.
    if (dPreviewAzimuth > std::numbers::pi)
        dPreviewAzimuth -= 2.0 * std::numbers::pi;
    return 1;
}

// Serves both forms; they differ in the entry they pass and in the text box that gets the
// dimensions. Without an entry nothing is drawn and the text is left alone.
void CCmpLibrary::PaintPreview(CxDialog& form, CCmpElement* entry, platform::Dc* dc, int left, int top,
                               int right, int bottom, int textBox) {
    if (entry == nullptr || dc == nullptr)
        return;
    // Electrodes of layer value 1 are shown on the model's current layer, as they would be
    // inserted; layer 0 stands in when there is no model.
    const int currentLayer = pM139Data != nullptr ? pM139Data->iCurrentLayer : 0;
    entry->DrawPreview(*dc, platform::IntRect{left, top, right, bottom}, iViewMode, currentLayer, iCmpLayer,
                       dPreviewAzimuth);
    if (CxTextBox* text = form.TextBox(textBox))
        text->SetTextAndRedraw(entry->DimensionText());
}

void CCmpLibrary::ShowLibraryDialog() {
    if (bFormOpen)
        return;
    // Has to come before the form is filled, because the list needs vElements and the layer
    // button's caption needs iCmpLayer.
    InitCmpLib();
    std::unique_ptr<CxDialog> form = LoadForm(kLibraryForm, this);
    if (!form)
        return;
    // Set before FillLibraryForm, whose closing RefreshList call does nothing while pForm is null.
    pForm = form.get();
    FillLibraryForm(*form);
    bFormOpen = 1;
    // The form owns itself from here; its closing callback forgets it.
    form.release()->ShowModeless();
}

void CCmpLibrary::FillLibraryForm(CxDialog& form) {
    // The buttons get the remembered view and class first, because RefreshList takes the filter
    // from the buttons and not from iClassFilter.
    form.SetRadioSelection(kLibraryViewButtons, iViewMode);
    form.SetRadioSelection(kClassFilterButtons, iClassFilter);
    form.SetButtonCallbacks(kLibraryViewButtons, [](CxDialog* f, void* owner) {
        Library(owner)->iViewMode = f->GetRadioSelection(kLibraryViewButtons);
        RedrawPreview(*f);
    });
    form.SetButtonCallbacks(kClassFilterButtons,
                            [](CxDialog*, void* owner) { Library(owner)->RefreshList(); });
    // Buttons the form lacks are skipped. This helper refers to the local form parameter and is
    // used only during this call; the stored callbacks capture nothing and get form and owner as
    // arguments.
    const auto on = [&form](int button, FormCallback callback) {
        if (CxButton* b = form.Button(button))
            b->m_onClick = std::move(callback);
    };
    // Sorting moves entries under the indexes in vShownElements, so the list is rebuilt at once.
    // The selected row number stays and may then stand for another entry.
    on(kSortButton, [](CxDialog*, void* owner) {
        Library(owner)->SortByName();
        Library(owner)->RefreshList();
    });
    on(kInsertButton, [](CxDialog*, void* owner) { Library(owner)->InsertSelected(); });
    on(kAddButton, [](CxDialog*, void* owner) {
        Library(owner)->AddFromSelection();
        Library(owner)->RefreshList();
    });
    on(kMergeButton, [](CxDialog*, void* owner) {
        Library(owner)->MergeFromFileDialog();
        Library(owner)->RefreshList();
    });
    on(kDeleteButton, [](CxDialog*, void* owner) {
        CCmpLibrary* library = Library(owner);
        // The name is needed for the question, so the entry is looked up first; after
        // RemoveElement this pointer is dangling and must not be used.
        const CCmpElement* entry = library->SelectedEntry();
        if (entry == nullptr)
            return;
        if (KyrMessageBox("Delete " + entry->sName + "?", platform::MessageButtons::YesNo,
                          platform::MessageIcon::Question) != platform::MessageResult::Yes)
            return;
        // The row is turned into a library index: with entries 2, 5 and 7 listed, row 1 removes
        // entry 5. The old entry 7 is then at 6, and the refresh corrects the stored indexes.
        library->RemoveElement(library->vShownElements[static_cast<std::size_t>(library->iSelectedRow)]);
        library->RefreshList();
    });
    on(kCurrentLayerButton, [](CxDialog* f, void* owner) { Library(owner)->PickLayer(*f, false); });
    on(kFoundationLayerButton, [](CxDialog* f, void* owner) { Library(owner)->PickLayer(*f, true); });
    on(kEditButton, [](CxDialog*, void* owner) {
        CCmpLibrary* library = Library(owner);
        CCmpElement* entry = library->SelectedEntry();
        if (entry == nullptr)
            return;
        // Centres the electrodes and renews the dimensions for the preview. This remains even if
        // the edit form is cancelled.
        entry->Normalize();
        if (library->EditElement(*entry))
            library->RefreshList();
    });
    if (pM139Data != nullptr) {
        if (CxButton* b = form.Button(kCurrentLayerButton))
            b->m_caption = pM139Data->GetLayerTitle(pM139Data->iCurrentLayer);
        if (CxButton* b = form.Button(kFoundationLayerButton))
            b->m_caption = pM139Data->GetLayerTitle(iCmpLayer);
    }
    if (CxPinax* table = form.Table(0)) {
        // The row is stored first, because ShowDetails and the preview both find their entry
        // through iSelectedRow.
        table->m_onSelect = [](CxDialog* f, void* owner) {
            CCmpLibrary* library = Library(owner);
            library->iSelectedRow = f->Table(0)->GetSelection();
            library->ShowDetails();
            RedrawPreview(*f);
        };
        table->m_onDoubleClick2 = [](CxDialog*, void* owner) { Library(owner)->InsertSelected(); };
    }
    if (CxDrawBox* box = form.DrawBox(0)) {
        box->m_onPaint = [](platform::Dc* dc, CxDialog* f, void* owner, int left, int top, int right,
                            int bottom) {
            // The entry is looked up at each painting, so no pointer is kept that a deletion could
            // leave dangling.
            CCmpLibrary* library = Library(owner);
            library->PaintPreview(*f, library->SelectedEntry(), dc, left, top, right, bottom,
                                  kLibraryDimensionBox);
        };
    }
    form.m_onTimer = [](CxDialog* f, void* owner) {
        if (Library(owner)->TurnPreview())
            RedrawPreview(*f);
    };
    // The library is saved whatever value the form passes, so there is no way here to discard the
    // changes. Clearing bFormOpen lets ShowLibraryDialog open a new form.
    form.m_onDialog = [](CxDialog*, void* owner, int) {
        CCmpLibrary* library = Library(owner);
        library->SaveLibrary();
        library->bFormOpen = 0;
        library->pForm = nullptr;
    };
    RefreshList();
}

void CCmpLibrary::CloseLibraryDialog() {
    if (!bFormOpen || pForm == nullptr)
        return;
    // pForm is cleared before closing, so a RefreshList or ShowDetails call made during the
    // closing returns at once. The local copy is still needed for the call itself.
    CxDialog* form = pForm;
    pForm = nullptr;
    form->CloseWithOK();
}

// Rebuilds the link between rows and entries, and must run after each change to the order, number,
// class or names of the entries while the form is open.
void CCmpLibrary::RefreshList() {
    if (pForm == nullptr)
        return;
    CxDialog& form = *pForm;
    const int filter = form.GetRadioSelection(kClassFilterButtons);
    // No pressed class button counts as all classes.
    iClassFilter = filter < 0 ? kAllClasses : filter;
    vShownElements.clear();
    // With classes 3, 0, 3 and filter 3, vShownElements becomes 0, 2, so row 1 stands for entry 2.
    // An entry of class -1 appears only when all classes are listed.
    for (std::size_t i = 0; i < vElements.size(); ++i)
        if (iClassFilter == kAllClasses || vElements[i]->iClass == iClassFilter)
            vShownElements.push_back(static_cast<int>(i));
    if (CxPinax* table = form.Table(0)) {
        const int rows = static_cast<int>(vShownElements.size());
        table->SetSize(rows, 1);
        for (int row = 0; row < rows; ++row) {
            table->m_rowHeads[static_cast<std::size_t>(row)] = common::CFormat("%d", row + 1);
            table->SetCell(
                row, 0,
                vElements[static_cast<std::size_t>(vShownElements[static_cast<std::size_t>(row)])]->sName);
        }
        // The row number is kept when it runs past the list (after a deletion the same number
        // selects the next entry once there is one).
        table->SelectRow(iSelectedRow >= 0 && iSelectedRow < rows ? iSelectedRow : -1);
    }
    // Must follow the rebuilding of vShownElements, through which it finds the selected entry.
    ShowDetails();
    Redraw(form);
}

void CCmpLibrary::ShowDetails() {
    if (pForm == nullptr)
        return;
    const CCmpElement* entry = SelectedEntry();
    if (CxTextBox* name = pForm->TextBox(kNameBox))
        name->m_text = entry != nullptr ? entry->sName : std::string();
    if (CxTextBox* manufacturer = pForm->TextBox(kManufacturerBox))
        manufacturer->m_text = entry != nullptr ? entry->sManufacturer : std::string();
    // Dimensions are only cleared here; for a selected entry PaintPreview writes them when the
    // preview is drawn.
    if (entry == nullptr)
        if (CxTextBox* dimensions = pForm->TextBox(kLibraryDimensionBox))
            dimensions->m_text.clear();
}

// The foundation layer is a setting of the library alone, while the current layer is written into
// the ground model itself. If SelectLayer returns 0, neither the layer nor the caption changes.
void CCmpLibrary::PickLayer(CxDialog& form, bool foundation) {
    if (pM139Data == nullptr)
        return;
    int layer = foundation ? iCmpLayer : pM139Data->iCurrentLayer;
    std::string title;
    if (!pM139Data->SelectLayer(layer, title))
        return;
    if (foundation)
        iCmpLayer = layer;
    else
        pM139Data->iCurrentLayer = layer;
    if (CxButton* button = form.Button(foundation ? kFoundationLayerButton : kCurrentLayerButton))
        button->m_caption = title;
    Redraw(form);
}

void CCmpLibrary::InsertSelected() {
    CCmpElement* entry = SelectedEntry();
    if (entry == nullptr || pView == nullptr || pM139Data == nullptr)
        return;
    // Only one insertion can wait for its click; a second request is refused before the selection
    // is touched.
    if (pView->IsInsertionPending()) {
        PlaySoundEffect(1);
        KyrMessageBox("Please click on ground editor to insert selected element...");
        return;
    }
    // Empties the selection first, so that it holds just the new copies afterwards.
    pView->ClearSelection();
    // One number above the highest in use makes the copies a group of their own: if the maximum is
    // 4, they all get 5.
    const int group = pView->GetMaxSelectGroup() + 1;
    std::vector<std::unique_ptr<Electrode>> copies;
    for (const auto& electrode : entry->vElectrodes) {
        std::unique_ptr<Electrode> copy = electrode->Clone();
        if (!copy)
            continue;
        copy->SetSelected(1);
        copy->iSelectGroup = group;
        // Turns the library's layer value into a real layer. With current layer 3 and foundation
        // layer 12, value 1 gives 3 and value 2 gives 12.
        copy->iGndLayer = electrode->iGndLayer == 1 ? pM139Data->iCurrentLayer : iCmpLayer;
        // The selection holds plain pointers and does not own the copies. The pointer is taken
        // before the move below empties copy, and it stays valid because moving a unique_ptr
        // leaves the object in place.
        pM139Data->vSelection.push_back(copy.get());
        copies.push_back(std::move(copy));
    }
    // Ownership of the copies passes to the view, which must keep them alive as long as the
    // selection points to them.
    pView->BeginPendingInsertion(std::move(copies));
}

void CCmpLibrary::AddFromSelection() {
    if (pView == nullptr || pM139Data == nullptr)
        return;
    if (pM139Data->vSelection.empty()) {
        KyrMessageBox("Nothing selected in Ground Editor...");
        return;
    }
    auto entry = std::make_unique<CCmpElement>();
    const int filter = pForm != nullptr ? pForm->GetRadioSelection(kClassFilterButtons) : -1;
    entry->iClass = filter < 0 ? kAllClasses : filter;
    // The entry gets clones, so the selected elements keep their layer and position in the model.
    for (Electrode* selected : pM139Data->vSelection) {
        std::unique_ptr<Electrode> copy = selected->Clone();
        if (!copy)
            continue;
        // The reverse of the mapping in InsertSelected: with foundation layer 12, an electrode on
        // 12 is stored as 2 and one on 5 as 1. Which other layer it came from is not kept.
        copy->iGndLayer = selected->iGndLayer == iCmpLayer ? 2 : 1;
        entry->vElectrodes.push_back(std::move(copy));
    }
    // Done before the edit form opens, so its preview and dimensions already show the centred
    // group.
    entry->Normalize();
    // The entry joins the library only on OK, at the end of the list; otherwise it is destroyed
    // here with its copies.
    if (EditElement(*entry))
        vElements.push_back(std::move(entry));
}

// The entry's class, name and manufacturer are written only after OK, so cancelling leaves them as
// they were. The view mode is shared and changes at once, even if the form is then cancelled.
int CCmpLibrary::EditElement(CCmpElement& entry) {
    std::unique_ptr<CxDialog> form = LoadForm(kEditForm, this);
    if (!form)
        return 0;
    form->SetRadioSelection(kEditViewButtons, iViewMode);
    form->SetRadioSelection(kClassButtons, entry.iClass);
    if (CxEditBox* name = form->EditBox(0))
        name->SetText(entry.sName);
    if (CxEditBox* manufacturer = form->EditBox(1))
        manufacturer->SetText(entry.sManufacturer);
    form->SetButtonCallbacks(kEditViewButtons, [](CxDialog* f, void* owner) {
        Library(owner)->iViewMode = f->GetRadioSelection(kEditViewButtons);
        RedrawPreview(*f);
    });
    if (CxDrawBox* box = form->DrawBox(0)) {
        box->m_onPaint = [](platform::Dc* dc, CxDialog* f, void* owner, int left, int top, int right,
                            int bottom) {
            CCmpLibrary* library = Library(owner);
            library->PaintPreview(*f, library->pEditedElement, dc, left, top, right, bottom,
                                  kEditDimensionBox);
        };
    }
    form->m_onTimer = [](CxDialog* f, void* owner) {
        if (Library(owner)->TurnPreview())
            RedrawPreview(*f);
    };
    // The paint callback captures nothing and finds the entry through this member. It is set only
    // while the modal form runs, because a new entry may be destroyed soon after.
    pEditedElement = &entry;
    const int result = form->DoModal();
    pEditedElement = nullptr;
    if (result != 1)
        return 0;
    // The form object outlives DoModal, so its controls can still be read here. The class becomes
    // -1 when no button is chosen.
    entry.iClass = form->GetRadioSelection(kClassButtons);
    if (CxEditBox* name = form->EditBox(0))
        entry.sName = name->GetText();
    if (CxEditBox* manufacturer = form->EditBox(1))
        entry.sManufacturer = manufacturer->GetText();
    return 1;
}

void CCmpLibrary::MergeFromFileDialog() {
    platform::FileDialogRequest request;
    request.filter = "Composite Element Files|*.cel|All Files|*.*||";
    request.defaultExtension = "cel";
    const std::optional<std::string> path = platform::GetFileDialogs().ChooseFile(request);
    if (!path)
        return;
    int added = 0;
    // A file that cannot be opened ends the merge without a message and leaves the library
    // unchanged.
    if (!MergeLibraryFile(*path, added))
        return;
    // The merged entries are so far only in memory; they reach the library file when the form
    // closes and saves.
    KyrMessageBox(
        added == 0
            ? std::string("Composite element library merge completed successfully")
            : common::CFormat("Composite element library merge completed successfully\n(%d elements added)",
                              added));
}
