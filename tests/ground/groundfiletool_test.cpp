// The support tool kyr-ground-file: its stable lines and its exit status.

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <numbers>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "tests/common/testsupport.h"

namespace {

commontest::ProgramRun RunTool(const std::string& arguments) {
    // The leak checker's list of suppressions (OSMesa's own) would land among the tool's lines.
    return commontest::RunProgram("LSAN_OPTIONS=\"$LSAN_OPTIONS:print_suppressions=0\" " +
                                  std::string(WINKYR_GROUND_FILE_TOOL) + " " + arguments);
}

/// The tool run under an address-space limit of `gigabytes` beyond what this test process holds (a
/// sanitized build reserves terabytes of shadow address space at its start, which a limit counts
/// too), and stopped after two minutes.
commontest::ProgramRun RunToolWithinAddressSpace(const std::string& arguments, double gigabytes) {
    unsigned long long pages = 0;
    if (std::FILE* statm = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(statm, "%llu", &pages) != 1)
            pages = 0;
        std::fclose(statm);
    }
    const auto limit = static_cast<unsigned long long>(static_cast<double>(pages) * sysconf(_SC_PAGESIZE) +
                                                       gigabytes * 1024.0 * 1024.0 * 1024.0);
    return commontest::RunProgram(
        "LSAN_OPTIONS=\"$LSAN_OPTIONS:print_suppressions=0\" timeout 120 prlimit --as=" +
        std::to_string(limit) + " -- " + std::string(WINKYR_GROUND_FILE_TOOL) + " " + arguments);
}

TEST(GroundFileTool, ChecksAFile) {
    commontest::TempFolder folder("groundtool");
    const std::string path = folder.File("site.dat");
    commontest::WriteBytes(path,
                           "QEX_STANDARD_DATA_FILE_V98\r\nELECTRODE NO_SUCH\r\nNAME x\r\nEND\r\n"
                           "SOIL_MODEL 120 40 3\r\nWENNER_SOIL_DATA\r\nS-R 10 2 40\r\nEND\r\nEND\r\n");
    const commontest::ProgramRun run = RunTool("check " + path);
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.output,
              "ELEMENTS 0\nKEPT_RECORDS 1\nSOIL_MODEL_TYPE 0\nSOIL_LAYERS 2\n"
              "SOIL_LAYER 1 120.0000 3.0000 10.0000\nSOIL_LAYER 2 40.0000 0.0000 10.0000\n"
              "WENNER_ROWS 1\nSCHLUMBERGER_ROWS 0\nDRIVEN_ROD_ROWS 0\nSEGMENTED 0\nSOLVED 0\n"
              "WARNING Line 2: no element class for code \"NO_SUCH\"; the record is kept as read\n");

    const commontest::ProgramRun dxf = RunTool("dxf " + path + " " + folder.File("site.dxf") + " --3d");
    EXPECT_EQ(dxf.status, 0);
    EXPECT_EQ(dxf.output, "EXPORTED " + folder.File("site.dxf") + "\n");
    EXPECT_EQ(commontest::ReadBytes(folder.File("site.dxf")).substr(0, 9), "0\r\nSECTIO");
}

