#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "library/clbe.h"
#include "library/conductorformulas.h"
#include "tests/library/libraryfixture.h"

namespace {

// A small conductor file: a header, the start line and three records. AA and BB have the same
// diameter column; line 2 of DRAKE starts with 0 and line 3 with 9999.
const char* const kTestCon =
    "Type: TESTWIRE\r\n"
    "--------------Data Format------------------\r\n"
    "\r\n"
    "Start Data ---------------------------------\r\n"
    "DRAKE   0.1000  0.1100  0.2796  0.0000  907.00  795.000  1.1080\r\n"
    "     0   26/7  0.1749  31200  0  0.0000  0  5770.0\r\n"
    "            0.1360\r\n"
    "4/0     0.2639  0.2650  0.4972  0.1133  9999.00  211.600  0.5277\r\n"
    "     0   19  0.1055  0  0  0.0000  0  3381.9\r\n"
    "            9999.0000\r\n"
    "AA      1.0000  1.0100  0.5000  0.1000  9999.00  100.000  0.2500\r\n"
    "     0   7  0.1  0  0  0.0000  0  1\r\n"
    "            9999\r\n"
    "BB      1.0000  1.0100  0.5000  0.1000  9999.00  100.000  0.3750\r\n"
    "     0   /7  0.1  0  0  0.0000  0  1\r\n"
    "            9999\r\n";

class ConductorLookup : public LibraryFixture {
protected:
    void SetUp() override {
        LibraryFixture::SetUp();
        lbe.sLibraryDir = m_root + "/APPS/LBE/";
        WriteData("TESTWIRE.con", kTestCon);
    }
    CLbe lbe;
};

TEST_F(ConductorLookup, DataOfARecord) {
    double r = -1, gmr = -1, d = -1, amp = -1, mu = -1;
    ASSERT_EQ(lbe.GetConductorData(60.0, "TESTWIRE", "drake", r, gmr, d, amp, mu), 1)
        << "size matched upper-cased";
    EXPECT_EQ(r, 0.11) << "60 Hz gives the 60 Hz column exactly";
    EXPECT_NEAR(gmr, 0.1, 1e-15) << "X = 0.2796 is one decade below 1 foot";
    EXPECT_EQ(d, 24.0) << "X' = 0: diameter from the reactance column, not the diameter column";
    EXPECT_EQ(amp, 907.0);
    EXPECT_EQ(mu, 1.0);

    ASSERT_EQ(lbe.GetConductorData(0.0, "testwire", "DRAKE", r, gmr, d, amp, mu), 1)
        << "file name in any case";
    EXPECT_EQ(r, 0.1) << "frequency 0 is DC";
    ASSERT_EQ(lbe.GetConductorData(-5.0, "TESTWIRE", "DRAKE", r, gmr, d, amp, mu), 1);
    EXPECT_EQ(r, 0.1) << "a negative frequency is DC too";

    ASSERT_EQ(lbe.GetConductorData(600.0, "TESTWIRE", "4/0", r, gmr, d, amp, mu), 1);
    EXPECT_NEAR(d, library::DiameterFromCapacitiveReactance(0.1133), 1e-15);
    EXPECT_EQ(r, ConductorResistanceAtFrequency(600.0, 0.2639, 0.2650, d));
    EXPECT_GT(r, 0.2650);
    EXPECT_TRUE(MessageTexts().empty());
}

TEST_F(ConductorLookup, DamagedNumbersReadAsZeroAndGiveNoNaN) {
    WriteData("DAMAGED.con", "START\r\nX nan inf 0.2796 abc 9999 1 1\r\n0 7 0 0 0 0 0 0\r\n9999\r\n");
    double r = -1, gmr = -1, d = -1, amp = -1, mu = -1;
    ASSERT_EQ(lbe.GetConductorData(600.0, "DAMAGED", "X", r, gmr, d, amp, mu), 1);
    EXPECT_EQ(r, 0.0) << "no DC resistance to scale by: the 60 Hz column, read as 0";
    EXPECT_EQ(d, 24.0);
    ASSERT_EQ(lbe.GetConductorData(0.0, "DAMAGED", "X", r, gmr, d, amp, mu), 1);
    EXPECT_EQ(r, 0.0);
}

TEST_F(ConductorLookup, SteelAnywhereInTheTypeMeansMagnetic) {
    struct Row {
        const char* type;
        double permeability;
    };
    for (const Row& row :
         {Row{"GALVSTEEL", 500.0}, Row{"steel_rod", 500.0}, Row{"STEE", 1.0}, Row{"COPPER", 1.0}}) {
        WriteData(std::string(row.type) + ".con", kTestCon);
        double r, gmr, d, amp, mu = 0;
        ASSERT_EQ(lbe.GetConductorData(60.0, row.type, "AA", r, gmr, d, amp, mu), 1) << row.type;
        EXPECT_EQ(mu, row.permeability) << row.type;
    }
}

TEST_F(ConductorLookup, MissingSizeOrDamagedFileGivesTheMessageAndWritesNothing) {
    struct Row {
        const char* name;
        std::string content;
    };
    const Row rows[] = {
        {"SizeAbsent", kTestCon},
        {"NoStartLine", "Type: X\r\nDRAKE 1 1 1 1 1 1 1\r\n0 7 0 0 0 0 0 0\r\n9999\r\n"},
        {"Empty", ""},
        {"CutShortRecord", "START\r\nAA 1 1\r\n"},
        {"BinaryJunk", std::string("START\r\n\x01\x02\xff\xfe,,,\r\n\0\0\0", 20)},
    };
    for (const Row& row : rows) {
        WriteData("BROKEN.con", row.content);
        m_ui->Clear();
        double r = -7, gmr = -7, d = -7, amp = -7, mu = -7;
        EXPECT_EQ(lbe.GetConductorData(60.0, "BROKEN", "Xyz", r, gmr, d, amp, mu), 0) << row.name;
        EXPECT_EQ(MessageTexts(), std::vector<std::string>{"Conductor size XYZ not found in file " + m_root +
                                                           "/APPS/LBE/datalib/BROKEN.con"})
            << row.name;
        EXPECT_EQ(r, -7);
        EXPECT_EQ(gmr, -7);
        EXPECT_EQ(d, -7);
        EXPECT_EQ(amp, -7);
        EXPECT_EQ(mu, -7);
    }
}

TEST_F(ConductorLookup, MissingFileFailsQuietlyExceptForTheDiameterSearch) {
    double r, gmr, d, amp, mu;
    int a = -1, b = -1;
    EXPECT_EQ(lbe.GetConductorData(60.0, "NOSUCH", "4/0", r, gmr, d, amp, mu), 0);
    EXPECT_EQ(lbe.ConductorExists("NOSUCH", "4/0"), 0);
    EXPECT_EQ(lbe.GetConductorStranding("NOSUCH", "4/0", d, a, b), 0);
    EXPECT_EQ(lbe.GetConductorData(60.0, "../../../../etc/passwd", "root", r, gmr, d, amp, mu), 0)
        << "a type name cannot lead out of the data folder";
    EXPECT_TRUE(MessageTexts().empty());
    EXPECT_EQ(lbe.FindConductorSizeByDiameter("NOSUCH", 0.5), "");
    EXPECT_EQ(MessageTexts(), std::vector<std::string>{"2 - Conductor Data File Not Found: " + m_root +
                                                       "/APPS/LBE/datalib/NOSUCH.con"});
}

TEST_F(ConductorLookup, SizeByDiameterTakesTheNearestAndTheFirstOfEquals) {
    EXPECT_EQ(lbe.FindConductorSizeByDiameter("TESTWIRE", 0.53), "4/0");
    EXPECT_EQ(lbe.FindConductorSizeByDiameter("TESTWIRE", 0.3125), "AA") << "0.25 and 0.375 are equally near";
    EXPECT_EQ(lbe.FindConductorSizeByDiameter("TESTWIRE", 5.0), "DRAKE");
    WriteData("NORECORD.con", "Type: X\r\nStart Data\r\n");
    EXPECT_EQ(lbe.FindConductorSizeByDiameter("NORECORD", 0.5), "");
    EXPECT_TRUE(MessageTexts().empty());
}

TEST_F(ConductorLookup, ExistsComparesTheFirstTokenOfEveryLine) {
    EXPECT_EQ(lbe.ConductorExists("TESTWIRE", "4/0"), 1);
    EXPECT_EQ(lbe.ConductorExists("TESTWIRE", "bb"), 1);
    EXPECT_EQ(lbe.ConductorExists("TESTWIRE", "0"), 1) << "first token of a record's second line";
    EXPECT_EQ(lbe.ConductorExists("TESTWIRE", "9999"), 1) << "first token of a record's third line";
    EXPECT_EQ(lbe.ConductorExists("TESTWIRE", "Type:"), 0) << "the header is not searched";
    EXPECT_EQ(lbe.ConductorExists("TESTWIRE", "CC"), 0);
}

TEST_F(ConductorLookup, StrandingCounts) {
    struct Row {
        const char* token;
        int a;
        int b;
    };
    const Row rows[] = {{"26/7", 26, 7}, {"7", 7, 0}, {"0/0", 1, 0}, {"/7", 1, 0}, {"x", 1, 0}};
    for (const Row& row : rows) {
        WriteData("STRAND.con", std::string("START\r\nS 1 1 1 0.1133 1 1 1\r\n0 ") + row.token +
                                    " 0 0 0 0 0 0\r\n9999\r\n");
        double d = 0;
        int a = -1, b = -1;
        ASSERT_EQ(lbe.GetConductorStranding("STRAND", "s", d, a, b), 1) << row.token;
        EXPECT_EQ(a, row.a) << row.token;
        EXPECT_EQ(b, row.b) << row.token;
        EXPECT_NEAR(d, library::DiameterFromCapacitiveReactance(0.1133), 1e-15);
    }
    double d;
    int a, b;
    EXPECT_EQ(lbe.GetConductorStranding("TESTWIRE", "EE", d, a, b), 0);
    EXPECT_TRUE(MessageTexts().empty());
}

}  // namespace
