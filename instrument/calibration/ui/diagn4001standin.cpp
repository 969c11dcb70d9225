#include "common/messagebox.h"
#include "instrument/calibration/ui/diagnosticswindow.h"

// Stand-in until the diagnostics window of model 4001 lands: it says so instead of opening.
void RunDiagn4001(QWidget*) {
    KyrMessageBox("The diagnostics window of model 4001 is not available yet.");
}
