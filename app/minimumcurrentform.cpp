#include "app/minimumcurrentform.h"

#include "common/cformat.h"
#include "common/folders.h"
#include "common/functiontables.h"
#include "common/programname.h"
#include "forms/cxdialog.h"
#include "forms/cxeditbox.h"

namespace {

// The form edits the functions that inject a current; the pole ground and the oscilloscope keep
// their values.
constexpr int kEditedFunctions = 8;

}  // namespace

void EditMinimumOperatingCurrents() {
    CxDialog form;
    form.m_formFilePath =
        common::FindFactoryFile("kyr_009.DFE").value_or(GetFactoryDataDir() + "kyr_009.DFE");
    form.m_programName = GetProgramName();
    if (!form.LoadForm())
        return;
    for (int i = 0; i < kEditedFunctions; ++i) {
        if (CxEditBox* edit = form.EditBox(i))
            edit->SetText(common::CFormat("%.2f", g_MinOperatingCurrent[i]));
    }
    form.DoModal();
    for (int i = 0; i < kEditedFunctions; ++i) {
        if (CxEditBox* edit = form.EditBox(i))
            g_MinOperatingCurrent[i] = common::LeadingDouble(edit->GetText());
    }
}
