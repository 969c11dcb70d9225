/*
 * Checks the reading, formatting and writing of kyr.cfg, the text file that holds a ConfigSettings
 * as one key per line. The settings of Unusual go through WriteConfigFile or FormatConfigFile,
 * come back through ReadConfigFile, and ExpectSame compares the two ends within the precision the
 * file prints. A table of short texts covers how single lines are read, and a fuzz run covers
 * damaged copies. The last tests work on the program's own globals, g_KyrCom and g_ConfigFile,
 * which each of them puts back or clears before it checks its results.
 */
#include "app/configfile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <limits>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "common/appfolders.h"
#include "instrument/kyrcom.h"
#include "platform/testing/recordinguserinteraction.h"
#include "platform/testing/scopedservice.h"
#include "tests/common/readerfuzz.h"

namespace {

namespace fs = std::filesystem;

// XDG_DATA_HOME must be set, since the value goes straight into a path. With /tmp/run/data the
// files land in /tmp/run/configfile, beside the data folder and not in it. Only the folder is
// created and nothing is removed, so each test uses file names of its own.
fs::path Scratch(const std::string& name) {
    const fs::path folder = fs::path(std::getenv("XDG_DATA_HOME")).parent_path() / "configfile";
    fs::create_directories(folder);
    return folder / name;
}

// Binary mode keeps \r\n and damaged bytes as given. The stream is a temporary that closes at the
// end of the statement, so the text is on disk before a reader opens the file. An existing file is
// replaced.
void WriteText(const fs::path& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

// A file that cannot be opened gives an empty string, not an error.
std::string ReadText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream buffer;
    buffer << in.rdbuf();
    return buffer.str();
}

// Each number lies within the limits the reader enforces, such as 1 to 1000 for the grid spacing
// and 0 to 3000 for the playback delay; a value outside them would be changed on reading and fail
// the round trip. Values also differ from defaults seen below, such as unit system 1, grid spacing
// 100 and baud rate 57600, so a key that is skipped shows up.
ConfigSettings Unusual() {
    ConfigSettings s;
    // The blanks and the comma are deliberate: a comma separates values on other lines, but the
    // folder must come back whole.
    s.userDataDir = "/home/eng/Study cases, 2024/";
    s.unitSystem = 0;
    // Uses the five decimals this key is written with, so a format with fewer would miss the
    // tolerance in ExpectSame.
    s.gridSpacing = 12.34567;
    s.zMagnification = 2.5;
    s.symbolFactor = 0.75;
    s.snapSizeXY = 0.01;
    s.snapSizeZ = 0.02;
    s.snapping = 0;
    s.comPort = "/dev/pts/7";
    s.baudRate = 115200;
    s.smoothAnimation = 0;
    s.clipboardType = 1;
    s.lightScopeBackground = 0;
    s.playbackDelay = 250;
    s.comType = 2;
    s.soundEffects = 0;
    s.gpsCoordFormat = 2;
    s.speechVoice = 3;
    s.speechRate = -5;
    s.dxfDimensions = 1;
    s.dxfUnits = 3;
    s.dxfFenceSymbol = 2;
    s.dxfOffset[0] = 100.5;
    s.dxfOffset[1] = -20.25;
    s.dxfOffset[2] = 3.125;
    s.dxfSymbolSize = 1.5;
    s.dxfScaleFactor = 39.370079;
    return s;
}

// Compares field by field so that a failure names the setting. A field added to ConfigSettings
// goes unchecked until it gets a line here and a value in Unusual.
void ExpectSame(const ConfigSettings& a, const ConfigSettings& b) {
    EXPECT_EQ(a.userDataDir, b.userDataDir);
    EXPECT_EQ(a.unitSystem, b.unitSystem);
    // Half a unit of the last printed decimal is the largest error rounding can leave: 0.000005
    // for five decimals here, 0.0000005 for the six decimals of the DXF values.
    EXPECT_NEAR(a.gridSpacing, b.gridSpacing, 5e-6) << "five decimals";
    EXPECT_NEAR(a.zMagnification, b.zMagnification, 5e-6);
    EXPECT_NEAR(a.symbolFactor, b.symbolFactor, 5e-6);
    EXPECT_NEAR(a.snapSizeXY, b.snapSizeXY, 5e-6);
    EXPECT_NEAR(a.snapSizeZ, b.snapSizeZ, 5e-6);
    EXPECT_EQ(a.snapping, b.snapping);
    EXPECT_EQ(a.comPort, b.comPort);
    EXPECT_EQ(a.baudRate, b.baudRate);
    EXPECT_EQ(a.smoothAnimation, b.smoothAnimation);
    EXPECT_EQ(a.clipboardType, b.clipboardType);
    EXPECT_EQ(a.lightScopeBackground, b.lightScopeBackground);
    EXPECT_EQ(a.playbackDelay, b.playbackDelay);
    EXPECT_EQ(a.comType, b.comType);
    EXPECT_EQ(a.soundEffects, b.soundEffects);
    EXPECT_EQ(a.gpsCoordFormat, b.gpsCoordFormat);
    EXPECT_EQ(a.speechVoice, b.speechVoice);
    EXPECT_EQ(a.speechRate, b.speechRate);
    EXPECT_EQ(a.dxfDimensions, b.dxfDimensions);
    EXPECT_EQ(a.dxfUnits, b.dxfUnits);
    EXPECT_EQ(a.dxfFenceSymbol, b.dxfFenceSymbol);
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(a.dxfOffset[i], b.dxfOffset[i], 5e-7) << "six decimals";
    EXPECT_NEAR(a.dxfSymbolSize, b.dxfSymbolSize, 5e-7);
    EXPECT_NEAR(a.dxfScaleFactor, b.dxfScaleFactor, 5e-7);
}

TEST(ConfigFile, RoundTripsEveryKeyIncludingFoldersWithBlanksAndCommas) {
    const fs::path path = Scratch("roundtrip.cfg");
    const ConfigSettings written = Unusual();
    ASSERT_TRUE(WriteConfigFile(path.string(), written));
    // Starts from the defaults, so a value equal to the written one has to come from the file.
    ConfigSettings read;
    ASSERT_TRUE(ReadConfigFile(path.string(), read));
    ExpectSame(read, written);
}

TEST(ConfigFile, WritesTheDocumentedLayoutWithPointDecimalsAndCrLf) {
    // std::tm counts years from 1900 and months from 0, so month 4 is printed as 05.
    std::tm when = {};
    when.tm_year = 2019 - 1900;
    when.tm_mon = 4;
    when.tm_mday = 7;
    when.tm_hour = 13;
    when.tm_min = 5;
    when.tm_sec = 9;
    ConfigSettings s;
    s.userDataDir = "/data/datau/";
    const std::string text = FormatConfigFile(s, when);
    // The leading exclamation mark makes the rule a comment line to the reader.
    const std::string dashes = "!" + std::string(42, '-') + "\r\n";
    // A search from the back limited to position 0 matches only at the start of the text, so 0
    // means the text begins with this header.
    EXPECT_EQ(text.rfind("!KYR Configuration File\r\n!Last Update: 05/07/2019 13:05:09\r\n" + dashes, 0), 0u)
        << text.substr(0, 80);
    // The first key follows the header's dashes directly; the line end in front of the dashes
    // belongs to the Last Update line.
    EXPECT_NE(text.find("\r\n" + dashes +
                        "KYR_DIR_DATAU /data/datau/\r\nUNIT_SYSTEM 1\r\nGRID_SPACING 100.00000\r\n"),
              std::string::npos);
    EXPECT_NE(text.find("DXF_OFFSETS 0.000000 0.000000 0.000000\r\nDXF_SYMBOL_SIZE 0.000000\r\n"
                        "DXF_SCALE_FACTOR 0.000000\r\n" +
                        dashes + "END\r\n"),
              std::string::npos);
    // DXF_OFFSETS puts three numbers on one line and counts once. A new key changes the 25.
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 3 + 25 + 2) << "header, 25 keys, dashes and END";
    // The folder set above has no comma, so one found here could only come from a number.
    EXPECT_EQ(text.find(','), std::string::npos) << "no locale's decimal comma";
}

