// The soil tool kyr-soil: its stable lines, its values against the classical two-layer series, and
// its exit status.

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "common/cformat.h"
#include "tests/soil/exactsoildata.h"
#include "tests/soil/soiltestsupport.h"
#include "tests/solver/hankelreference.h"

namespace {

using soiltest::kPi;
using soiltest::Relative;
using soiltest::TaggWennerResistance;

struct ToolRun {
    std::string out, err;
    int status = -1;
};

ToolRun RunTool(const std::string& arguments) {
    commontest::TempFolder folder("soiltool_run");
    const std::string errPath = folder.File("stderr.txt");
    ToolRun run;
    std::FILE* pipe = popen((std::string(WINKYR_SOIL_TOOL) + " " + arguments + " 2>" + errPath).c_str(), "r");
    if (pipe == nullptr)
        return run;
    char buffer[4096];
    std::size_t n = 0;
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0)
        run.out.append(buffer, n);
    const int status = pclose(pipe);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    run.err = commontest::ReadBytes(errPath);
    return run;
}

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

std::vector<std::string> Words(const std::string& line) {
    std::vector<std::string> words;
    std::istringstream in(line);
    for (std::string word; in >> word;)
        words.push_back(word);
    return words;
}

TEST(SoilTool, ApparentResistivitiesFollowTheTwoLayerSeries) {
    const ToolRun run = RunTool("apparent --wenner 0.5,2,10,40 --layers 100,2,400");
    ASSERT_EQ(run.status, 0) << run.err;
    const std::vector<std::string> lines = Lines(run.out);
    const double spacings[] = {0.5, 2.0, 10.0, 40.0};
    ASSERT_EQ(lines.size(), 4u) << run.out;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::vector<std::string> words = Words(lines[i]);
        ASSERT_EQ(words.size(), 3u) << lines[i];
        EXPECT_EQ(words[0], "APPARENT");
        EXPECT_EQ(words[1], common::CFormat("%.4f", spacings[i]));
        const double expected =
            2.0 * kPi * spacings[i] * TaggWennerResistance(100.0, 400.0, 2.0, spacings[i]);
        EXPECT_LT(Relative(std::stod(words[2]), expected), 0.005) << lines[i];
    }

    // Three equal layers are a uniform soil.
    const ToolRun uniform = RunTool("apparent --wenner 1,30 --layers 250,1,250,3,250");
    ASSERT_EQ(uniform.status, 0) << uniform.err;
    EXPECT_EQ(uniform.out, "APPARENT 1.0000 250.0000\nAPPARENT 30.0000 250.0000\n");
}

struct ToolSoil {
    const char* layers;  // as the tool takes them
    std::vector<SoilLayer> model;
};

// Soils of two to five layers with contrasts up to 1000 to 1 either way and layers of 0.1 m to 100 m:
// gravel over bedrock, clay over rock, conductive and resistive basements, a thin conductive top over
// a thick resistive layer, a resistive layer between conductive ones, and five alternating layers.
const std::vector<ToolSoil> kToolSoils = {
    {"300,1.5,30,4,3000", {{1.5, 300.0}, {4.0, 30.0}, {0.0, 3000.0}}},
    {"500,0.5,50,10,5000", {{0.5, 500.0}, {10.0, 50.0}, {0.0, 5000.0}}},
    {"10,1,10000", {{1.0, 10.0}, {0.0, 10000.0}}},
    {"2000,3,2", {{3.0, 2000.0}, {0.0, 2.0}}},
    {"10,0.1,10000,100,100", {{0.1, 10.0}, {100.0, 10000.0}, {0.0, 100.0}}},
    {"1,1,1000,5,1", {{1.0, 1.0}, {5.0, 1000.0}, {0.0, 1.0}}},
    {"200,0.3,20,3,2000,30,5,100,5000",
     {{0.3, 200.0}, {3.0, 20.0}, {30.0, 2000.0}, {100.0, 5.0}, {0.0, 5000.0}}},
    {"1000,0.1,1,1,1000,10,1,100,1000",
     {{0.1, 1000.0}, {1.0, 1.0}, {10.0, 1000.0}, {100.0, 1.0}, {0.0, 1000.0}}},
};

