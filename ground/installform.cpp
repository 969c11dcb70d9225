#include "ground/installform.h"

#include <string>

#include "common/folders.h"
#include "common/pathresolver.h"
#include "common/programname.h"
#include "forms/cxdialog.h"

std::unique_ptr<CxDialog> LoadInstallationForm(const char* relativePath, void* owner) {
    const std::string root = common::InstallRoot();
    auto form = std::make_unique<CxDialog>();
    form->m_formFilePath = common::ResolvePath(root, relativePath).value_or(root + relativePath);
    form->m_owner = owner;
    form->m_programName = GetProgramName();
    if (!form->LoadForm())
        return nullptr;
    return form;
}
