#include "app/minimumcurrentform.h"

#include "common/cformat.h"
#include "common/folders.h"
#include "common/functiontables.h"
#include "common/programname.h"
#include "forms/cxdialog.h"
#include "forms/cxeditbox.h"
#include "forms/typednumber.h"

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
        form.ExpectNumber(i, "Minimum current, " + g_FunctionNames[static_cast<std::size_t>(i)],
                          forms::AtLeast(0));
    }
    // Cancel takes the values too; a text that is no number keeps the current it replaced.
    form.DoModal();
    for (int i = 0; i < kEditedFunctions; ++i)
        g_MinOperatingCurrent[i] = forms::EditNumber(form, i, g_MinOperatingCurrent[i]);
}