// Every key line as the program has always written it: a stored kyr.cfg reads the same after an
// update, and one written now reads in an older program.
TEST(ConfigFile, WritesEveryKeyWithItsFormat) {
    const std::string dashes = "!" + std::string(42, '-') + "\r\n";
    // A zeroed std::tm makes the header predictable: month 0 prints as 01, day 0 as 00 and year 0
    // as 1900.
    EXPECT_EQ(FormatConfigFile(Unusual(), std::tm{}),
              "!KYR Configuration File\r\n!Last Update: 01/00/1900 00:00:00\r\n" + dashes +
                  "KYR_DIR_DATAU /home/eng/Study cases, 2024/\r\n"
                  "UNIT_SYSTEM 0\r\n"
                  "GRID_SPACING 12.34567\r\n"
                  "Z_MAGNIF 2.50000\r\n"
                  "SYM_FACTOR 0.75000\r\n"
                  "SNAP_SIZE_XY 0.01000\r\n"
                  "SNAP_SIZE_Z 0.02000\r\n"
                  "SNAPPING 0\r\n"
                  "COMPORT /dev/pts/7\r\n"
                  "BAUDRATE 115200\r\n"
                  "SMOOTH_ANIMATION 0\r\n"
                  "CLIPBOARD_TYPE 1\r\n"
                  "LIGHT_SCOPE_BGROUND 0\r\n"
                  "PLAYBACK_DELAY 250\r\n"
                  "KYR_COM_TYPE 2\r\n"
                  "SOUND_EFFECTS 0\r\n"
                  "GPS_COORD_FORMAT 2\r\n"
                  "SPEECH_VOICE 3\r\n"
                  "SPEECH_RATE -5\r\n"
                  "DXF_DIMENSIONS 1\r\n"
                  "DXF_UNITS 3\r\n"
                  "DXF_FENCE_SYMBOL 2\r\n"
                  "DXF_OFFSETS 100.500000 -20.250000 3.125000\r\n"
                  "DXF_SYMBOL_SIZE 1.500000\r\n"
                  "DXF_SCALE_FACTOR 39.370079\r\n" +
                  dashes + "END\r\n");
}

