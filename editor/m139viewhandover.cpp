// The editor view's commands that hand the ground model to another subsystem: DXF export and
// import, the BRAVK import, the soil form and the composite element library.

#include <optional>
#include <string>

#include "editor/m139view.h"
#include "ground/bravkimport.h"
#include "ground/ccmplibrary.h"
#include "ground/cdxfio.h"
#include "ground/groundcommit.h"
#include "ground/m139data.h"
#include "platform/api/filedialogs.h"
#include "platform/api/services.h"
#include "soil/csoil.h"
#include "soil/soiluserform.h"

namespace {

constexpr char kDxfFilter[] = "DXF File (*.dxf)|*.dxf|All Files (*.*)|*.*||";

std::optional<std::string> ChooseDxfFile(bool save) {
    platform::FileDialogRequest request;
    request.save = save;
    request.title = save ? "Export to a DXF File..." : "Import a DXF File...";
    request.filter = kDxfFilter;
    request.defaultExtension = "dxf";
    request.confirmOverwrite = save;
    return platform::GetFileDialogs().ChooseFile(request);
}

}  // namespace

void M139View::OnExportDxf() {
    if (m_model == nullptr)
        return;
    if (const auto path = ChooseDxfFile(true))
        g_DxfIo.ExportDxf(nullptr, *m_model, *path);
}

void M139View::OnImportDxf() {
    if (m_model == nullptr || RefuseWhileBusy())
        return;
    if (const auto path = ChooseDxfFile(false); path && g_DxfIo.ImportDxf(nullptr, *m_model, *path))
        m_window.Invalidate();
}

void M139View::OnImportBravkFile() {
    if (m_model == nullptr || RefuseWhileBusy())
        return;
    platform::FileDialogRequest request;
    request.title = "Import BRAVK file";
    request.filter = "BRAVK Files (*.DT1)|*.DT1|All Files (*.*)|*.*||";
    request.defaultExtension = "DT1";
    const auto path = platform::GetFileDialogs().ChooseFile(request);
    if (!path)
        return;
    BravkImport(*m_model).ImportFile(*path);
    RebuildSelection();
}

void M139View::OnSoil() {
    CSoil* soil = m_host.Soil();
    if (soil == nullptr || m_model == nullptr || soil->pM139Data != m_model) {
        // A ground model of no case has no soil interpretation: the note says where it is.
        ShowSoilUserForm(m_host.CaseName(),
                         m_model != nullptr && m_model->CaseTitle ? m_model->CaseTitle() : "");
        return;
    }
    if (RefuseWhileBusy())
        return;
    // Whatever the soil forms change of the case's soil is one undo step; it drops the solution.
    GroundCommit commit(*m_model);
    commit.ModifySoil();
    soil->ShowMainForm();
    commit.Push("Soil Model");
}

void M139View::OnCompositeLibrary() {
    if (m_model == nullptr)
        return;
    g_CmpLibrary.pView = this;
    g_CmpLibrary.pDocument = nullptr;
    g_CmpLibrary.pM139Data = m_model;
    g_CmpLibrary.ShowLibraryDialog();
}
