// The 3-D view's lightning commands: the analysis options, the shielding-angle method, the
// rolling-sphere run of the view's case and its reports.

#include <memory>
#include <string>
#include <vector>

#include "analysis/lsaanalysisrun.h"
#include "elements/electrode.h"
#include "ground/clsa.h"
#include "ground/keraunoslibrary.h"
#include "ground/lsaforms.h"
#include "ground/m139data.h"
#include "ground/shieldingangle.h"
#include "solver/programmodes.h"
#include "view3d/m139oglview.h"

namespace {

/// The program's one analysis worker; a second start while it runs is refused.
LsaAnalysisRun& AnalysisRun() {
    // Built on the first call and shared by every view, so a run started from one view also holds
    // off a start from another.
    static LsaAnalysisRun run;
    return run;
}

// Copies the element pointers in model order. The elements stay the model's own, so the list is
// good only as long as they exist.
std::vector<Electrode*> ElementsOf(const M139Data& model) {
    std::vector<Electrode*> elements;
    for (Electrode* element : model.Elements())
        elements.push_back(element);
    return elements;
}

}  // namespace

void M139OglView::EditLightningOptions() {
    if (m_model == nullptr)
        return;
    // The case is marked changed only when the form reports acceptance, while the repaint follows
    // either way.
    if (EditLsaOptions(g_Lsa, *m_model, KeraunosLibraryPath()))
        m_host.SetModified();
    Repaint();
}

void M139OglView::ShowShieldingAngle() {
    if (m_model == nullptr)
        return;
    m_showShielding = true;
    // Results of an earlier run go before the form opens, so the display switched on above starts
    // empty.
    g_ShieldingAngle.ClearElements();
    // The form can outlive this view. A weak pointer does not prolong m_alive, so lock() fails
    // once the view is destroyed, and each hook must test it before it touches a member through
    // this.
    std::weak_ptr<int> alive = m_alive;
    ShieldingOptionsHooks hooks;
    hooks.elements = [this, alive] {
        // The model is read when the hook runs, not when it is made, so a model attached later is
        // the one used. Without a view or a model the list is empty.
        return alive.lock() && m_model ? ElementsOf(*m_model) : std::vector<Electrode*>();
    };
    hooks.changed = [this, alive] {
        if (!alive.lock())
            return;
        m_host.SetModified();
        m_host.BroadcastToViews(0, 0);
        Repaint();
    };
    ShowShieldingOptions(g_ShieldingAngle, std::move(hooks));
    Repaint();
}

void M139OglView::ToggleShieldingDisplay() {
    m_showShielding = !m_showShielding;
    Repaint();
}

void M139OglView::ClearShielding() {
    // The shielding results are global to the program, so the other views are told to repaint too.
    // The show flag is left as it was.
    g_ShieldingAngle.ClearElements();
    m_host.BroadcastToViews(0, 0);
    Repaint();
}

void M139OglView::RunLightningAnalysis() {
    if (m_model == nullptr)
        return;
    g_LsaMode = 1;
    std::weak_ptr<int> alive = m_alive;
    // The view may be closed before the worker ends, hence the same token check as in the
    // shielding hooks.
    const auto ended = [this, alive] {
        if (!alive.lock())
            return;
        m_host.BroadcastToViews(0, 0);
        Repaint();
    };
    AnalysisRun().Start(*m_model, g_Lsa, KeraunosLibraryPath(), ended);
}

namespace {

// The report receives zero-based positions in model order, not pointers: with the second and
// fourth of four elements selected it gets 1 and 3. The counter therefore advances for unselected
// elements as well. A null model gives an empty selection and blank layer titles.
void ShowReport(M139Data* model, LsaReport report) {
    std::vector<int> selected;
    if (model != nullptr) {
        int position = 0;
        for (Electrode* element : model->Elements()) {
            if (element->iSelected)
                selected.push_back(position);
            ++position;
        }
    }
    ShowLsaReport(report, selected,
                  [model](int layer) { return model ? model->GetLayerTitle(layer) : std::string(); });
}

}  // namespace

void M139OglView::ShowStrikeTable() {
    ShowReport(m_model, LsaReport::StrikeTable);
}

void M139OglView::ShowStrikePlot() {
    ShowReport(m_model, LsaReport::StrikePlot);
}

void M139OglView::ToggleStrikeMarkers() {
    // The flag belongs to this view's draw context, so other views keep their own setting, and the
    // changed value makes the element pass be recorded again.
    m_draw.iStrikeMarkers = m_draw.iStrikeMarkers ? 0 : 1;
    Repaint();
}