// Wenner traverses out to 500 m over those soils, against the reference Hankel integration: within
// 0.1 %.
TEST(SoilTool, WennerApparentResistivitiesHoldInLayeredSoils) {
    const double spacings[] = {0.5, 2.0, 10.0, 50.0, 200.0, 500.0};
    for (const ToolSoil& soil : kToolSoils) {
        const ToolRun run =
            RunTool(std::string("apparent --wenner 0.5,2,10,50,200,500 --layers ") + soil.layers);
        ASSERT_EQ(run.status, 0) << soil.layers << ": " << run.err;
        const std::vector<std::string> lines = Lines(run.out);
        ASSERT_EQ(lines.size(), std::size(spacings)) << run.out;
        for (std::size_t i = 0; i < lines.size(); ++i) {
            const double a = spacings[i];
            const double expected = 4.0 * kPi * a *
                                    (solvertest::ReferenceSurfacePotential(soil.model, a) -
                                     solvertest::ReferenceSurfacePotential(soil.model, 2.0 * a));
            EXPECT_LT(Relative(std::stod(Words(lines[i]).back()), expected), 0.001)
                << soil.layers << ": " << lines[i] << ", expected " << expected;
        }
    }
}

// Schlumberger-Palmer soundings with current electrodes 3 m to 1 km apart over the same soils:
// ρa = π / (1/b − 1/(a + b)) · 2·(V(b) − V(a + b)), b = (s − a)/2, within 0.1 % of the reference.
TEST(SoilTool, SchlumbergerApparentResistivitiesHoldInLayeredSoils) {
    const double soundings[][2] = {{0.5, 3.0},   {1.0, 10.0},   {2.0, 40.0},
                                   {5.0, 100.0}, {10.0, 400.0}, {20.0, 1000.0}};
    for (const ToolSoil& soil : kToolSoils) {
        const ToolRun run =
            RunTool(std::string("apparent --schlumberger 0.5:3,1:10,2:40,5:100,10:400,20:1000 --layers ") +
                    soil.layers);
        ASSERT_EQ(run.status, 0) << soil.layers << ": " << run.err;
        const std::vector<std::string> lines = Lines(run.out);
        ASSERT_EQ(lines.size(), std::size(soundings)) << run.out;
        for (std::size_t i = 0; i < lines.size(); ++i) {
            const double a = soundings[i][0], b = (soundings[i][1] - a) / 2.0;
            const std::vector<std::string> words = Words(lines[i]);
            ASSERT_EQ(words.size(), 4u) << lines[i];
            EXPECT_EQ(words[1] + " " + words[2], common::CFormat("%.4f %.4f", a, soundings[i][1]));
            const double expected = kPi / (1.0 / b - 1.0 / (a + b)) * 2.0 *
                                    (solvertest::ReferenceSurfacePotential(soil.model, b) -
                                     solvertest::ReferenceSurfacePotential(soil.model, a + b));
            EXPECT_LT(Relative(std::stod(words.back()), expected), 0.001)
                << soil.layers << ": " << lines[i] << ", expected " << expected;
        }
    }
}

/// A Wenner section of a .srd file: spacings in metres (written in feet) and their resistances, 1 cm
/// probes.
std::string WennerSrd(const std::vector<double>& spacings, const std::vector<double>& ohms) {
    std::string text = "WENNER_DATA_BEGIN\n";
    for (std::size_t i = 0; i < spacings.size(); ++i)
        text += common::CFormat("%.6f, %.3f, %.9g, %.9g\n", spacings[i] * 3.28083989501312, 0.394, ohms[i],
                                2.0 * kPi * spacings[i] * ohms[i]);
    return text + "END\n";
}

/// The RMS_ERROR the tool prints for a fit of `layers` layers of the file, or a negative value.
double FitRmsError(const std::string& path, int layers) {
    const ToolRun run = RunTool("fit " + path + " --layers " + std::to_string(layers));
    const std::vector<std::string> lines = Lines(run.out);
    if (run.status != 0 || lines.empty() || Words(lines.back()).size() != 2)
        return -1.0;
    return std::stod(Words(lines.back())[1]);
}