// An infinity or NaN is replaced value by value: the middle DXF offset becomes 0 while its
// neighbours keep 100.5 and 3.125. The replacement is the default, so the grid spacing becomes 100
// and not the earlier 12.34567.
TEST(ConfigFile, NonFiniteValuesAreWrittenAsTheDefaults) {
    ConfigSettings s = Unusual();
    s.gridSpacing = std::numeric_limits<double>::infinity();
    s.snapSizeZ = -std::numeric_limits<double>::infinity();
    s.dxfOffset[1] = std::numeric_limits<double>::quiet_NaN();
    s.dxfScaleFactor = std::numeric_limits<double>::infinity();
    const std::string text = FormatConfigFile(s, std::tm{});
    // Keys are in capitals and the folder contains neither word, so a match could only be a badly
    // printed number.
    EXPECT_EQ(text.find("inf"), std::string::npos) << text;
    EXPECT_EQ(text.find("nan"), std::string::npos) << text;
    EXPECT_NE(text.find("GRID_SPACING 100.00000\r\n"), std::string::npos);
    EXPECT_NE(text.find("SNAP_SIZE_Z 0.30480\r\n"), std::string::npos);
    EXPECT_NE(text.find("DXF_OFFSETS 100.500000 0.000000 3.125000\r\n"), std::string::npos);
    EXPECT_NE(text.find("DXF_SCALE_FACTOR 0.000000\r\n"), std::string::npos);
}

// One text to read and what must hold afterwards. The check sees settings that began as defaults
// with the folder "/start/".
struct ReadCase {
    // Serves as both file name and test name, so it must be unique and hold only characters that
    // GoogleTest accepts in a test name.
    const char* name;
    const char* text;
    std::function<void(const ConfigSettings&)> check;
};

