// The surface colours form of the 3-D view: whether the plotted surfaces are banded by voltage,
// the three band colours and the two voltages between the bands. The buttons and edits change the
// ground model at once, so that the view shows each change; Cancel gives the model back what it
// had when the form opened.

#include <cmath>
#include <limits>
#include <optional>

#include "common/cformat.h"
#include "elements/elementform.h"
#include "elements/grd_ge14.h"
#include "elements/grd_ge24.h"
#include "forms/cxbutton.h"
#include "forms/cxdialog.h"
#include "forms/cxeditbox.h"
#include "forms/formrunner.h"
#include "forms/typednumber.h"
#include "ground/m139data.h"
#include "ground/safetylimits.h"
#include "platform/api/colordialogs.h"
#include "platform/api/services.h"
#include "view3d/m139oglview.h"

namespace {

constexpr char kFormFile[] = "GRD_SURFACE_COLORS.DFE";
// Items of the form.
constexpr int kUpperVoltageBox = 0;
constexpr int kLowerVoltageBox = 1;
constexpr int kHighestText = 0;
constexpr int kLowestText = 1;
constexpr int kOneColourRadio = 0;
constexpr int kBandsRadio = 1;
/// The colour buttons and the colour each picks: the top band first.
constexpr std::pair<int, int> kColourButtons[] = {{3, 2}, {4, 1}, {5, 0}};
constexpr int kTouchButton = 6;
constexpr int kStepButton = 7;
constexpr int kEarthButton = 8;
/// Shown when a polygonal plot frame with its own colour range plots, else the other.
constexpr int kOwnRangeGroup = 2;
constexpr int kSharedRangeGroup = 1;

/// What the form works on, handed to every callback as the form's owner.
struct SurfaceColorsSession {
    M139OglView& view;
    M139Data& model;
    /// While the presets write the edit boxes, their change callbacks leave the model alone.
    bool writingEdits = false;
};

SurfaceColorsSession& Session(void* owner) {
    return *static_cast<SurfaceColorsSession*>(owner);
}

void ShowColours(CxDialog& form, const M139Data& model) {
    for (int k = 0; k < 3; ++k)
        form.SetGroupOption(k, static_cast<int>(model.surfaceColors[static_cast<std::size_t>(k)]));
    elementform::Repaint(form);
}

void PickColour(CxDialog& form, SurfaceColorsSession& s, int k) {
    platform::Color& colour = s.model.surfaceColors[static_cast<std::size_t>(k)];
    if (auto chosen = platform::GetColorDialogs().ChooseColor(colour, "Surface Color")) {
        colour = *chosen;
        ShowColours(form, s.model);
        s.view.RepaintForLayers();
    }
}

void VoltagesEdited(CxDialog& form, SurfaceColorsSession& s) {
    if (s.writingEdits)
        return;
    // A half-typed number keeps the band where it was.
    s.model.dSurfaceVoltages[0] = forms::EditNumber(form, kLowerVoltageBox, s.model.dSurfaceVoltages[0]);
    s.model.dSurfaceVoltages[1] = forms::EditNumber(form, kUpperVoltageBox, s.model.dSurfaceVoltages[1]);
    s.view.RepaintForLayers();
}

/// Bands at half the limit and at the limit.
void Preset(CxDialog& form, SurfaceColorsSession& s, double limit) {
    s.model.dSurfaceVoltages[0] = 0.5 * limit;
    s.model.dSurfaceVoltages[1] = limit;
    s.writingEdits = true;
    elementform::SetEditNumber(form, kUpperVoltageBox, "%.1f", limit);
    elementform::SetEditNumber(form, kLowerVoltageBox, "%.1f", 0.5 * limit);
    s.writingEdits = false;
    s.view.RepaintForLayers();
}

void InstallCallbacks(CxDialog& form) {
    using elementform::OnClick;
    for (const auto& [button, k] : kColourButtons)
        OnClick(form, button, [k](CxDialog* f, void* owner) { PickColour(*f, Session(owner), k); });
    for (int radio : {kOneColourRadio, kBandsRadio})
        OnClick(form, radio, [](CxDialog* f, void* owner) {
            SurfaceColorsSession& s = Session(owner);
            s.model.iEnableSurfaceColors = elementform::ButtonChecked(*f, kOneColourRadio) ? 0 : 1;
            s.view.RepaintForLayers();
        });
    OnClick(form, kTouchButton, [](CxDialog* f, void* owner) {
        Preset(*f, Session(owner), TouchVoltageLimit(Session(owner).model));
    });
    OnClick(form, kStepButton, [](CxDialog* f, void* owner) {
        Preset(*f, Session(owner), StepVoltageLimit(Session(owner).model));
    });
    OnClick(form, kEarthButton,
            [](CxDialog* f, void* owner) { Preset(*f, Session(owner), kEarthVoltageLimit); });
    for (int box : {kUpperVoltageBox, kLowerVoltageBox})
        if (CxEditBox* edit = form.EditBox(box))
            edit->m_onChange = [](CxDialog* f, void* owner) { VoltagesEdited(*f, Session(owner)); };
}

}  // namespace

