// The layers set-up form: one modeless form for the whole program over the layer table of one
// ground model, with every change shown at once in the registered views and Cancel putting the
// table back as it was when the form opened.

#include <algorithm>
#include <array>
#include <optional>

#include "common/cformat.h"
#include "common/soundeffect.h"
#include "forms/cxbutton.h"
#include "forms/cxdialog.h"
#include "forms/cxeditbox.h"
#include "forms/cxtextbox.h"
#include "forms/formwindow.h"
#include "ground/installform.h"
#include "ground/layerforms.h"
#include "ground/m139data.h"
#include "platform/api/colordialogs.h"
#include "platform/api/services.h"

LayersForm g_LayersForm;

namespace {

constexpr char kFormFile[] = "Devices/M139/GRD_LAYERS.DFE";
constexpr char kHelpTopic[] = "Using Layers";
constexpr int kRows = 12;
constexpr int kPages = (kGroundLayerCount + kRows - 1) / kRows;
constexpr int kLastPageStart = (kPages - 1) * kRows;
constexpr int kLineTypes = 6;
constexpr platform::Color kUnusedRowColour = platform::Rgb(192, 192, 192);

// Buttons by position: six per row from 2 on, then the column headers and the page buttons.
constexpr int CurrentButton(int row) {
    return 2 + 6 * row;
}
constexpr int FlagButton(int row, int column) {
    return 3 + 6 * row + column;
}
constexpr int ColourButton(int row) {
    return 6 + 6 * row;
}
constexpr int LineTypeButton(int row) {
    return 7 + 6 * row;
}
constexpr int kToggleActive = 74;
constexpr int kPreviousPage = 77;
constexpr int kNextPage = 78;
enum Column { kActive = 0, kVisible = 1, kEditable = 2 };

LayersForm& Owner(void* owner) {
    return *static_cast<LayersForm*>(owner);
}

int& FlagOf(GroundLayer& layer, int column) {
    return column == kActive ? layer.iActive : column == kVisible ? layer.iVisible : layer.iEditable;
}

void SetButton(CxDialog& form, int position, int checked) {
    if (CxButton* button = form.Button(position))
        button->SetCheck(checked);
}

int ButtonState(const CxDialog& form, int position) {
    const CxButton* button = form.Button(position);
    return button != nullptr ? button->GetCheck() : 0;
}

void Redraw(CxDialog& form) {
    if (form.m_window != nullptr)
        form.m_window->InvalidateForm();
}

}  // namespace

std::string LineTypeName(int lineType) {
    static constexpr std::array<const char*, kLineTypes> kNames = {"__", "...", "_ _", "_._", "_2_", "_3_"};
    return lineType >= 0 && lineType < kLineTypes ? kNames[static_cast<std::size_t>(lineType)] : "?";
}

void LayersForm::OpenFor(M139Data& model, LayerView& view, bool is3D) {
    if (m_form != nullptr)
        return;
    (is3D ? m_view3D : m_view2D) = &view;
    m_model = &model;
    std::unique_ptr<CxDialog> form = LoadInstallationForm(kFormFile, this);
    if (!form)
        return;
    form->m_helpKey = kHelpTopic;
    m_saved = model.vLayers;
    m_savedCurrentLayer = model.iCurrentLayer;
    m_form = form.get();
    for (int row = 0; row < kRows; ++row) {
        const auto on = [&form](int position, FormCallback callback) {
            if (CxButton* button = form->Button(position))
                button->m_onClick = std::move(callback);
        };
        on(ColourButton(row), [row](CxDialog*, void* owner) { Owner(owner).OnPickColor(row); });
        on(LineTypeButton(row), [row](CxDialog*, void* owner) { Owner(owner).OnCycleLineType(row); });
    }
    for (int column = kActive; column <= kEditable; ++column)
        if (CxButton* header = form->Button(kToggleActive + column))
            header->m_onClick = [column](CxDialog*, void* owner) { Owner(owner).OnToggleColumn(column); };
    if (CxButton* previous = form->Button(kPreviousPage))
        previous->m_onClick = [](CxDialog*, void* owner) { Owner(owner).OnPage(-1); };
    if (CxButton* next = form->Button(kNextPage))
        next->m_onClick = [](CxDialog*, void* owner) { Owner(owner).OnPage(1); };
    form->m_onDialog = [](CxDialog*, void* owner, int ok) { Owner(owner).OnClose(ok); };
    FillPage();
    // The form owns itself from here; its closing callback forgets it.
    form.release()->ShowModeless();
}