const ReadCase kReadCases[] = {
    {"KeysInAnyLetterCase", "unit_system 0\r\n", [](const ConfigSettings& s) { EXPECT_EQ(s.unitSystem, 0); }},
    {"EndStopsTheReading", "SNAPPING 0\r\nEND\r\nSNAPPING 1\r\nUNIT_SYSTEM 0\r\n",
     [](const ConfigSettings& s) {
         // The second SNAPPING line would turn this back to 1 if reading went on past END.
         EXPECT_EQ(s.snapping, 0);
         EXPECT_EQ(s.unitSystem, 1) << "after END";
     }},
    {"CommaSeparatesLikeABlank", "GRID_SPACING,50\n",
     [](const ConfigSettings& s) { EXPECT_EQ(s.gridSpacing, 50.0); }},
    {"CommentsAndIndentedCommentsAreIgnored", "!UNIT_SYSTEM 0\n   !UNIT_SYSTEM 0\n",
     [](const ConfigSettings& s) { EXPECT_EQ(s.unitSystem, 1); }},
    {"UnknownKeysAndTheOldEquationKeyAreIgnored",
     "GROUND_RESISTANCE_EQUATIONS 7\nNO_SUCH_KEY 3\nSNAPPING 0\n",
     [](const ConfigSettings& s) { EXPECT_EQ(s.snapping, 0); }},
    {"TextWhereANumberBelongsReadsAsZero", "PLAYBACK_DELAY fast\nSYM_FACTOR 2.5x\n",
     [](const ConfigSettings& s) {
         // A number is taken from the start of the word as far as it goes: "fast" has none and
         // gives 0, "2.5x" gives 2.5.
         EXPECT_EQ(s.playbackDelay, 0);
         EXPECT_EQ(s.symbolFactor, 2.5);
     }},
    {"AKeyWithoutValueKeepsTheSetting", "BAUDRATE\nKYR_DIR_DATAU\n",
     [](const ConfigSettings& s) {
         // A key alone on its line must not be read as 0 or as an empty folder.
         EXPECT_EQ(s.baudRate, 57600);
         EXPECT_EQ(s.userDataDir, "/start/");
     }},
    {"ShortOffsetLineFillsZeros", "DXF_OFFSETS 5\n",
     [](const ConfigSettings& s) {
         EXPECT_EQ(s.dxfOffset[0], 5.0);
         EXPECT_EQ(s.dxfOffset[1], 0.0);
     }},
    {"DamagedBytesAndLongLinesDoNotDerail",
     "\x01\x02\xff\xfe\n"
     "SNAPPING 0 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18 19 20 "
     "21 22 23 24 25 26 27 28 29 30 31 32 33 34 35 36 37 38 39 40 41 42 43 44 45 46 "
     "47 48 49 50 51 52 53 54 55 56 57 58 59 60 61 62 63 64 65 66 67 68 69 70\n",
     [](const ConfigSettings& s) { EXPECT_EQ(s.snapping, 0); }},
    // A damaged or hand-edited file is held to what the Options dialog allows.
    {"ValuesBeyondTheOptionsLimitsAreHeldToThem",
     "PLAYBACK_DELAY 2147483647\nGRID_SPACING 0.5\nZ_MAGNIF 1e999\nSYM_FACTOR -4\nSNAP_SIZE_XY 0\n"
     "SNAP_SIZE_Z 1e300\n",
     [](const ConfigSettings& s) {
         // Out-of-range numbers move to the nearest limit: 2147483647 falls to 3000, and 0.5 rises
         // to 1.
         EXPECT_EQ(s.playbackDelay, 3000);
         EXPECT_EQ(s.gridSpacing, 1.0);
         // 1e999 is too large for a double, yet here it ends at the upper limit. The DXF values,
         // tested further down, keep their setting instead.
         EXPECT_EQ(s.zMagnification, 100.0);
         EXPECT_EQ(s.symbolFactor, 0.1);
         EXPECT_EQ(s.snapSizeXY, 0.001);
         EXPECT_EQ(s.snapSizeZ, 100.0);
     }},
    {"ChoicesTheOptionsDoNotOffer", "KYR_COM_TYPE 7\nCLIPBOARD_TYPE -3\nPLAYBACK_DELAY -20\n",
     [](const ConfigSettings& s) {
         // Three different rules meet here: an unknown link type becomes 0 and not the nearest
         // choice 2, an unknown clipboard type leaves the default 2, and a negative delay is
         // raised to its lower limit.
         EXPECT_EQ(s.comType, 0) << "shown as no link";
         EXPECT_EQ(s.clipboardType, 2) << "kept";
         EXPECT_EQ(s.playbackDelay, 0);
     }},
    {"RealsWithoutAFiniteValueKeepTheSetting",
     "DXF_SCALE_FACTOR 1e999\nDXF_SYMBOL_SIZE -1e999\nDXF_OFFSETS 1 1e999 2\n",
     [](const ConfigSettings& s) {
         EXPECT_EQ(s.dxfScaleFactor, 0.0);
         EXPECT_EQ(s.dxfSymbolSize, 0.0);
         EXPECT_EQ(s.dxfOffset[0], 1.0);
         // Each offset is judged alone: the overflowing second one keeps its 0 while 1 and 2 on
         // either side are taken.
         EXPECT_EQ(s.dxfOffset[1], 0.0);
         EXPECT_EQ(s.dxfOffset[2], 2.0);
     }},
};

class ConfigRead : public ::testing::TestWithParam<ReadCase> {};

TEST_P(ConfigRead, Reads) {
    const fs::path path = Scratch(std::string(GetParam().name) + ".cfg");
    WriteText(path, GetParam().text);
    ConfigSettings settings;
    // A folder no text in the table contains, so a check can tell a kept folder from one that was
    // read.
    settings.userDataDir = "/start/";
    // Succeeds even for the rows with damaged bytes: bad content is not a failure to read.
    ASSERT_TRUE(ReadConfigFile(path.string(), settings));
    GetParam().check(settings);
}