// Three layers hold every two-layer soil, so a three-layer fit of two-layer data may be no worse
// than the two-layer fit. Both traverses over 100 / 2 m / 400 ohm-m once ended worse with three
// layers (RMS 0.29 % against 0.11 %, and 0.37 % against 0.32 %).
TEST(SoilTool, ThreeLayerFitOfTwoLayerDataIsNoWorse) {
    commontest::TempFolder folder("soiltool_three");
    const std::vector<std::vector<double>> traverses{{1, 2, 4, 6, 8, 12, 16, 20, 24, 30, 36},
                                                     {1, 2, 3, 5, 10, 20, 40}};
    for (std::size_t t = 0; t < traverses.size(); ++t) {
        const std::string path = folder.File("two" + std::to_string(t) + ".srd");
        commontest::WriteBytes(
            path, WennerSrd(traverses[t], soiltest::TaggWennerResistances(100.0, 400.0, 2.0, traverses[t])));
        const double two = FitRmsError(path, 2), three = FitRmsError(path, 3);
        ASSERT_GE(two, 0.0) << "traverse " << t;
        ASSERT_GE(three, 0.0) << "traverse " << t;
        EXPECT_LE(three, two) << "traverse " << t;
        EXPECT_LT(two, 0.05) << "traverse " << t << ": the two-layer fit itself converged";
    }
}

/// A Wenner survey of eleven spacings over 100 ohm-m, 2 m deep, on 400 ohm-m, with `extraRows`
/// after them, as the file's lines.
std::string WennerSurvey(const std::string& extraRows = "") {
    std::string text = "WENNER_DATA_BEGIN\n";
    for (double feet : {2.0, 3.0, 5.0, 7.0, 10.0, 15.0, 25.0, 35.0, 50.0, 70.0, 100.0}) {
        const double a = feet * 0.3048;
        const double ohms = TaggWennerResistance(100.0, 400.0, 2.0, a);
        text += common::CFormat("%.3f, %.3f, %.6f, %.6f\n", feet, 0.394, ohms, 2.0 * kPi * a * ohms);
    }
    return text + extraRows + "END\n";
}

// A Wenner survey of a two-layer soil written as a .srd file by hand, fitted back.
TEST(SoilTool, FitPrintsTheLayersAndTheError) {
    commontest::TempFolder folder("soiltool_fit");
    const std::string path = folder.File("yard.srd");
    commontest::WriteBytes(path, WennerSurvey());

    const ToolRun run = RunTool("fit " + path);
    ASSERT_EQ(run.status, 0) << run.err;
    const std::vector<std::string> lines = Lines(run.out);
    ASSERT_EQ(lines.size(), 3u) << run.out;
    const double truth[2][2] = {{100.0, 2.0}, {400.0, 0.0}};
    for (int i = 0; i < 2; ++i) {
        const std::vector<std::string> words = Words(lines[static_cast<std::size_t>(i)]);
        ASSERT_EQ(words.size(), 6u) << lines[static_cast<std::size_t>(i)];
        EXPECT_EQ(words[0] + words[1] + words[2] + words[4], "LAYER" + std::to_string(i + 1) + "RHOH");
        EXPECT_EQ(words[3], common::CFormat("%.4f", std::stod(words[3])));
        EXPECT_LT(Relative(std::stod(words[3]), truth[i][0]), 0.03);
        if (i == 0) {
            EXPECT_LT(Relative(std::stod(words[5]), truth[i][1]), 0.03);
        } else {
            EXPECT_EQ(words[5], "0.0000") << "the bottom layer has no height";
        }
    }
    const std::vector<std::string> last = Words(lines[2]);
    ASSERT_EQ(last.size(), 2u) << lines[2];
    EXPECT_EQ(last[0], "RMS_ERROR");
    EXPECT_EQ(last[1], common::CFormat("%.4f", std::stod(last[1])));
    EXPECT_LT(std::stod(last[1]), 1.0);
}

/// The Wenner and Schlumberger-Palmer soils of the exact-data table: the traverses the tool reads.
std::vector<soiltest::ExactSoilCase> TraverseCases() {
    std::vector<soiltest::ExactSoilCase> cases;
    for (const soiltest::ExactSoilCase& c : soiltest::ExactSoilCases())
        if (c.setUp == soiltest::SetUp::kWenner || c.setUp == soiltest::SetUp::kSchlumberger)
            cases.push_back(c);
    return cases;
}

class ExactTraverse : public ::testing::TestWithParam<soiltest::ExactSoilCase> {};

