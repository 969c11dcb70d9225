/*
 * Forwards editor requests to the document it refers to, which must outlive it. Model, solver,
 * analysis and soil are fetched anew on each call, so a replaced object is picked up at once. The
 * system-name and 3-D view requests go to callbacks, skipped while empty.
 */
#include "app/doceditorhost.h"

#include <filesystem>
#include <system_error>

#include "analysis/kyranal.h"
#include "app/kyrdoc.h"
#include "app/pagesetup.h"
#include "common/codepage.h"
#include "ground/casegroundfile.h"
#include "instrument/kyrdaq.h"

M139Data* DocEditorHost::GroundModel() {
    return m_document.pM139Data;
}

M139Slvr* DocEditorHost::Solver() {
    return m_document.GetSolver();
}

std::string DocEditorHost::CaseName() const {
    return common::FileNameToText(m_document.GetCaseName());
}

void DocEditorHost::BroadcastToViews(const void* sender, int target, int code) {
    m_document.BroadcastToViews(sender, target, code);
}

void DocEditorHost::SetModified() {
    m_document.SetModifiedFlag(true);
}

void DocEditorHost::EditSystemName() {
    if (editSystemName)
        editSystemName();
}

void DocEditorHost::Open3DView() {
    if (open3DView)
        open3DView();
}

// Gives -1 before any reading when the base path is empty (the path would be a bare ".001"), the
// instrument object is null or the file is absent; the error_code keeps exists() from throwing.
int DocEditorHost::ReadSavedGroundModel(M139Data& scratch) {
    const std::string base = m_document.GetCaseBasePath();
    const std::string path = base + ".001";
    std::error_code error;
    if (base.empty() || m_document.pKyrDaq == nullptr || !std::filesystem::exists(path, error))
        return -1;
    return ReadCaseGroundFile(scratch, path, 1, m_document.pKyrDaq->DATE);
}

platform::PageSetup DocEditorHost::PrintPageSetup() const {
    return AppPageSetup();
}

double DocEditorHost::FaultCurrent() const {
    return m_document.pKyrAnal != nullptr ? m_document.pKyrAnal->dFaultCurrent : 0.0;
}

// True means only that the edit was called, not that the value changed.
bool DocEditorHost::EditFaultCurrent() {
    if (m_document.pKyrAnal == nullptr)
        return false;
    m_document.pKyrAnal->EditFaultCurrent();
    return true;
}

CSoil* DocEditorHost::Soil() {
    return m_document.pSoil;
}
