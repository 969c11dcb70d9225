/*
 * Brings the program up and takes it down again. AppPreInit creates the channel and installs the
 * hooks, AcceptSerialNumber stores the serial number, and PostFrameSetup then sets the folders,
 * reads the configuration and starts the link monitor; ExitInstance undoes this. The steps share
 * globals for the channel, serial number and unit models, from which UpdateConnectionStatus builds
 * the connection line. That line is kept under a mutex because it can be built on one thread and
 * read on another.
 */
#include "app/appstartup.h"

#include <unistd.h>

#include <cctype>
#include <filesystem>
#include <mutex>

#include "app/autoreportflags.h"
#include "app/configfile.h"
#include "app/developmentoptions.h"
#include "app/kyrdoc.h"
#include "app/manualindex.h"
#include "app/measurementsetupform.h"
#include "app/newcaseform.h"
#include "common/appdefaults.h"
#include "common/appfolders.h"
#include "common/appglobals.h"
#include "common/cformat.h"
#include "common/folders.h"
#include "common/messagebox.h"
#include "common/soundeffect.h"
#include "common/speechvoice.h"
#include "common/statustext.h"
#include "elements/elementfactory.h"
#include "ground/dxfoptions.h"
#include "instrument/acquisitionhooks.h"
#include "instrument/casehooks.h"
#include "instrument/kyrcom.h"
#include "instrument/kyrdaq.h"
#include "instrument/linkglobals.h"
#include "instrument/linkhooks.h"
#include "instrument/linkmonitor.h"
#include "library/clbe.h"
#include "library/devicetable.h"

namespace fs = std::filesystem;

std::string g_AppTitle;

namespace {

std::mutex g_connectionMutex;
std::string g_ConnectionStatusText;

std::string Lower(std::string_view text) {
    std::string lower(text);
    // std::tolower is undefined for negative values other than EOF, which a plain char above 127
    // can be, hence the cast to unsigned char.
    for (char& c : lower)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return lower;
}

// Reads the Linux link to the running executable. On failure the path is empty, which contains no
// marker and so leads to the normal layout.
std::string ProgramPath() {
    std::error_code ec;
    const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    return ec ? std::string() : exe.string();
}

// An empty name is ignored and missing parent folders are created too. A failure is reported but
// not returned, so the caller carries on.
void CreateFolder(const std::string& folder) {
    std::error_code ec;
    if (folder.empty() || fs::is_directory(folder, ec))
        return;
    fs::create_directories(folder, ec);
    if (ec)
        KyrMessageBox("could not create directory " + folder);
}

}  // namespace

FolderLayout DeriveFolderLayout(std::string_view programPath, const std::string& installRoot,
                                const std::string& factoryDataDir, const std::string& userRoot) {
    FolderLayout layout;
    const std::string lower = Lower(programPath);
    // Lower changes no lengths, so a position found in the lower-case copy also holds in
    // programPath, and the folder keeps its own letter case. For "/home/u/Kyr-Dev/bin/app" the
    // marker is found at 7 and is 9 long, so installDir is the first 16 characters,
    // "/home/u/Kyr-Dev/".
    if (const auto at = lower.find(kDeveloperMarker); at != std::string::npos) {
        layout.developer = true;
        layout.installDir =
            std::string(programPath.substr(0, at + std::char_traits<char>::length(kDeveloperMarker)));
        layout.factoryDataDir = layout.installDir + "kyr/dataf/";
        layout.userDataDir = layout.installDir + "kyr/datau/";
        layout.configFile = layout.factoryDataDir + "kyr.cfg";
        return layout;
    }
    layout.installDir = installRoot;
    layout.factoryDataDir = factoryDataDir;
    layout.userDataDir = userRoot + "datau/";
    layout.configFile = userRoot + "kyr.cfg";
    return layout;
}

void SetUpDirectories() {
    const FolderLayout layout =
        DeriveFolderLayout(ProgramPath(), common::InstallRoot(), GetFactoryDataDir(), common::UserRoot());
    g_DeveloperTree = layout.developer ? 1 : 0;
    // The normal layout got its factory folder from GetFactoryDataDir, so just the developer
    // layout has to write a different one back.
    if (layout.developer)
        common::SetFactoryDataDir(layout.factoryDataDir);
    g_InstallDir = layout.installDir;
    g_FactoryDataDir = layout.factoryDataDir;
    SetUserDataDir(layout.userDataDir);
    g_ConfigFile = layout.configFile;
    KyrDaq names;
    names.BuildCalibrationFileNames();
    CreateFolder(g_FactoryDataDir);
    CreateFolder(GetUserDataDir());
}

// "ABC 5 - Name" gives "ABC 5"; a title that starts with '-' gives an empty text.
std::string VersionText(std::string_view title) {
    const auto dash = title.find('-');
    if (dash == std::string_view::npos)
        return {};
    std::string_view version = title.substr(0, dash);
    while (!version.empty() && std::isspace(static_cast<unsigned char>(version.back())))
        version.remove_suffix(1);
    return std::string(version);
}

// Both limits are accepted: 1 and 999 pass, 0 and 1000 give nullopt.
std::optional<int> ParseSerialText(std::string_view text) {
    const int value = common::LeadingInt(text);
    if (value < kMinSerialNumber || value > kMaxSerialNumber)
        return std::nullopt;
    return value;
}