TEST(GroundFileTool, CheckNamesEveryValueNotTakenAsWritten) {
    // A decimal comma, a value that is not a number and value lines beyond the announced count each
    // get one line; the mat's nine values as the program writes them get none.
    commontest::TempFolder folder("groundtool");
    const std::string path = folder.File("site.dat");
    commontest::WriteBytes(
        path,
        "QEX_STANDARD_DATA_FILE_V98\r\nSOIL_MODEL 100,5 300 4\r\n"
        "ELECTRODE NGR_MAT\r\nNAME Mat\r\nGROUND_LEVEL nan\r\nPARAMETERS 9\r\n 10\r\n 20\r\n 1.5\r\n"
        " 2\r\n 2\r\n 15\r\n 25\r\n 12.5\r\n 30\r\nEND\r\n"
        "ELECTRODE HOR_CON\r\nNAME Wire\r\nPARAMETERS 3\r\n0\r\n0\r\n8,50000\r\n0\r\n1.5\r\nEND\r\n"
        "END\r\n");
    const commontest::ProgramRun run = RunTool("check " + path);
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(
        run.output,
        "ELEMENTS 2\nELEMENT HOR_CON 1\nELEMENT NGR_MAT 1\nKEPT_RECORDS 0\nSOIL_MODEL_TYPE 0\n"
        "SOIL_LAYERS 2\nSOIL_LAYER 1 100.0000 300.0000 10.0000\nSOIL_LAYER 2 5.0000 0.0000 10.0000\n"
        "WENNER_ROWS 0\nSCHLUMBERGER_ROWS 0\nDRIVEN_ROD_ROWS 0\nSEGMENTED 0\nSOLVED 0\n"
        "WARNING Line 2: SOIL_MODEL holds 4 values where it takes 3: \"4\" is not taken\n"
        "WARNING Line 5: the NGR_MAT element \"Mat\": GROUND_LEVEL value \"nan\" is not a finite "
        "number; 0 taken\n"
        "WARNING Line 19: the HOR_CON element \"Wire\": PARAMETERS announces 3 values and 5 follow; all "
        "5 taken\n"
        "WARNING Line 22: the HOR_CON element \"Wire\": PARAMETERS value 3 \"8,50000\" reads only in "
        "part; 8 taken\n");
}

/// A ground file of `count` horizontal conductors 20 ft long, 10 ft apart.
std::string Conductors(int count) {
    std::string text = "QEX_STANDARD_DATA_FILE_V98\r\n";
    for (int i = 0; i < count; ++i)
        text += "ELECTRODE HOR_CON\r\nPARAMETERS 5\r\n0\r\n" + std::to_string(10 * i) + "\r\n20\r\n" +
                std::to_string(10 * i) + "\r\n1.5\r\nEND\r\n";
    return text + "END\r\n";
}

TEST(GroundFileTool, DrawsEveryViewIntoEachFormat) {
    commontest::TempFolder folder("groundtool");
    const std::string path = folder.File("site.dat");
    commontest::WriteBytes(path, Conductors(3));
    struct Case {
        std::string out;
        std::string options;
        std::string line;
        std::string magic;
    };
    const Case cases[] = {
        {"plan.png", "", "DRAWN 3 1024 768\n", "\x89PNG"},
        {"front.svg", "--view front --width 640", "DRAWN 3 640 480\n", "<?xml"},
        {"persp.png", "--view perspective --width 400", "DRAWN 3 400 300\n", "\x89PNG"},
        {"page.pdf", "--view side", "DRAWN 3 1024 768\n", "%PDF"},
        {"rendered.png", "--view 3d --width 320", "DRAWN 3 320 240\n", "\x89PNG"},
    };
    for (const Case& c : cases) {
        const commontest::ProgramRun run =
            RunTool("draw " + path + " " + folder.File(c.out) + " " + c.options);
        EXPECT_EQ(run.status, 0) << c.out << ": " << run.output;
        EXPECT_EQ(run.output, c.line) << c.out;
        EXPECT_EQ(commontest::ReadBytes(folder.File(c.out)).substr(0, c.magic.size()), c.magic) << c.out;
    }
    EXPECT_EQ(RunTool("draw " + path + " " + folder.File("x.gif")).status, 2);
    EXPECT_EQ(RunTool("draw " + path + " " + folder.File("x.png") + " --view top").status, 2);
    EXPECT_EQ(RunTool("draw " + path + " " + folder.File("x.png") + " --width 20").status, 2);
    EXPECT_EQ(RunTool("draw " + path + " " + folder.File("x.svg") + " --view 3d").status, 2);
}