void LayersForm::Unregister(const LayerView& view) {
    if (m_view2D == &view)
        m_view2D = nullptr;
    if (m_view3D == &view)
        m_view3D = nullptr;
}

void LayersForm::ModelClosing(const M139Data& model) {
    if (m_model != &model)
        return;
    // The table goes with the model: the form closes without writing into it.
    m_model = nullptr;
    if (m_form != nullptr)
        m_form->OnCancel();
    m_form = nullptr;
}

int LayersForm::RowLayer(int row) const {
    const int layer = m_firstLayer + row;
    return layer >= 0 && layer < kGroundLayerCount ? layer : -1;
}

void LayersForm::FillPage() {
    if (m_form == nullptr || m_model == nullptr)
        return;
    CxDialog& form = *m_form;
    for (int row = 0; row < kRows; ++row) {
        const int layer = RowLayer(row);
        CxTextBox* number = form.TextBox(row + 1);
        CxEditBox* title = form.EditBox(row);
        CxButton* current = form.Button(CurrentButton(row));
        CxButton* colour = form.Button(ColourButton(row));
        CxButton* lineType = form.Button(LineTypeButton(row));
        if (layer < 0) {
            // Rows beyond the last layer show nothing and ignore their buttons.
            if (number != nullptr)
                number->SetTextAndRedraw("");
            if (title != nullptr)
                title->SetText("");
            for (int position = CurrentButton(row); position <= FlagButton(row, kEditable); ++position) {
                SetButton(form, position, 0);
                if (CxButton* button = form.Button(position))
                    button->m_onClick = nullptr;
            }
            if (colour != nullptr)
                colour->m_backColour = kUnusedRowColour;
            if (lineType != nullptr)
                lineType->m_caption.clear();
            continue;
        }
        const GroundLayer& entry = m_model->vLayers[static_cast<std::size_t>(layer)];
        if (number != nullptr)
            number->SetTextAndRedraw(common::CFormat("%d", layer + 1));
        if (title != nullptr)
            title->SetText(entry.sTitle);
        if (current != nullptr) {
            current->SetCheck(0);
            current->m_onClick = [](CxDialog*, void* owner) { Owner(owner).OnCurrentLayer(); };
        }
        for (int column = kActive; column <= kEditable; ++column) {
            SetButton(form, FlagButton(row, column),
                      FlagOf(m_model->vLayers[static_cast<std::size_t>(layer)], column));
            if (CxButton* button = form.Button(FlagButton(row, column)))
                button->m_onClick = [column](CxDialog*, void* owner) { Owner(owner).OnFlagColumn(column); };
        }
        if (colour != nullptr)
            colour->m_backColour = entry.colour;
        if (lineType != nullptr)
            lineType->m_caption = LineTypeName(entry.iLineType);
    }
    const int currentRow = m_model->iCurrentLayer - m_firstLayer;
    if (currentRow >= 0 && currentRow < kRows)
        SetButton(form, CurrentButton(currentRow), 1);
    if (CxTextBox* page = form.TextBox(0))
        page->SetTextAndRedraw(common::CFormat("Page %d of %d", m_firstLayer / kRows + 1, kPages));
    Redraw(form);
}

void LayersForm::OnCurrentLayer() {
    if (m_form == nullptr || m_model == nullptr)
        return;
    // The last checked row wins.
    for (int row = 0; row < kRows; ++row)
        if (RowLayer(row) >= 0 && ButtonState(*m_form, CurrentButton(row)))
            m_model->iCurrentLayer = RowLayer(row);
    FillPage();
}