std::string FormatConnectionStatus(int sn, int caseModel, int userModel, int comType, bool hasChannel,
                                   int currentBaud, int tryingBaud, const std::string& port) {
    using common::CFormat;
    // The order of the tests matters: an off-line link type hides any baud rate, and a missing
    // port is tested before the `<= 0` case so that it is not taken for "no rate being tried".
    if (comType != 1 && comType != 2)
        return CFormat("SN: %d,  Model: %d/%d,  Off-Line", sn, caseModel, userModel);
    if (tryingBaud == KyrCom::kPortMissing)
        return CFormat("SN: %d,  Model: %d/%d,  ", sn, caseModel, userModel) + MissingPortText(port);
    if (tryingBaud <= 0) {
        return hasChannel ? CFormat("SN: %d,  Model: %d/%d,  %d baud", sn, caseModel, userModel, currentBaud)
                          : CFormat("SN: %d,  Model: %d/%d,", sn, caseModel, userModel);
    }
    // The division drops the remainder: 57600 with 115200 being tried reads "Set to 57 kBaud -
    // Trying 115 kBaud", whereas the settled line above shows the full 57600.
    return hasChannel ? CFormat("SN: %d,  Model: %d/%d,  Set to %d kBaud - Trying %d kBaud", sn, caseModel,
                                userModel, currentBaud / 1000, tryingBaud / 1000)
                      : CFormat("SN: %d,  Model: %d/%d, - Trying %d kBaud", sn, caseModel, userModel,
                                tryingBaud / 1000);
}

void UpdateConnectionStatus(int tryingBaud) {
    KyrCom* com = g_KyrCom;
    const std::string line =
        FormatConnectionStatus(g_CaseSerialNumber, iCaseKyrUnitID, iUserKyrUnitID, iKyrComType,
                               com != nullptr, com != nullptr ? com->CurrentBaudRate() : 0, tryingBaud,
                               com != nullptr ? com->ConfiguredPortName() : std::string());
    {
        // The lock covers just the stored copy and is released before the status bar is called, so
        // no other code runs while the mutex is held.
        std::lock_guard lock(g_connectionMutex);
        g_ConnectionStatusText = line;
    }
    SetStatusPaneText(line);
}

std::string ConnectionStatusText() {
    std::lock_guard lock(g_connectionMutex);
    return g_ConnectionStatusText;
}

void SelectUnitBySerial() {
    // Set before InitKyrDaq, because the unit model follows from the case serial number.
    g_CaseSerialNumber = g_EnteredSerialNumber;
    KyrDaq daq;
    daq.InitKyrDaq();
    daq.BuildCalibrationFileNames();
}

int AppPreInit() {
    g_AppTitle = kAppTitle;
    // A channel that already exists is kept, so a repeated call does not leak one.
    if (g_KyrCom == nullptr)
        g_KyrCom = new KyrCom;
    InitAppDefaults();
    ResetDevelopmentOptions();
    LoadDeviceTable(kDeviceTableResource);
    InitGroundElements();
    g_EditionCode = 10;
    // The link reaches the status bar and the sound effects through the shell, the signal chain
    // the gain fields and the auto report's window option, new cases select the unit of the
    // entered serial number, and the DXF options dialog saves the settings at once.
    InstallLinkHooks({&UpdateConnectionStatus, &PlaySoundEffect});
    InstallAcquisitionHooks(
        {&ShowVoltageGain, &ShowCurrentGain, &ShowSGain, &AutoReportForcesHanning4Window});
    // Starts from the installed hooks and puts the changed copy back, so that hooks not named here
    // keep their earlier values.
    CaseHooks hooks = GetCaseHooks();
    hooks.selectUnitBySerial = &SelectUnitBySerial;
    hooks.autoReportRunning = &AutoReportRunning;
    // The new-case forms (tests may have installed their own answers).
    if (!hooks.newCaseForm)
        hooks.newCaseForm = [](KyrDaq& daq) { return NewCaseForm(daq).Run(); };
    if (!hooks.measurementSetupForm)
        hooks.measurementSetupForm = [](KyrDaq& daq) { return MeasurementSetupForm(daq).Run() ? 1 : 0; };
    InstallCaseHooks(hooks);
    // Measurements and playbacks end with the case's analysis and repaint the case's views.
    InstallDocumentHooks();
    g_SaveDxfConfiguration = &WriteProgramConfiguration;
    return 1;
}

// Stores the number unchecked; the range test is in ParseSerialText. The 0 passed on means that no
// baud rate is being tried.
void AcceptSerialNumber(int serial) {
    g_EnteredSerialNumber = serial;
    g_CaseSerialNumber = serial;
    UpdateConnectionStatus(0);
}

int PostFrameSetup() {
    // Has to come first: it gives g_ConfigFile and the data folders their values before the later
    // steps load anything.
    SetUpDirectories();
    ReadProgramConfiguration();
    g_Lbe.Initialize();
    g_SpeechVoice.SetText("Welcome to the KYR.");
    g_SpeechVoice.Create();
    {
        // InitKyrDaq is run for its effect on iCaseKyrUnitID. The user and detected models start
        // out equal to it, and the connection line built next shows them.
        KyrDaq daq;
        daq.InitKyrDaq();
        iUserKyrUnitID = iCaseKyrUnitID;
        g_DetectedUnitID = iCaseKyrUnitID;
    }
    UpdateConnectionStatus(0);
    StartLinkMonitor();
    LoadHelpIndex();
    return 1;
}

void ExitInstance() {
    WriteProgramConfiguration();
    if (g_KyrCom != nullptr) {
        // The monitor is stopped before the channel is deleted, so that it cannot use a freed one.
        // The pointer is then set to null, which UpdateConnectionStatus reads as "no channel".
        StopLinkMonitor();
        delete g_KyrCom;
        g_KyrCom = nullptr;
    }
    InstallLinkHooks({});
    InstallAcquisitionHooks({});
    RemoveDocumentHooks();
    g_SaveDxfConfiguration = nullptr;
}
