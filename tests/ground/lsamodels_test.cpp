/*
 * Checks the numbers behind the lightning analysis and the reading of its data library. The
 * striking-distance formulas are tested forwards and backwards, and CLsa's crest steps are then
 * compared with values worked from the same laws, with its table and parameters filled in by hand.
 * The library tests write a text to a file in the process's temporary folder and scan or load it,
 * covering both good and damaged input. The last test reads the library in the source tree and
 * needs the environment variable WINKYR_SOURCE_DIR.
 */
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ground/clsa.h"
#include "ground/keraunoslibrary.h"
#include "ground/lsamodels.h"
#include "tests/common/testsupport.h"

namespace {

struct ModelCase {
    int model;
    const char* name;
    double distance;  ///< r(10 kA, 20 m) from the model's published formula
};

// r(10 kA, 20 m) worked out by hand from each published formula.
const ModelCase kModels[] = {
    {0, "Brown and Whitehead", 7.1 * std::pow(10.0, 0.75)},
    {1, "IEEE (1985)", 8.0 * std::pow(10.0, 0.65)},
    {2, "Eriksson", 0.84 * std::pow(20.0, 0.6) * std::pow(10.0, 0.74)},
    {3, "Darveniza", 20.0 + 30.0 * (1.0 - std::exp(-10.0 / 6.8))},
    {4, "Love", 10.0 * std::pow(10.0, 0.65)},
    {5, "Suzuki, et al", 3.3 * std::pow(10.0, 0.78)},
    {6, "Rizk", 1.57 * std::pow(20.0, 0.45) * std::pow(10.0, 0.69)},
};

// The inverse is fed the expected distance, not the computed one, so an error in the forward
// formula cannot cancel itself out. The height of 20 m matters only to models 2 and 6.
TEST(LsaModels, DistancesAndInversesFollowTheirClosedForms) {
    for (const ModelCase& c : kModels) {
        SCOPED_TRACE(c.name);
        EXPECT_STREQ(lsa::ModelName(c.model), c.name);
        EXPECT_NEAR(lsa::StrikingDistance(c.model, 10.0, 20.0), c.distance, 1e-9);
        if (c.model != 3)  // the power laws invert exactly (to the exponents' seven digits)
            EXPECT_NEAR(lsa::CrestForDistance(c.model, c.distance, 20.0), 10.0, 1e-5);
        EXPECT_EQ(lsa::ModelUsesHeight(c.model), c.model == 2 || c.model == 6);
    }
    // Darveniza's closed inverse is only an approximation of its forward formula.
    EXPECT_NEAR(lsa::StrikingDistance(3, 10.0, 0.0), 43.1, 0.01);
    // The 20 in this model is a constant and not the height, so height 0 also gives 20 + 30 x (1 -
    // e^(-10/6.8)) = 43.1 m. Going back from 43.1 m gives about 12 kA rather than the 10 kA it
    // came from.
    EXPECT_NEAR(lsa::CrestForDistance(3, 43.1, 0.0), 12.0, 0.05);
    // The valid numbers are 0 to 6. On either side of them the distance and the current are 0 and
    // the name is a null pointer, which a caller must test for before printing it.
    for (int outside : {-1, 7}) {
        EXPECT_EQ(lsa::StrikingDistance(outside, 10.0, 20.0), 0.0);
        EXPECT_EQ(lsa::CrestForDistance(outside, 30.0, 20.0), 0.0);
        EXPECT_EQ(lsa::ModelName(outside), nullptr);
    }
}

TEST(LsaModels, CrestStepsSpanTheTable) {
    CLsa lsa;
    lsa.table.crestCurrent = {0.0, 50.0, 200.0};
    lsa.table.crestProbability = {1.0, 0.2, 0.0};
    lsa.params.nCrestSteps = 20;
    lsa.params.dMinStrokeCurrent = 5.0;
    lsa.params.iEquCurDist = 0;
    // Mode 0 spaces the currents equally. Twenty steps have 19 intervals, so step 1 is 5 + 195 /
    // 19, about 15.26, and step 19 falls exactly on the table's last current.
    EXPECT_DOUBLE_EQ(lsa.CrestStep(0), 5.0);
    EXPECT_DOUBLE_EQ(lsa.CrestStep(1), 5.0 + 195.0 / 19.0);
    EXPECT_DOUBLE_EQ(lsa.CrestStep(19), 200.0);

    // Mode 1 spaces the striking distances equally and turns each back into a current. Step 1 lies
    // at about 43.4 m, which is some 9.6 kA, against 15.3 kA in mode 0, so the low currents are
    // covered more densely.
    lsa.params.iEquCurDist = 1;
    lsa.params.iStrikingDistanceOpt = 4;  // Love: r = 10 I^0.65
    const double low = std::pow(5.0, 0.65);
    const double high = std::pow(200.0, 0.65);
    for (int i : {0, 1, 7, 18, 19}) {
        const double r = 10.0 * (low + (high - low) * i / 19.0);
        EXPECT_NEAR(lsa.CrestStep(i), std::pow(r / 10.0, 1.0 / 0.65), 1e-4) << i;
    }
    lsa.params.iEquCurDist = 2;  // any other value divides by N
    // Divided by 20 instead of 19, the last step is 190.25 and does not reach the table's end.
    EXPECT_DOUBLE_EQ(lsa.CrestStep(19), 5.0 + 195.0 * 19.0 / 20.0);
    lsa.table = {};
    EXPECT_EQ(lsa.MaxCrest(), 0.0);
}

// The table may rise or fall in x, and outside its range the value at the nearer end is returned.
// At 6.0 the lookup must start from the second of the two rows with x = 4, giving 60 + (80 - 60) /
// 2 = 70. In the falling table, 3.0 lies midway between 0.5 and 0.75.
TEST(LsaModels, InterpolateTable) {
    const std::vector<double> rising = {1.0, 2.0, 4.0, 4.0, 8.0};
    const std::vector<double> values = {10.0, 20.0, 40.0, 60.0, 80.0};
    const std::vector<double> falling = {8.0, 4.0, 2.0, 1.0};
    const std::vector<double> fallingValues = {0.0, 0.5, 0.75, 1.0};
    const struct {
        const char* name;
        const std::vector<double>& xs;
        const std::vector<double>& ys;
        double x;
        double expected;
    } cases[] = {
        {"ascending inside", rising, values, 1.5, 15.0},
        {"ascending on a knot", rising, values, 2.0, 20.0},
        {"ascending after the repeat", rising, values, 6.0, 70.0},
        {"ascending below", rising, values, 0.0, 10.0},
        {"ascending above", rising, values, 9.0, 80.0},
        {"descending inside", falling, fallingValues, 3.0, 0.625},
        {"descending above", falling, fallingValues, 9.0, 0.0},
        {"descending below", falling, fallingValues, 0.5, 1.0},
    };
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(InterpolateTable(c.x, c.xs, c.ys), c.expected) << c.name;
    EXPECT_EQ(InterpolateTable(4.0, {1.0, 4.0, 4.0}, {10.0, 40.0, 60.0}), 50.0)
        << "a repeated x gives the mean";
    // A single row gives its value for any x, and an empty table gives 0.
    EXPECT_EQ(InterpolateTable(42.0, {3.0}, {7.0}), 7.0);
    EXPECT_EQ(InterpolateTable(42.0, {}, {}), 0.0);
}

/// A library file in the test's temporary folder.
std::string WriteLibrary(const std::string& text) {
    // In this process's own folder: the tests of this file run in parallel processes.
    const std::string path = (commontest::ProcessTempFolder("keraunos") / "keraunos_test.lib").string();
    // Opened in binary mode so that the line ends stay as written on every platform. The name is
    // the same for each call, so a new text replaces the one before.
    std::FILE* f = std::fopen(path.c_str(), "wb");
    std::fputs(text.c_str(), f);
    std::fclose(f);
    return path;
}

// Holds the irregular forms the reader has to accept: codes and keywords in lower case, spaces
// after a name, a set without NAME, a quantity closed by END_DATA_SET alone, and a set after END
// that must be ignored.
constexpr const char* kTwoSets =
    "! two sets\n"
    "DATA_SET north\n"
    "NAME   Northern plains  \n"
    "QUANTITY MAGNITUDE\n"
    "SAMPLE 1 1.0 0\n"
    "SAMPLE 2 0.5 30\n"
    "sample 3 0.0 200\n"
    "END_QUANTITY\n"
    "QUANTITY rise_time\n"
    "SAMPLE 1 1.0 0\n"
    "SAMPLE 2 0.1 9\n"
    "END_QUANTITY\n"
    "END_DATA_SET\n"
    "\n"
    "DATA_SET COAST\n"
    "QUANTITY MAGNITUDE\n"
    "SAMPLE 1 1.0 2\n"
    "END_DATA_SET\n"
    "END\n"
    "DATA_SET AFTER_END\n";

// The second set has no NAME line and is named after its place in the file, "Data Set 2". The scan
// stops at END, so AFTER_END is not listed.
TEST(KeraunosLibrary, ScanListsCodesUpperCasedWithNames) {
    KeraunosListing listing;
    std::string message;
    ASSERT_TRUE(ScanKeraunosLibrary(WriteLibrary(kTwoSets), listing, message));
    EXPECT_EQ(listing.codes, (std::vector<std::string>{"NORTH", "COAST"}));
    EXPECT_EQ(listing.names, (std::vector<std::string>{"Northern plains", "Data Set 2"}));
    EXPECT_FALSE(ScanKeraunosLibrary("/nonexistent/keraunos.lib", listing, message));
    EXPECT_EQ(message, "File not found: /nonexistent/keraunos.lib");
}

TEST(KeraunosLibrary, LoadsASetOrRefusesTheDamagedLine) {
    const struct {
        const char* name;
        std::string text;
        const char* code;
        bool loads;
        std::string message;  ///< the message, the file's path standing as "@"
        // Rows read before the damaged line stay in the set even though loading fails: the falling
        // currents leave 1 row.
        std::size_t crestRows;
    } cases[] = {
        {"lower-case code in the file", kTwoSets, "NORTH", true, "", 3},
        {"a later set", kTwoSets, "coast", true, "", 1},
        {"missing set", kTwoSets, "AFTER_END", false, "Lightning Crest Data not found: AFTER_END", 0},
        {"unterminated quantity", "DATA_SET A\nQUANTITY MAGNITUDE\nSAMPLE 1 1 1\nEND_DATA_SET\n", "A", true,
         "", 1},
        {"end of file without the set", "DATA_SET B\nEND_DATA_SET\n", "A", false,
         "Lightning Crest Data not found: A", 0},
        {"unknown quantity", "DATA_SET A\nQUANTITY VOLTAGE\n", "A", false,
         "Invalid DATA_SET argument: VOLTAGE", 0},
        {"unknown keyword", "DATA_SET A\nBOGUS 1 2\n", "A", false, "Invalid data in file @\r\nBOGUS 1 2", 0},
        {"currents that fall", "DATA_SET A\nQUANTITY MAGNITUDE\nSAMPLE 1 1 10\nSAMPLE 2 0.5 5\n", "A", false,
         "Invalid data in file @\r\nSAMPLE 2 0.5 5", 1},
        {"probabilities that rise", "DATA_SET A\nQUANTITY RISE_TIME\nSAMPLE 1 0.5 1\nSAMPLE 2 0.6 2\n", "A",
         false, "Invalid data in file @\r\nSAMPLE 2 0.6 2", 0},
        {"short sample row", "DATA_SET A\nQUANTITY MAGNITUDE\nSAMPLE 1 1\n", "A", false,
         "Invalid data in file @\r\nSAMPLE 1 1", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = WriteLibrary(c.text);
        KeraunosDataSet set;
        std::string message;
        EXPECT_EQ(LoadKeraunosDataSet(path, c.code, set, message), c.loads);
        std::string expected = c.message;
        // The path depends on the process, so it can only be put into the expected message here.
        if (const std::size_t at = expected.find('@'); at != std::string::npos)
            expected.replace(at, 1, path);
        EXPECT_EQ(message, expected);
        EXPECT_EQ(set.crestCurrent.size(), c.crestRows);
    }
}

TEST(KeraunosLibrary, ShippedGlobalSetFollowsTheLogLogisticLaw) {
    const char* sources = std::getenv("WINKYR_SOURCE_DIR");
    ASSERT_NE(sources, nullptr);
    CLsa lsa;
    std::string message;
    ASSERT_EQ(lsa.ScanDataSets(std::string(sources) + "/data/APPS/LSA/keraunos.lib", message), 1);
    EXPECT_EQ(lsa.dataSets.codes.front(), "GLOBAL");
    ASSERT_EQ(lsa.LoadCrestData(std::string(sources) + "/data/APPS/LSA/keraunos.lib", message), 1) << message;
    EXPECT_EQ(lsa.sModelName, "IEEE (1985)");
    EXPECT_EQ(lsa.MaxCrest(), 200.0);
    for (double crest : {10.0, 31.0, 100.0}) {
        // At 31 kA the ratio is 1 and the probability is 1 / (1 + 1) = 0.5; at 10 kA it is about
        // 0.95.
        const double law = 1.0 / (1.0 + std::pow(crest / 31.0, 2.6));
        EXPECT_NEAR(lsa.ProbabilityForCrest(crest), law, 1e-6) << crest;
    }
    EXPECT_FALSE(lsa.table.riseTime.empty());
}

}  // namespace
