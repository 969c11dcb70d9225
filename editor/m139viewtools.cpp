// The editor view's Tools: the ground model options of the solver and the reports of the case's
// solution (point-to-point impedance, maximum conductor currents).

#include "editor/m139view.h"
#include "ground/m139data.h"
#include "solver/conductorcurrentreport.h"
#include "solver/groundmodeloptionsforms.h"
#include "solver/groundsolution.h"
#include "solver/m139slvr.h"
#include "solver/programmodes.h"

bool M139View::HasSolution() const {
    return m_model != nullptr && m_model->Solution() != nullptr && !PlotUpdateRunning();
}

bool M139View::InEditMode() {
    return g_KyrEditMode == 1;
}

void M139View::OnModelOptions() {
    if (m_model == nullptr || !InEditMode() || RefuseWhileBusy())
        return;
    M139Slvr* solver = m_host.Solver();
    EditGroundModelOptions(m_model->GetOptions(), solver != nullptr ? solver->HostRecord() : nullptr);
    m_window.Invalidate();
}

void M139View::OnPointToPointImpedance() {
    if (HasSolution())
        m_model->ShowPointToPointImpedance();
}

void M139View::OnMaxConductorCurrent() {
    if (!HasSolution())
        return;
    const std::shared_ptr<const GroundSolution> solution = m_model->Solution();
    if (ComputeMaxConductorCurrents(solution.get()))
        ShowMaxConductorCurrentForm(*solution, [this] { RepaintAllViews(); });
    // The form marked the segments of its selected row while it was open.
    RepaintAllViews();
}
