/*
 * Loads a dialog from a form file, fills it and runs it modally; edits made in the text boxes are
 * not read back, and the dialog is destroyed on return.
 */
#include "soil/soiluserform.h"

#include <memory>

#include "common/folders.h"
#include "common/pathresolver.h"
#include "common/programname.h"
#include "forms/cxdialog.h"
#include "forms/cxtextbox.h"

int ShowSoilUserForm(const std::string& caseName, const std::string& caseTitle) {
    const std::string folder = GetFactoryDataDir();
    auto form = std::make_unique<CxDialog>();
    // An unresolved name falls back to the plain path, leaving LoadForm to decide whether the form
    // can be shown.
    form->m_formFilePath = common::ResolvePath(folder, "SOIL_USER.DFE").value_or(folder + "SOIL_USER.DFE");
    form->m_programName = GetProgramName();
    if (!form->LoadForm())
        return 0;
    // The boxes exist only once the form is loaded, and a form lacking one is still shown.
    if (CxTextBox* name = form->TextBox(0))
        name->m_text = caseName;
    if (CxTextBox* title = form->TextBox(1))
        title->m_text = caseTitle;
    return form->DoModal();
}