TEST(GroundFileTool, SolveReportsWhyThereIsNoSolution) {
    commontest::TempFolder folder("groundtool");
    const std::string path = folder.File("empty.dat");
    commontest::WriteBytes(path, "QEX_STANDARD_DATA_FILE_V98\r\nSOIL_MODEL 120 40 3\r\nEND\r\n");
    const commontest::ProgramRun run = RunTool("solve " + path + " --fault-current 1000");
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.output.rfind("ERROR ", 0), 0u) << run.output;
    EXPECT_EQ(run.output.find("SEGMENTS"), std::string::npos);
}

/// A ground file of a 10 ft rod at the origin, then `more` element records, in 100 ohm-m soil.
std::string RodFile(const std::string& more = "") {
    return "QEX_STANDARD_DATA_FILE_V98\r\nELECTRODE SGR_ROD\r\nPARAMETERS "
           "5\r\n0\r\n0\r\n0\r\n10\r\n0\r\nEND\r\n" +
           more + "SOIL_MODEL 100 100 3\r\nEND\r\n";
}

TEST(GroundFileTool, SolveRefusesAPlanarElectrode) {
    // A plate was once left out with a warning and the resistance of the rod beside it printed as
    // the system's. The solver has no model of a plate: the tool exits with the one line.
    commontest::TempFolder folder("groundtool");
    const std::string path = folder.File("plate.dat");
    commontest::WriteBytes(path, RodFile("ELECTRODE PGR_ELE\r\nCOND_NAME COPPER\r\nCOND_SIZE 4/0\r\n"
                                         "PARAMETERS 6\r\n20\r\n0\r\n-2\r\n10\r\n10\r\n0\r\nEND\r\n"));
    const commontest::ProgramRun run = RunTool("solve " + path);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.output, "ERROR planar electrode not supported\n");
}

TEST(GroundFileTool, CheckAndSolveAgreeOnAFileWithoutSoil) {
    // check listed the default soil layers while solve failed with the solver's own "Ground Data
    // not Available" message: both now say that the file has no soil.
    commontest::TempFolder folder("groundtool");
    const std::string path = folder.File("nosoil.dat");
    commontest::WriteBytes(
        path,
        "QEX_STANDARD_DATA_FILE_V98\r\nELECTRODE SGR_ROD\r\nPARAMETERS 5\r\n0\r\n0\r\n0\r\n"
        "10\r\n0\r\nEND\r\nEND\r\n");
    const std::string lack =
        "the file has no soil (SOIL_MODEL, MULTILAYER_SOIL_LAYER or soil measurements): the "
        "soil layers listed are the defaults, and solve and voltages need the file's own\n";
    const commontest::ProgramRun check = RunTool("check " + path);
    EXPECT_EQ(check.status, 0);
    EXPECT_NE(check.output.find("SOIL_LAYERS 2\n"), std::string::npos) << check.output;
    EXPECT_NE(check.output.find("\nWARNING " + lack), std::string::npos) << check.output;
    for (const char* command : {"solve", "voltages"}) {
        const commontest::ProgramRun run =
            RunTool(std::string(command) + " " + path + " --fault-current 100");
        EXPECT_EQ(run.status, 1) << command;
        EXPECT_EQ(run.output, "ERROR " + lack) << command;
    }
}

TEST(GroundFileTool, VoltagesRefuseAGridOfTooManyPointsBeforeMakingIt) {
    // Two rods 40,000 ft apart each way asked for 9.5 GB of grid at the default spacing.
    commontest::TempFolder folder("groundtool");
    const std::string path = folder.File("far.dat");
    commontest::WriteBytes(path,
                           "QEX_STANDARD_DATA_FILE_V98\r\n"
                           "ELECTRODE SGR_ROD\r\nPARAMETERS 5\r\n0\r\n0\r\n1.5\r\n10\r\n0\r\nEND\r\n"
                           "ELECTRODE SGR_ROD\r\nPARAMETERS 5\r\n40000\r\n40000\r\n1.5\r\n10\r\n0\r\nEND\r\n"
                           "SOIL_MODEL 100 100 3\r\nEND\r\n");
    const commontest::ProgramRun run = RunTool("voltages " + path + " --fault-current 100");
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.output,
              "ERROR the voltage grid over 12192 m x 12192 m would have 5.946e+08 points, more than "
              "the 1000000 a grid may have: points 12.2 m apart or more fit\n")
        << "12.2 m gives 1000 x 1000 points";
}

