#include "instrument/factoryform.h"

#include <string>

#include "common/folders.h"
#include "common/programname.h"
#include "forms/cxdialog.h"

bool LoadFactoryForm(CxDialog& form, std::string_view name, void* owner) {
    form.m_formFilePath = common::FindFactoryFile(name).value_or(GetFactoryDataDir() + std::string(name));
    form.m_programName = GetProgramName();
    form.m_owner = owner;
    return form.LoadForm();
}