// The case name becomes the last part of the test name, as in
// Lines/ConfigRead.Reads/EndStopsTheReading, so a single row can be run by a filter.
INSTANTIATE_TEST_SUITE_P(Lines, ConfigRead, ::testing::ValuesIn(kReadCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Damaged copies of a written file: whatever is read stays within the Options dialog's limits and
// is written back without a value that would not read again.
TEST(ConfigFile, DamagedFilesStayWithinTheOptionsLimits) {
    const fs::path good = Scratch("good.cfg");
    ASSERT_TRUE(WriteConfigFile(good.string(), Unusual()));
    const fs::path damaged = Scratch("damaged.cfg");
    readerfuzz::Run({.name = "configuration file", .format = readerfuzz::Format::Text, .inputs = 300},
                    readerfuzz::TextBytes(ReadText(good)), [&](const readerfuzz::Bytes& bytes) {
                        // The same file is overwritten for each input.
                        WriteText(damaged, std::string(bytes.begin(), bytes.end()));
                        // Fresh settings for each input, so that no value carries over from the
                        // one before.
                        ConfigSettings s;
                        // A failed ASSERT leaves only this lambda, not the whole test.
                        ASSERT_TRUE(ReadConfigFile(damaged.string(), s));
                        // Written as two comparisons that must both be true, so a NaN fails as
                        // well.
                        EXPECT_TRUE(s.gridSpacing >= 1.0 && s.gridSpacing <= 1000.0) << s.gridSpacing;
                        EXPECT_TRUE(s.snapSizeXY >= 0.001 && s.snapSizeXY <= 100.0) << s.snapSizeXY;
                        EXPECT_TRUE(s.playbackDelay >= 0 && s.playbackDelay <= 3000) << s.playbackDelay;
                        EXPECT_TRUE(s.comType >= 0 && s.comType <= 2) << s.comType;
                        // The folder and port lines hold text as read; every other line numbers.
                        std::istringstream text(FormatConfigFile(s, std::tm{}));
                        for (std::string line; std::getline(text, line);) {
                            if (line.rfind("KYR_DIR_DATAU", 0) == 0 || line.rfind("COMPORT", 0) == 0)
                                continue;
                            EXPECT_EQ(line.find("inf"), std::string::npos) << line;
                            EXPECT_EQ(line.find("nan"), std::string::npos) << line;
                        }
                    });
}

// The program's settings take every value of a read file and give it back for the next write.
TEST(ConfigFile, TheProgramSettingsHoldEveryKey) {
    KyrCom com;
    // The local KyrCom stands in for the installed one while settings are applied and collected.
    // The old pointer has to be back before com goes out of scope, or the global would dangle.
    KyrCom* const installed = g_KyrCom;
    g_KyrCom = &com;
    // Collected after the swap and applied again before the pointer is restored, so later tests
    // find the earlier settings.
    const ConfigSettings before = CollectConfigSettings();
    ApplyConfigSettings(Unusual());
    const ConfigSettings held = CollectConfigSettings();
    ApplyConfigSettings(before);
    g_KyrCom = installed;
    ExpectSame(held, Unusual());
}

TEST(ConfigFile, MissingFileChangesNothing) {
    // Starts from unusual values, because a reader that reset the settings to defaults would go
    // unnoticed with a default object.
    ConfigSettings settings = Unusual();
    EXPECT_FALSE(ReadConfigFile(Scratch("missing.cfg").string(), settings));
    ExpectSame(settings, Unusual());
}

TEST(ConfigFile, UnwritableFileIsReported) {
    // Story: the settings of a whole session were lost without a word when kyr.cfg could not be
    // written. A plain file where its folder should be stops every user, root included.
    const fs::path blocker = Scratch("not-a-folder");
    WriteText(blocker, "x");
    const fs::path path = blocker / "kyr.cfg";
    // Must be in place before the write, since it records the message that the checks below look
    // at.
    platform::testing::ScopedService<platform::testing::RecordingUserInteraction> ui;
    g_ConfigFile = path.string();
    const int written = WriteProgramConfiguration();
    // Cleared before the checks, because the ASSERT below can leave the test early and later tests
    // would inherit the path.
    g_ConfigFile.clear();
    EXPECT_EQ(written, 0);
    ASSERT_EQ(ui->Messages().size(), 1u);
    EXPECT_NE(ui->Messages()[0].text.find(path.string()), std::string::npos) << ui->Messages()[0].text;
    // The failed write must not have replaced the file that stood in its way.
    EXPECT_EQ(ReadText(blocker), "x");
}

// An empty g_ConfigFile means no target yet: the call returns 0, the same as for a failed write.
TEST(ConfigFile, NothingIsWrittenBeforeTheFoldersAreSetUp) {
    g_ConfigFile.clear();
    EXPECT_EQ(WriteProgramConfiguration(), 0);
}

}  // namespace