TEST(GroundFileTool, DrawReportsAPictureItCannotShow) {
    commontest::TempFolder folder("groundtool");
    const std::string picture = folder.File("broken.png");
    commontest::WriteBytes(picture, "not a picture at all");
    const std::string path = folder.File("picture.dat");
    // A picture 100 ft square; the other values are those of a new picture.
    std::string record =
        "QEX_STANDARD_DATA_FILE_V98\r\nELECTRODE BIT_MAP\r\nNAME " + picture + "\r\nPARAMETERS 25\r\n";
    for (const char* value : {"0", "0", "100", "100", "1", "0", "0", "0", "0", "0", "0", "50", "90",
                              "0", "0", "1",   "0",   "0", "0", "0", "0", "0", "1", "0", "1"})
        record += std::string(value) + "\r\n";
    commontest::WriteBytes(path, record + "END\r\nEND\r\n");
    const commontest::ProgramRun run = RunTool("draw " + path + " " + folder.File("out.png"));
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_NE(run.output.find("DRAWN 1 1024 768\n"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("WARNING The picture \"" + picture +
                              "\" cannot be read: it is not a picture or it is damaged.\n"),
              std::string::npos)
        << run.output;
}

/// The values of a line "NAME <v> AT <x> <y>" or "NAME <v>" of the tool's output.
std::vector<double> LineValues(const std::string& output, const std::string& name) {
    std::istringstream lines(output);
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind(name + " ", 0) != 0)
            continue;
        std::istringstream words(line.substr(name.size()));
        std::vector<double> values;
        for (std::string word; words >> word;)
            if (word != "AT")
                values.push_back(std::stod(word));
        return values;
    }
    return {};
}

TEST(GroundFileTool, VoltagesFarFromARodFollowThePointSource) {
    // A 10 ft rod in 100 ohm-m uniform soil carrying 100 A; 50 to 60 m away it is a point source,
    // V = rho I / (2 pi r).
    commontest::TempFolder folder("groundtool");
    const std::string path = folder.File("rod.dat");
    commontest::WriteBytes(path, RodFile());
    const commontest::ProgramRun solve = RunTool("solve " + path + " --fault-current 100");
    const commontest::ProgramRun run = RunTool("voltages " + path +
                                               " --fault-current 100 --area 50,-0.5,60,0.5 "
                                               "--spacing 0.5 --map " +
                                               folder.File("touch.png"));
    ASSERT_EQ(run.status, 0) << run.output;
    const double kRhoIOver2Pi = 100.0 * 100.0 / (2 * std::numbers::pi);
    const std::vector<double> gpr = LineValues(run.output, "GPR"),
                              touch = LineValues(run.output, "MAX_TOUCH"),
                              step = LineValues(run.output, "MAX_STEP");
    ASSERT_EQ(gpr.size(), 1u);
    EXPECT_EQ(gpr, LineValues(solve.output, "GPR"));
    // The largest touch voltage stands where the surface is lowest, at the far corners.
    ASSERT_EQ(touch.size(), 3u);
    EXPECT_EQ(touch[1], 60.0);
    EXPECT_EQ(std::fabs(touch[2]), 0.5);
    EXPECT_NEAR(gpr[0] - touch[0], kRhoIOver2Pi / std::hypot(60.0, 0.5), 0.01 * kRhoIOver2Pi / 60.0);
    // The largest step stands at the near corners, across them over 1 m towards the rod, as a
    // plot frame maps it.
    ASSERT_EQ(step.size(), 3u);
    EXPECT_EQ(step[1], 50.0);
    EXPECT_NEAR(step[0], kRhoIOver2Pi * (1.0 / std::hypot(49.5, 0.5) - 1.0 / std::hypot(50.5, 0.5)),
                0.01 * step[0]);
    EXPECT_EQ(commontest::ReadBytes(folder.File("touch.png")).substr(0, 4), "\x89PNG");
    EXPECT_EQ(run.output.find("TIME"), std::string::npos);

    // A lone rod has no plan extent to default to; malformed options are usage errors.
    EXPECT_EQ(RunTool("voltages " + path + " --fault-current 100").status, 1);
    for (const char* options :
         {"", "--fault-current 0", "--fault-current 100 --area 1,2,3", "--fault-current 100 --area 1,2,1,5",
          "--fault-current 100 --spacing -1", "--fault-current 100 --map"})
        EXPECT_EQ(RunTool("voltages " + path + " " + options).status, 2) << options;
}

