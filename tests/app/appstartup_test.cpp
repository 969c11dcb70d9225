/*
 * Checks the start-up helpers and then the whole cycle from AppPreInit to ExitInstance. The folder
 * layout, version text, serial number and status line tests pass literal values to a function and
 * compare what it returns. The last two tests work on process-wide globals, so they save
 * g_InstallDir and g_ConfigFile first and put them back at the end. In the final test the order
 * matters: the hooks checked there exist after AppPreInit, and ExitInstance has to take the shell
 * services away again.
 */
#include "app/appstartup.h"

#include <gtest/gtest.h>

#include <memory>
#include <utility>
#include <vector>

#include "app/autoreportflags.h"
#include "common/appfolders.h"
#include "common/appglobals.h"
#include "elements/elementdirectives.h"
#include "ground/dxfoptions.h"
#include "instrument/acquisitionhooks.h"
#include "instrument/casehooks.h"
#include "instrument/kyrcom.h"
#include "library/devicetable.h"
#include "platform/testing/recordinguserinteraction.h"
#include "platform/testing/scopedservice.h"

namespace {

TEST(FolderLayout, NormalLayoutUsesTheInstallationAndUserRootsWhateverThePathLength) {
    // Story: the program path was cut at 127 characters, so a deep installation lost its folders.
    const std::string deep = "/opt/" + std::string(200, 'x') + "/bin/winkyr";
    // The program path is 216 characters long (5 + 200 + 11), well past 127. None of the expected
    // folders is built from it; they come from the three roots passed after it.
    const FolderLayout layout = DeriveFolderLayout(deep, "/opt/share/winkyr/", "/opt/share/winkyr/dataf/",
                                                   "/home/u/.local/share/winkyr/");
    EXPECT_FALSE(layout.developer);
    EXPECT_EQ(layout.installDir, "/opt/share/winkyr/");
    EXPECT_EQ(layout.factoryDataDir, "/opt/share/winkyr/dataf/");
    EXPECT_EQ(layout.userDataDir, "/home/u/.local/share/winkyr/datau/");
    EXPECT_EQ(layout.configFile, "/home/u/.local/share/winkyr/kyr.cfg");
}

TEST(FolderLayout, DeveloperMarkerInAnyLetterCaseSelectsTheDeveloperLayout) {
    // With 150 letters in front, the marker starts at offset 156, so a search limited to the first
    // 127 characters would miss it.
    const std::string tail(150, 'y');
    const FolderLayout layout =
        DeriveFolderLayout("/src/" + tail + "/KYR-Dev/build/bin/winkyr", "/i/", "/i/dataf/", "/u/");
    EXPECT_TRUE(layout.developer);
    EXPECT_EQ(layout.installDir, "/src/" + tail + "/KYR-Dev/") << "ends with the marker, letters as on disk";
    EXPECT_EQ(layout.factoryDataDir, layout.installDir + "kyr/dataf/");
    EXPECT_EQ(layout.userDataDir, layout.installDir + "kyr/datau/");
    // Here the configuration file lies with the factory data, while the normal layout keeps it in
    // the user root. The roots /i/ and /u/ appear in none of the results.
    EXPECT_EQ(layout.configFile, layout.factoryDataDir + "kyr.cfg");
}

TEST(StartDialog, VersionTextAndSerialNumbers) {
    // The blanks before the '-' are dropped along with the rest, so the two spaces after 7.5 must
    // not survive.
    EXPECT_EQ(VersionText("WinKYR 7.5  - May 2019"), "WinKYR 7.5");
    EXPECT_EQ(VersionText("WinKYR 7.5"), "") << "a title without '-'";
    struct {
        // The edges fix the range at 1 to 999. "012" must give 12, so the leading zero does not
        // turn the text into an octal number.
        const char* text;
        std::optional<int> serial;
    } const cases[] = {{"12", 12},           {"012", 12},
                       {"999", 999},         {"1", 1},
                       {"0", std::nullopt},  {"1000", std::nullopt},
                       {"-5", std::nullopt}, {"abc", std::nullopt},
                       {"", std::nullopt}};
    for (const auto& c : cases)
        EXPECT_EQ(ParseSerialText(c.text), c.serial) << c.text;
}

TEST(ConnectionStatus, LinesForEachLinkState) {
    // A trying value of 0 means that no other rate is being tried. Rates are cut to whole
    // thousands, not rounded: 57600 reads as 57 kBaud. KyrCom::kPortMissing travels in the same
    // argument and puts the port's name in the line instead of a rate.
    struct {
        int comType;
        bool channel;
        int current;
        int trying;
        const char* line;
    } const cases[] = {
        {0, true, 38400, 0, "SN: 12,  Model: 2001/3001,  Off-Line"},
        {1, true, 38400, 0, "SN: 12,  Model: 2001/3001,  38400 baud"},
        {2, false, 0, 0, "SN: 12,  Model: 2001/3001,"},
        {1, true, 38400, 115200, "SN: 12,  Model: 2001/3001,  Set to 38 kBaud - Trying 115 kBaud"},
        {2, false, 0, 57600, "SN: 12,  Model: 2001/3001, - Trying 57 kBaud"},
        // The status bar hunted baud rates on a port that was not there without saying so.
        {1, true, 38400, KyrCom::kPortMissing,
         "SN: 12,  Model: 2001/3001,  Serial port /dev/ttyUSB7 does not exist."},
    };
    for (const auto& c : cases)
        EXPECT_EQ(
            FormatConnectionStatus(12, 2001, 3001, c.comType, c.channel, c.current, c.trying, "/dev/ttyUSB7"),
            c.line);
}

TEST(Folders, DevicesFolderEndsInLowerCase) {
    // A failed EXPECT lets the test go on, so the saved value is restored even when the comparison
    // below does not hold.
    const std::string saved = g_InstallDir;
    g_InstallDir = "/Opt/WinKYR/";
    EXPECT_EQ(GetDevicesDir(), "/Opt/WinKYR/devices/");
    g_InstallDir = saved;
}

TEST(StartUp, PreInitLoadsTheTablesAndInstallsTheShellServicesUntilExit) {
    using platform::StatusTarget;
    platform::testing::ScopedService<platform::testing::RecordingUserInteraction> ui;
    const std::string savedConfig = g_ConfigFile;
    g_ConfigFile.clear();  // the start dialog was quit: nothing is written at exit
    // Starts nonzero so that the 0 expected after AppPreInit proves it was cleared.
    g_DevSoilMethod = 1;

    ASSERT_EQ(AppPreInit(), 1);
    EXPECT_EQ(g_DevSoilMethod, 0) << "the development options start cleared";
    EXPECT_GT(DeviceCount(), 0) << "the device table";
    EXPECT_GT(ElementDirectiveCount(), 0) << "the element directive table";
    EXPECT_TRUE(g_SaveDxfConfiguration) << "the DXF options dialog saves through the shell";
    EXPECT_TRUE(GetCaseHooks().selectUnitBySerial);
    // Three different numbers, so that a gain sent to the wrong status target would show.
    ShowAcquisitionGains(3, 4, 5);
    std::vector<std::pair<StatusTarget, std::string>> shown;
    for (const auto& status : ui->StatusTexts())
        shown.emplace_back(status.target, status.text);
    EXPECT_EQ(shown, (std::vector<std::pair<StatusTarget, std::string>>{{StatusTarget::VoltageGain, "V3"},
                                                                        {StatusTarget::CurrentGain, "C4"},
                                                                        {StatusTarget::SGain, "S5"}}));
    // Both flags are needed: han4Window alone leaves the answer false, and rows = 1 then makes it
    // true.
    EXPECT_FALSE(ForceHanning4Window());
    g_AutoReport.han4Window = 1;
    EXPECT_FALSE(ForceHanning4Window()) << "only while the report writes its rows";
    g_AutoReport.rows = 1;
    EXPECT_TRUE(ForceHanning4Window());
    ResetAutoReportFlags();

    ExitInstance();
    EXPECT_FALSE(g_SaveDxfConfiguration);
    ShowAcquisitionGains(1, 1, 1);
    // Still the three texts from the first call, so the call with 1, 1, 1 added nothing.
    EXPECT_EQ(ui->StatusTexts().size(), 3u) << "the gains reach no frame after exit";
    EXPECT_TRUE(ui->Messages().empty());
    InstallCaseHooks({});
    g_ConfigFile = savedConfig;
}

}  // namespace