void M139OglView::SurfaceColorsForm() {
    if (m_model == nullptr)
        return;
    SurfaceColorsSession session{*this, *m_model};
    std::unique_ptr<CxDialog> form = elementform::Load(kFormFile, &session, "Surface Colors");
    if (!form)
        return;

    // The range of the voltages the visible plot frames show.
    double lowest = std::numeric_limits<double>::infinity();
    double highest = -std::numeric_limits<double>::infinity();
    bool ownRange = false;
    for (Electrode* each : m_model->Elements()) {
        Electrode& element = *each;
        // The plot frames live on the plot page.
        if (element.iPageId != 2 || !element.IsVisible(m_state, 4, 0))
            continue;
        std::shared_ptr<const VoltageGrid> grid;
        if (auto* frame = dynamic_cast<GRD_GE14*>(&element)) {
            grid = frame->CurrentVoltageGrid();
        } else if (auto* polygonal = dynamic_cast<GRD_GE24*>(&element)) {
            grid = polygonal->CurrentVoltageGrid();
            ownRange = ownRange || polygonal->iOwnRange != 0;
        }
        if (grid) {
            lowest = std::min(lowest, grid->vmin);
            highest = std::max(highest, grid->vmax);
        }
    }
    form->ShowGroup(ownRange ? kSharedRangeGroup : kOwnRangeGroup, 0);
    elementform::SetEditNumber(*form, kUpperVoltageBox, "%.1f", m_model->dSurfaceVoltages[1]);
    elementform::SetEditNumber(*form, kLowerVoltageBox, "%.1f", m_model->dSurfaceVoltages[0]);
    if (lowest != std::numeric_limits<double>::infinity()) {
        elementform::SetTextBox(*form, kHighestText, common::CFormat("%.1f V", highest));
        elementform::SetTextBox(*form, kLowestText, common::CFormat("%.1f V", lowest));
    }
    form->SetRadioSelection({kOneColourRadio, kBandsRadio}, m_model->iEnableSurfaceColors != 0 ? 1 : 0);
    form->ExpectNumber(kUpperVoltageBox, "Upper voltage");
    form->ExpectNumber(kLowerVoltageBox, "Lower voltage");
    InstallCallbacks(*form);
    ShowColours(*form, *m_model);

    const int enabled = m_model->iEnableSurfaceColors;
    const auto colours = m_model->surfaceColors;
    const auto voltages = m_model->dSurfaceVoltages;
    if (form->DoModal() == 1) {
        m_model->bModified = 1;
        m_host.SetModified();
    } else {
        m_model->iEnableSurfaceColors = enabled;
        m_model->surfaceColors = colours;
        m_model->dSurfaceVoltages = voltages;
    }
    Repaint();
}