// A long run says how far it is on standard error, rows done of the grid's rows, and keeps its
// lines on standard output as they are.
TEST(GroundFileTool, VoltagesReportTheirRowsOnStandardErrorWhenTheyTakeLong) {
    commontest::TempFolder folder("groundtool");
    const std::string path = folder.File("rod.dat");
    commontest::WriteBytes(
        path,
        "QEX_STANDARD_DATA_FILE_V98\r\nELECTRODE SGR_ROD\r\nPARAMETERS 5\r\n0\r\n0\r\n0\r\n"
        "10\r\n0\r\nEND\r\nSOIL_MODEL 100 100 3\r\nEND\r\n");
    const std::string errors = folder.File("stderr.txt");
    const auto start = std::chrono::steady_clock::now();
    const commontest::ProgramRun run = commontest::RunProgram(
        "( LSAN_OPTIONS=\"$LSAN_OPTIONS:print_suppressions=0\" " + std::string(WINKYR_GROUND_FILE_TOOL) +
        " voltages " + path + " --fault-current 100 --area 0,0,50,50 --spacing 0.25 2>" + errors + " )");
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    ASSERT_EQ(run.status, 0) << run.output;
    std::istringstream out(run.output);
    std::vector<std::string> keys;
    for (std::string line; std::getline(out, line);)
        keys.push_back(line.substr(0, line.find(' ')));
    EXPECT_EQ(keys, (std::vector<std::string>{"GPR", "MAX_TOUCH", "MAX_STEP"}));
    std::istringstream err(commontest::ReadBytes(errors));
    std::vector<std::string> progress;
    for (std::string line; std::getline(err, line);)
        progress.push_back(line);
    const std::regex shape("PROGRESS (touch|step) [0-9]+ of 201 rows");
    for (const std::string& line : progress)
        EXPECT_TRUE(std::regex_match(line, shape)) << line;
    if (seconds > 2.5) {
        ASSERT_FALSE(progress.empty()) << "a run of " << seconds << " s says how far it is";
        EXPECT_EQ(progress.back(), "PROGRESS step 201 of 201 rows");
    }
    if (seconds < 0.9)
        EXPECT_TRUE(progress.empty()) << "a short run stays quiet";
}

// A bad value is named in one line, with the usage status, not answered with the whole help.
TEST(GroundFileTool, ABadOptionValueIsNamedInOneLine) {
    commontest::TempFolder folder("groundtool");
    const struct {
        const char* arguments;
        const char* line;
    } cases[] = {
        {"solve site.dat --fault-current abc", "\"abc\" is no value for --fault-current"},
        {"voltages site.dat --fault-current abc", "\"abc\" is no value for --fault-current"},
        {"voltages site.dat --fault-current 10 --spacing 0", "\"0\" is no value for --spacing"},
        {"voltages site.dat --fault-current 10 --step-distance 1o", "\"1o\" is no value for --step-distance"},
        {"voltages site.dat --fault-current 10 --colour red", "unknown option --colour"},
        {"voltages site.dat", "--fault-current AMPERES is missing"},
    };
    for (const auto& c : cases) {
        const commontest::ProgramRun run = RunTool(c.arguments);
        EXPECT_EQ(run.status, 2) << c.arguments;
        EXPECT_EQ(std::count(run.output.begin(), run.output.end(), '\n'), 1) << run.output;
        EXPECT_NE(run.output.find(c.line), std::string::npos) << run.output;
    }
}

