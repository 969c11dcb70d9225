/*
 * Chooses the diagnostics dialog by unit model and runs it modally: 2001 and 3001 share one
 * window, 4001 has its own, and any other number only shows a message.
 */
#include "instrument/calibration/ui/diagnosticswindow.h"

#include "common/messagebox.h"
#include "instrument/calibration/ui/diagn.h"
#include "instrument/calibration/ui/diagn4001.h"

void OpenDiagnosticsWindow(int model, QWidget* parent) {
    switch (model) {
        case 2001:
        case 3001: {
            Diagn window(parent);
            window.exec();
            break;
        }
        case 4001:
            RunDiagnostics4001(parent);
            break;
        default:
            KyrMessageBox("Invalid iCaseKyrUnitID");
            break;
    }
}
