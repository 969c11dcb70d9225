#include "common/appdefaults.h"

#include "common/messagebox.h"
#include "common/speechvoice.h"

void InitAppDefaults() {
    InitFunctionTables();
    ResetProgramSettings();
    ResetElementDefaults();
    g_LinkStatusState = 0;
    g_DeveloperTree = 0;
    ResetSessionState();
    iKyrFunction = 0;
    if (g_ResetDevelopmentOptionsHook)
        g_ResetDevelopmentOptionsHook();
    ResetEditorState();
    BuildPlotQuantityNames();
}

void SpeakOrMessageBox(const std::string& text) {
    if (!SpeakStatus(text, 0))
        KyrMessageBox(text);
}
