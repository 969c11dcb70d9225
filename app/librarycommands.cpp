#include "app/librarycommands.h"

#include <filesystem>
#include <system_error>

#include "app/commandids.h"
#include "instrument/calibration/daulibrary.h"
#include "library/ccondmechparest.h"
#include "library/clbe.h"

bool IsLibraryCommand(int id) {
    switch (id) {
        case cmd::kConductorLibrary:
        case cmd::kCableConfigurations:
        case cmd::kCableLibrary:
        case cmd::kTowerLibrary:
        case cmd::kTowerPicker:
        case cmd::kConductorMechanics:
        case cmd::kDauLibrary:
            return true;
        default:
            return false;
    }
}

bool LibraryCommandAvailable(int id) {
    std::error_code error;
    switch (id) {
        case cmd::kConductorLibrary:
            return !g_Lbe.sLibraryDir.empty();
        case cmd::kCableConfigurations:
            return g_Lbe.FindDataFile(kCableGeometryFile).has_value();
        case cmd::kCableLibrary:
            return g_Lbe.HasLibraryFiles(kCableDataExtension);
        case cmd::kTowerLibrary:
        case cmd::kTowerPicker:
            return !g_Lbe.sTowerLibraryFile.empty() &&
                   std::filesystem::exists(g_Lbe.sTowerLibraryFile, error);
        case cmd::kConductorMechanics:
            return CCondMechParEst::FormInstalled();
        case cmd::kDauLibrary:
            return DauLibrary::FormInstalled();
        default:
            return false;
    }
}

void RunLibraryCommand(int id) {
    switch (id) {
        case cmd::kConductorLibrary:
            g_Lbe.EditConductorLibrary();
            break;
        case cmd::kCableConfigurations:
            g_Lbe.SelectCableConfiguration();
            break;
        case cmd::kCableLibrary:
            g_Lbe.SelectCable();
            break;
        case cmd::kTowerLibrary:
            g_Lbe.ShowTowerLibrary();
            break;
        case cmd::kTowerPicker:
            g_Lbe.SelectTower();
            break;
        case cmd::kConductorMechanics: {
            CCondMechParEst estimation;
            estimation.ShowForm();
            break;
        }
        case cmd::kDauLibrary: {
            // Browsing only: no part of the program takes a chosen unit.
            DauLibrary library;
            library.Load();
            library.Choose();
            break;
        }
        default:
            break;
    }
}