void LayersForm::SetFlag(int layer, int column, int value) {
    GroundLayer& entry = m_model->vLayers[static_cast<std::size_t>(layer)];
    FlagOf(entry, column) = value;
    // A hidden layer cannot be edited, and an editable one is shown.
    if (column == kVisible && value == 0)
        entry.iEditable = 0;
    if (column == kEditable && value != 0)
        entry.iVisible = 1;
}

void LayersForm::OnFlagColumn(int column) {
    if (m_form == nullptr || m_model == nullptr)
        return;
    for (int row = 0; row < kRows; ++row) {
        const int layer = RowLayer(row);
        if (layer < 0)
            continue;
        SetFlag(layer, column, ButtonState(*m_form, FlagButton(row, column)) != 0 ? 1 : 0);
        const GroundLayer& entry = m_model->vLayers[static_cast<std::size_t>(layer)];
        SetButton(*m_form, FlagButton(row, kVisible), entry.iVisible);
        SetButton(*m_form, FlagButton(row, kEditable), entry.iEditable);
    }
    Repaint();
}

void LayersForm::OnToggleColumn(int column) {
    if (m_form == nullptr || m_model == nullptr)
        return;
    const int value = 1 - (ButtonState(*m_form, FlagButton(0, column)) != 0 ? 1 : 0);
    for (int row = 0; row < kRows; ++row)
        if (RowLayer(row) >= 0)
            SetButton(*m_form, FlagButton(row, column), value);
    OnFlagColumn(column);
}

void LayersForm::OnPickColor(int row) {
    const int layer = RowLayer(row);
    if (m_form == nullptr || m_model == nullptr || layer < 0)
        return;
    GroundLayer& entry = m_model->vLayers[static_cast<std::size_t>(layer)];
    const std::optional<platform::Color> chosen =
        platform::GetColorDialogs().ChooseColor(entry.colour, "Layer Colour");
    if (chosen)
        entry.colour = *chosen;
    if (CxButton* button = m_form->Button(ColourButton(row)))
        button->m_backColour = entry.colour;
    Redraw(*m_form);
    Repaint();
}

void LayersForm::OnCycleLineType(int row) {
    const int layer = RowLayer(row);
    if (m_form == nullptr || m_model == nullptr || layer < 0)
        return;
    GroundLayer& entry = m_model->vLayers[static_cast<std::size_t>(layer)];
    entry.iLineType = ((entry.iLineType % kLineTypes) + kLineTypes + 1) % kLineTypes;
    if (CxButton* button = m_form->Button(LineTypeButton(row)))
        button->m_caption = LineTypeName(entry.iLineType);
    Redraw(*m_form);
    Repaint();
}

void LayersForm::StoreTitles() {
    if (m_form == nullptr || m_model == nullptr)
        return;
    for (int row = 0; row < kRows; ++row) {
        const int layer = RowLayer(row);
        if (CxEditBox* title = m_form->EditBox(row); title != nullptr && layer >= 0)
            m_model->vLayers[static_cast<std::size_t>(layer)].sTitle = title->GetText();
    }
}

void LayersForm::OnPage(int direction) {
    if (m_form == nullptr)
        return;
    const int first = m_firstLayer + direction * kRows;
    if (first < 0 || first > kLastPageStart) {
        PlaySoundEffect(1);
        return;
    }
    StoreTitles();
    m_firstLayer = first;
    FillPage();
}

void LayersForm::OnClose(int ok) {
    if (m_model != nullptr) {
        if (ok) {
            StoreTitles();
        } else {
            m_model->vLayers = m_saved;
            m_model->iCurrentLayer = m_savedCurrentLayer;
        }
    }
    m_form = nullptr;
    Repaint();
}

void LayersForm::Repaint() {
    if (m_view2D != nullptr)
        m_view2D->RepaintForLayers();
    if (m_view3D != nullptr)
        m_view3D->RepaintForLayers();
}

void ResetLayerFormState() {
    g_LayersForm = LayersForm{};
}
