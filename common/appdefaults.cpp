#include "common/appdefaults.h"

#include "common/messagebox.h"
#include "common/speechvoice.h"

void InitAppDefaults() {
    InitFunctionTables();
    ResetProgramSettings();
    ResetElementDefaults();
    g_LinkStatusState = 0;
    g_DeveloperTree = 0;
    iKyrFunction = 0;
    BuildPlotQuantityNames();
}

void SpeakOrMessageBox(const std::string& text) {
    if (!SpeakStatus(text, 0))
        KyrMessageBox(text);
}