// The fit of exact data ends at convergence, not at the tolerance's objective, and gives back every
// layer resistivity and height within 0.5 %: two-layer soils used to come back up to 1 % off, and
// the three-layer one with a resistive middle layer up to 24 % off.
TEST_P(ExactTraverse, FitGivesBackTheSoil) {
    const soiltest::ExactSoilCase& c = GetParam();
    commontest::TempFolder folder("soiltool_exact");
    const std::string path = folder.File(std::string(c.name) + ".srd");
    commontest::WriteBytes(path, soiltest::ExactSrdText(c));
    const ToolRun run = RunTool("fit " + path + " --layers " + std::to_string(c.layers.size()));
    ASSERT_EQ(run.status, 0) << run.err;
    const std::vector<std::string> lines = Lines(run.out);
    ASSERT_EQ(lines.size(), c.layers.size() + 1) << run.out;
    for (std::size_t i = 0; i < c.layers.size(); ++i) {
        const std::vector<std::string> words = Words(lines[i]);
        ASSERT_EQ(words.size(), 6u) << lines[i];
        EXPECT_LT(Relative(std::stod(words[3]), c.layers[i].dResistivity), 0.005) << lines[i];
        if (i + 1 < c.layers.size()) {
            EXPECT_LT(Relative(std::stod(words[5]), c.layers[i].dThickness), 0.005) << lines[i];
        }
    }
    EXPECT_LT(std::stod(Words(lines.back())[1]), 0.05) << lines.back();
}

INSTANTIATE_TEST_SUITE_P(Soils, ExactTraverse, ::testing::ValuesIn(TraverseCases()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(SoilTool, FitTellsTheRowsItLeavesOut) {
    // A spacing of 1e308 ft was imported and reached the fit as an infinite resistivity limit,
    // refused with a message that named neither the row nor the spacing. The row is now left out
    // with a word, and the fit goes on with the others.
    commontest::TempFolder folder("soiltool_far");
    const std::string path = folder.File("yard.srd");
    commontest::WriteBytes(path, WennerSurvey("1e308, 0.394, 1.0, 1.0\n"));
    const ToolRun run = RunTool("fit " + path);
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(Lines(run.out).size(), 3u) << run.out;
    EXPECT_EQ(
        run.err,
        "WARNING Line 13: a spacing of 1e+308 ft lies beyond the model's +-50000 m; the row is not taken\n");
}

TEST(SoilTool, RefusesWhatItCannotDo) {
    struct Case {
        const char* arguments;
        int status;
        const char* errorStart;
    };
    const Case cases[] = {
        {"", 2, "ERROR Usage: kyr-soil"},
        {"fit", 2, "ERROR Usage: kyr-soil"},
        {"fit x.srd --layers 4", 2, "ERROR \"4\" is no value for --layers"},
        {"fit x.srd --layer 3", 2, "ERROR unknown option --layer"},
        {"fit /nonexistent/x.srd", 1, "ERROR Cannot Open File: /nonexistent/x.srd"},
        {"apparent --wenner 1,2 --layers 100,2", 1, "ERROR --layers takes"},
        {"apparent --wenner 1,2 --layers 1,1,2,1,3,1,4,1,5,1,6", 1, "ERROR --layers takes"},
        {"apparent --wenner 1,2 --schlumberger 1:3 --layers 100,2,50", 2, "ERROR Usage: kyr-soil"},
        {"apparent --schlumberger 3:1 --layers 100,2,50", 1, "ERROR Schlumberger-Palmer spacings"},
        {"apparent --schlumberger 1-3 --layers 100,2,50", 2, "ERROR Usage: kyr-soil"},
        {"apparent --wenner 1,x --layers 100,2,50", 2, "ERROR Usage: kyr-soil"},
        {"apparent --wenner 1,-2 --layers 100,2,50", 1, "ERROR Wenner spacings must be positive"},
        {"apparent --wenner 1,2 --layers 1,2,1200", 1, "ERROR Ratio of soil resistivities is too large"},
    };
    for (const Case& c : cases) {
        const ToolRun run = RunTool(c.arguments);
        EXPECT_EQ(run.status, c.status) << c.arguments;
        EXPECT_EQ(run.err.rfind(c.errorStart, 0), 0u) << c.arguments << ": " << run.err;
        EXPECT_TRUE(run.out.empty()) << c.arguments;
    }
    EXPECT_EQ(RunTool("--help").status, 0);
}

}  // namespace
