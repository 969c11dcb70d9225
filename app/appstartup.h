#pragma once

#include <optional>
#include <string>
#include <string_view>

// The window-free steps of the program's start and end: the app-wide tables, the folders, the
// configuration, the unit model of the serial number, the link monitor and the manual index.

#include "common/programname.h"  // kAppTitle

/// The program's title as the start dialog and the About box show it (kAppTitle).
extern std::string g_AppTitle;

/// A program path that contains this folder (in any letter case) selects the developer layout:
/// the data folders then lie under the folder that holds it, and developer commands are enabled.
inline constexpr char kDeveloperMarker[] = "/kyr-dev/";

/// Where the program finds and keeps its data.
struct FolderLayout {
    bool developer = false;
    std::string installDir;      ///< ends with '/'
    std::string factoryDataDir;  ///< ends with '/'
    std::string userDataDir;     ///< ends with '/'
    std::string configFile;
    friend bool operator==(const FolderLayout&, const FolderLayout&) = default;
};

/// The layout for a program at `programPath` (the whole path, whatever its length). Normal
/// layout: the installation root, its factory data folder, and the user root's "datau/" with
/// kyr.cfg in the user root. Developer layout: the program path up to and including the marker,
/// with "kyr/dataf/" and "kyr/datau/" under it and kyr.cfg in the factory data folder.
FolderLayout DeriveFolderLayout(std::string_view programPath, const std::string& installRoot,
                                const std::string& factoryDataDir, const std::string& userRoot);

/// Sets the folder globals and the calibration file names from the running program's layout and
/// creates the factory and study-case folders when missing ("could not create directory ..."
/// when that fails; start-up goes on).
void SetUpDirectories();

/// The start dialog's version text: the title up to its first '-', trailing blanks removed; empty
/// for a title without '-'.
std::string VersionText(std::string_view title);
/// The serial numbers a unit can have: its last three digits.
inline constexpr int kMinSerialNumber = 1;
inline constexpr int kMaxSerialNumber = 999;
/// What the start dialog says when its serial number is not one of them.
inline constexpr const char* kInvalidSerialText =
    "Invalid Serial Number... Enter 1 to 999 (its last 3 digits).";
/// The serial number of the start dialog's text: kMinSerialNumber to kMaxSerialNumber, else nullopt.
std::optional<int> ParseSerialText(std::string_view text);

/// The connection line of status-bar pane 1 for serial `sn`, the case and user unit models, the
/// link type, whether a channel exists, its current baud rate and the rate being tried (0 none,
/// KyrCom::kPortMissing when the serial port `port` does not exist).
std::string FormatConnectionStatus(int sn, int caseModel, int userModel, int comType, bool hasChannel,
                                   int currentBaud, int tryingBaud, const std::string& port);
/// Builds the connection line and queues it for the status bar. Any thread.
void UpdateConnectionStatus(int tryingBaud);
/// The last connection line built.
std::string ConnectionStatusText();

/// g_CaseSerialNumber := the entered serial number; the unit model and the calibration file names
/// follow from it.
void SelectUnitBySerial();

/// First step of the start: title, the instrument channel, the app-wide tables, the edition.
int AppPreInit();
/// Makes the serial number of the start dialog the entered and the case serial number.
void AcceptSerialNumber(int serial);
/// After the frame exists: folders, configuration, data library, greeting, unit model, link
/// monitor, manual index. Returns 1.
int PostFrameSetup();
/// At the end: writes the configuration, stops the link monitor and releases the channel.
void ExitInstance();