TEST(GroundFileTool, ReadErrorsExitWithOne) {
    commontest::TempFolder folder("groundtool");
    const commontest::ProgramRun run = RunTool("check " + folder.File("missing.dat"));
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.output,
              "ERROR Grounding system data file not found: " + folder.File("missing.dat") +
                  "\nERROR Error reading grounding system data file: " + folder.File("missing.dat") + "\n");
    EXPECT_EQ(RunTool("").status, 2);
    EXPECT_EQ(RunTool("solve " + folder.File("missing.dat") + " --fault-current -5").status, 2);
    EXPECT_EQ(RunTool("solve " + folder.File("missing.dat") + " --fault-current 10A").status, 2);
    EXPECT_EQ(RunTool("--help").status, 0);
    // The help after a command is the help, not a complaint about the command's options.
    for (const char* line :
         {"voltages --help", "solve site.dat -h", "voltages site.dat --fault-current 1 --help"}) {
        const commontest::ProgramRun help = RunTool(line);
        EXPECT_EQ(help.status, 0) << line;
        EXPECT_NE(help.output.find("MAX_STEP <volts> AT <x> <y>"), std::string::npos) << line << help.output;
        EXPECT_NE(help.output.find("[--step-distance M]"), std::string::npos) << line;
    }
}

TEST(GroundFileTool, WorksWithinAFourGigabyteAddressSpace) {
    // A rectangular mat of 2000 x 2000 meshes 0.5 ft apart, within the class's limits: solve took
    // 15 GB before it refused the segments its crossings make, and under a 4 GB limit printed only
    // "ERROR std::bad_alloc". The rendered view of a sound file crashed while its context was made,
    // the software renderer starting one thread a processor, each reserving its address space.
    commontest::TempFolder folder("groundtool");
    const std::string mat = folder.File("mat.dat");
    commontest::WriteBytes(mat,
                           "QEX_STANDARD_DATA_FILE_V98\r\nSOIL_MODEL 100 300 4\r\nELECTRODE RGR_MAT\r\n"
                           "NAME Mat\r\nPARAMETERS 8\r\n0\r\n0\r\n0.5\r\n0.5\r\n1.5\r\n2000\r\n2000\r\n0\r\n"
                           "END\r\nEND\r\n");
    const auto started = std::chrono::steady_clock::now();
    const commontest::ProgramRun solve =
        RunToolWithinAddressSpace("solve " + mat + " --fault-current 1000", 4.0);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    EXPECT_EQ(solve.status, 1) << solve.output;
    EXPECT_NE(
        solve.output.find("ERROR   The crossings of the conductors would cut them into more than the 200000 "
                          "segments a segmentation may make"),
        std::string::npos)
        << solve.output;
    EXPECT_LT(seconds, 30.0) << "refused before the pieces are made";

    const std::string site = folder.File("site.dat");
    commontest::WriteBytes(site, Conductors(3));
    const commontest::ProgramRun draw =
        RunToolWithinAddressSpace("draw " + site + " " + folder.File("rendered.png") + " --view 3d", 4.0);
    EXPECT_EQ(draw.status, 0) << draw.output;
    EXPECT_EQ(draw.output, "DRAWN 3 1024 768\n");
    EXPECT_EQ(commontest::ReadBytes(folder.File("rendered.png")).substr(0, 4), "\x89PNG");
}

}  // namespace
