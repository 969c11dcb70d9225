#include "solver/m139slvr.h"

#include "common/appdefaults.h"
#include "solver/ccondseg.h"

M139Slvr::M139Slvr() = default;

M139Slvr::~M139Slvr() {
    FreeAnalysisData();
    FreeProbeArrays();
    ClearSegmentation();
}

void M139Slvr::AttachModel(M139Data* data, SolverModel* model) {
    pM139Data = data;
    pModel = model;
}

SolverModel* M139Slvr::DetachData(const SolverModel* model) {
    SolverModel* previous = pModel;
    if (model != nullptr && model == pModel) {
        pM139Data = nullptr;
        pModel = nullptr;
        bSolved = 0;
        bSegmented = 0;
    }
    return previous;
}

SolverHostRecord* M139Slvr::DetachHost(const SolverHostRecord* host) {
    SolverHostRecord* previous = pHost;
    if (host != nullptr && host == pHost) {
        pHost = nullptr;
        DetachData(pModel);
    }
    return previous;
}

int M139Slvr::GetGroundModel() const {
    if (g_EditionCode == 10 || pHost == nullptr)
        return 0;
    return pHost->iGroundModel;
}

int M139Slvr::ClearSegmentation() {
    vCondSegs.Clear();
    vContribSegs.Clear();
    vGndSegNodes.clear();
    return 1;
}
