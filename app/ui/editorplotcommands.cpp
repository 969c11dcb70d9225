#include "app/ui/editorplotcommands.h"

#include "app/commandids.h"
#include "editor/editorhost.h"
#include "editor/m139view.h"
#include "ground/safetycriteriaform.h"
#include "solver/voltagegrid.h"

namespace {

int PageOf(int id) {
    switch (id) {
        case cmd::kEditorPage1:
            return 1;
        case cmd::kEditorPage2:
            return 2;
        case cmd::kEditorPage3:
            return 3;
        default:
            return 0;
    }
}

int QuantityOf(int id) {
    switch (id) {
        case cmd::kPlotEarthVoltage:
            return kEarthVoltage;
        case cmd::kPlotTouchVoltage:
            return kTouchVoltage;
        case cmd::kPlotStepVoltage:
            return kStepVoltage;
        case cmd::kPlotConductorVoltage:
            return kConductorVoltage;
        default:
            return kNoPlotQuantity;
    }
}

}  // namespace

std::optional<CommandState> QueryPlotCommand(const M139View& view, int id) {
    const EditorViewState& state = view.State();
    const bool running = view.PlotUpdateRunning();
    if (const int page = PageOf(id))
        return CommandState{!running, state.iCurrentPage == page, true};
    // The quantity is the plot page's: on the other pages it stays as chosen, greyed.
    if (const int quantity = QuantityOf(id))
        return CommandState{!running && state.iCurrentPage == 2, state.iPlotQuantity == quantity, true};
    switch (id) {
        case cmd::kInsertPlotFrame:
            return CommandState{(state.iCurrentPage == 2 || state.iCurrentPage == 3) && !running};
        case cmd::kUpdatePlots:
            // The frames map the chosen quantity; each profile line computes its own report mode.
            return CommandState{((state.iCurrentPage == 2 && state.iPlotQuantity != kNoPlotQuantity) ||
                                 state.iCurrentPage == 3) &&
                                !running};
        case cmd::kStopPlotUpdate:
            return CommandState{running};
        case cmd::kPlotFaultCurrent:
            return CommandState{!running};
        case cmd::kPlotSafetyCriteria:
            // The limits enter no computation: they may change while a pass runs.
            return CommandState{view.Model() != nullptr};
        default:
            return std::nullopt;
    }
}

bool RunPlotCommand(M139View& view, int id) {
    if (const int page = PageOf(id))
        return view.SetCurrentPage(page), true;
    if (const int quantity = QuantityOf(id)) {
        // A new quantity makes the maps of the old one stale.
        if (view.SetPlotQuantity(quantity))
            view.InvalidatePlotGrids();
        return true;
    }
    switch (id) {
        case cmd::kInsertPlotFrame:
            // A frame on the plot page, a profile line on the profile page.
            if (view.State().iCurrentPage == 3)
                view.InsertProfileLine();
            else
                view.InsertPlotFrame();
            return true;
        case cmd::kUpdatePlots:
            view.UpdatePlotFrames();
            return true;
        case cmd::kStopPlotUpdate:
            view.StopPlotUpdate();
            return true;
        case cmd::kPlotFaultCurrent:
            view.OnFaultCurrent();
            return true;
        case cmd::kPlotSafetyCriteria:
            if (M139Data* model = view.Model())
                EditSafetyCriteria(*model);
            return true;
        default:
            return false;
    }
}
