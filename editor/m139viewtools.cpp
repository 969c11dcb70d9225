// The editor view's Tools: the ground model options of the solver and the reports of a solved
// grounding system (point-to-point impedance, maximum conductor currents).

#include "editor/m139view.h"
#include "ground/m139data.h"
#include "solver/groundmodeloptionsforms.h"
#include "solver/m139slvr.h"
#include "solver/programmodes.h"

bool M139View::HasSolution() const {
    const M139Slvr* solver = m_host.Solver();
    return m_model != nullptr && solver != nullptr && solver->bSolved && !PlotUpdateRunning();
}

bool M139View::InEditMode() {
    return g_KyrEditMode == 1;
}

void M139View::OnModelOptions() {
    if (m_model == nullptr || !InEditMode() || RefuseWhileBusy())
        return;
    M139Slvr* solver = m_host.Solver();
    EditGroundModelOptions(m_model->GetOptions(), solver != nullptr ? solver->pHost : nullptr);
    m_window.Invalidate();
}

void M139View::OnPointToPointImpedance() {
    if (HasSolution())
        m_model->ShowPointToPointImpedance();
}

void M139View::OnMaxConductorCurrent() {
    if (!HasSolution())
        return;
    M139Slvr& solver = *m_host.Solver();
    if (solver.ComputeMaxConductorCurrents())
        solver.ShowMaxConductorCurrentForm();
    // The form marked the segments of its selected row while it was open.
    RepaintAllViews();
}
