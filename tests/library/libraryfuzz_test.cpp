// Seeded mutation tests of the library's text readers and rewriters (tests/common/readerfuzz.h):
// cable data files in both forms, material and configuration files, the mechanical parameter file,
// and the rewrites of the conductor, cable and tower library files. Damaged files must be read or
// refused within the runner's bounds, and a rewrite must never invent a line it was not asked to
// write.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "library/ccondmechparest.h"
#include "library/clbe.h"
#include "library/lbetext.h"
#include "tests/common/readerfuzz.h"
#include "tests/library/libraryfixture.h"

namespace {

// Feeds damaged copies of small, well-formed library files to the readers and rewriters of CLbe
// and CCondMechParEst and checks that the results stay within bounds. Each test hands a good text
// and a check to the fixture's Run, which writes one mutated copy to the data folder before each
// call of the check. The rewrite tests cut the file into lines before and after and compare them
// without regard to order, so a moved line passes and an invented one fails. Line ends do not
// count: "A\r\nB" and "A\r\nB\r\n" both give A and B.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        // A last line without a newline runs to the end of the text; start then lands past the end
        // and the loop stops.
        if (end == std::string::npos)
            end = text.size();
        std::string line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        lines.push_back(line);
        start = end + 1;
    }
    return lines;
}

// Whether every line of `part` is a line of `whole`, each line used once.
bool LinesFrom(const std::vector<std::string>& part, std::vector<std::string> whole) {
    for (const std::string& line : part) {
        const auto found = std::find(whole.begin(), whole.end(), line);
        if (found == whole.end())
            return false;
        // Each match is used up, so a line standing twice in part needs two copies in whole. This
        // is why whole is taken by value.
        whole.erase(found);
    }
    return true;
}

class LibraryFuzz : public LibraryFixture {
protected:
    void SetUp() override {
        LibraryFixture::SetUp();
        // m_root is set by the base SetUp, so the paths can only be built after it.
        lbe.sLibraryDir = m_root + "/APPS/LBE/";
        lbe.sTowerLibraryFile = DataDir() + "tower.twr";
    }
    /// Writes damaged copies of `good` to the data file `name` and runs `check` on each. Rewrites
    /// flush every file to disk, so their tests take fewer inputs.
    void Run(const std::string& name, const std::string& good,
             const std::function<void(const std::string&)>& check, int inputs = 1000) {
        const readerfuzz::Options options{.name = name, .format = readerfuzz::Format::Text, .inputs = inputs};
        readerfuzz::Run(options, readerfuzz::TextBytes(good), [&](const readerfuzz::Bytes& bytes) {
            m_ui->Clear();  // the record of messages must not grow from input to input
            // Built from the byte range, so zero bytes inside a damaged copy survive. The file is
            // written in binary, which lets a check compare text with the file byte for byte.
            const std::string text(bytes.begin(), bytes.end());
            WriteData(name, text);
            check(text);
        });
    }
    // One object serves all inputs of a test, so the checks set the type and name fields they
    // depend on before each call.
    CLbe lbe;
};

TEST_F(LibraryFuzz, CableDataFiles) {
    // The two material files stay undamaged, so the XLPE and PE named in the cable records have
    // entries to be found.
    WriteData("INSULATN.MTR", "MATERIAL XLPE 2.5\r\nEND\r\n");
    WriteData("JACKET.MTR", "MATERIAL PE 3.5 2.3\r\nEND\r\n");
    const std::string records =
        "! cables\r\nCU1 4/0 C 0.5277 0.9877 70.53 1.1227 C\r\n    XLPE PE 1140.3 557\r\n"
        "AL1 1/0 A 0.3728 1.0028 20.06 1.1727 LC\r\n    XLPE PE 708.2 255\r\n";
    Run("F.CNC", records, [&](const std::string&) {
        // Both records are looked up in each copy; reaching AL1 means getting past whatever the
        // damage did to CU1.
        for (const char* name : {"CU1", "AL1"}) {
            lbe.sCableType = 'F';
            lbe.sCableName = name;
            // Refusing a damaged record is a valid outcome, so only accepted values are judged.
            if (lbe.ReadCableData()) {
                EXPECT_FALSE(std::isnan(lbe.dCondResistance));
                // A NaN outer diameter counts as an error only beside a shield area of zero or
                // more; with a negative area it is allowed.
                EXPECT_FALSE(std::isnan(lbe.dShieldOuterDiam) && lbe.dShieldArea >= 0.0);
            }
        }
    });
    const std::string keywords =
        "NAME K1\r\nSIZE 4/0\r\nCOND_MAT C\r\nCOND_DIAM 1.0\r\nSHIELD_IDIAM 1.2\r\nSHIELD_AREA 50\r\n"
        "JACKET_ODIAM 1.5\r\nSHIELD_MAT A\r\nINSULATION_MAT XLPE\r\nJACKET_MAT PE\r\nEND\r\nNAME "
        "K2\r\nEND\r\n";
    Run("K.CNC", keywords, [&](const std::string&) {
        lbe.sCableType = 'K';
        // K2 is the second record, so the reader has to pass K1 first. The return value is ignored
        // because the name must come back either way.
        lbe.sCableName = "K2";
        lbe.GetCableDataByName();
        EXPECT_EQ(lbe.sCableName, "K2") << "the wanted name comes back";
    });
}

TEST_F(LibraryFuzz, MaterialAndConfigurationFiles) {
    Run("JACKET.MTR", "! jackets\r\nMATERIAL PE 3.5 2.3\r\nMATERIAL PVC 5.0 8.0\r\nEND\r\n",
        [&](const std::string&) {
            // Nothing is expected of the values here; the check is that the call ends within the
            // runner's bounds.
            lbe.sJacketMaterial = "PVC";
            lbe.ReadJacketData();
        });
    const std::string geometry =
        "NAME TREFOIL\r\nTITLE Trefoil\r\nCABLE -0.06 -3\r\nCABLE 0.06 -3\r\nCABLE 0 -2.9\r\nEND\r\n"
        "NAME DUCT\r\nCONDUIT 0 -3 2.5 0.26\r\nCABLE 0 -3.1\r\nEND\r\n";
    Run("CABLE.GEO", geometry, [&](const std::string&) {
        if (!lbe.ReadCableConfigurationNames())
            return;
        // The loop walks a copy, so it stays valid even if loading a configuration changes
        // vLibraryNames.
        for (const std::string& name : std::vector<std::string>(lbe.vLibraryNames)) {
            lbe.sCableConfigName = name;
            lbe.LoadCableConfiguration();
            ASSERT_GE(lbe.nConfigCables, 0);
            ASSERT_LE(lbe.nConfigCables, MAX_TWR_COND);
        }
    });
}

TEST_F(LibraryFuzz, MechanicalParameterFile) {
    const std::string file =
        "CONDUCTOR_TYPE ACSR\r\nCONDUCTOR_SIZE DRAKE\r\nSPAN_LENGTH 1000.00\r\nCOND_AREA 0.73\r\n"
        "COND_WEIGHT 1.0940\r\nCOND_THERM_EXP 1.8900e-05\r\n{\r\n    0.00  5000.00  27.3400\r\n"
        "    40.00  4500.00  30.1000\r\n}\r\n";
    Run("mech.txt", file, [&](const std::string& text) {
        // A new reader for each input keeps rows of one copy from being counted with the next.
        CCondMechParEst e;
        ASSERT_TRUE(e.ReadParameterFile(DataDir() + "mech.txt"));
        // A row needs a line of its own, so the line count is an upper limit. The undamaged file
        // has ten lines, two of them rows.
        ASSERT_LE(e.vSagTensionRows.size(), Lines(text).size());
    });
}

TEST_F(LibraryFuzz, LibraryRewritesKeepEveryOtherLine) {
    const std::string conductors =
        "Type: W\r\nStart Data\r\nDRAKE 0.1 0.11 0.2796 0.09 907 795 1.108\r\n 0 26/7 0.1749 0 0 0 0 "
        "5770\r\n 0.136\r\n"
        "4/0 0.26 0.27 0.49 0.11 9999 211.6 0.5277\r\n 0 19 0.1055 0 0 0 0 3381\r\n 9999\r\n";
    Run(
        "W.con", conductors,
        [&](const std::string& text) {
            lbe.sCondType = 'W';
            lbe.sCondSize = "DRAKE";
            if (lbe.WriteConductorRecord(0))
                EXPECT_TRUE(LinesFrom(Lines(ReadData("W.con")), Lines(text)))
                    << "a delete only removes lines";
            else
                EXPECT_EQ(ReadData("W.con"), text) << "a refused rewrite leaves the file";
            // The sort works on whatever the delete left behind, so its starting point is read
            // again and not taken from text.
            const std::vector<std::string> before = Lines(ReadData("W.con"));
            g_ConductorSortMode = 1;
            lbe.SortConductorFile();
            const std::vector<std::string> after = Lines(ReadData("W.con"));
            // The sizes are compared first because is_permutation with three iterators takes as
            // many elements from before as after holds.
            EXPECT_TRUE(after.size() == before.size() &&
                        std::is_permutation(after.begin(), after.end(), before.begin()))
                << "sorting moves lines, never adds or drops one";
        },
        300);
    const std::string cables = "! c\r\nB 1 C 0.9 1 1 1 C\r\nX P 1 2\r\n\r\nA 1 C 0.3 1 1 1 C\r\nX P 3 4\r\n";
    Run(
        "S.CNC", cables,
        [&](const std::string& text) {
            lbe.sCableType = 'S';
            g_CableSortMode = 1;
            lbe.SortCableFile();
            // Weaker than the conductor check: the cable sort may drop lines of a damaged file, so
            // no equal count is asked for.
            EXPECT_TRUE(LinesFrom(Lines(ReadData("S.CNC")), Lines(text)))
                << "sorting keeps or drops lines, never invents";
        },
        300);
    const std::string towers =
        "NAME T1\r\nTITLE One\r\nSTRUCTURE 2\r\nBUS_NAME_A 0 30 1\r\nENDT\r\n!----\r\n"
        "NAME T2\r\nSTRUCTURE 1\r\nBUS_NAME_B 1 31 1\r\nPOLY 0 0 0 30\r\nENDT\r\n!----\r\n";
    Run(
        "tower.twr", towers,
        [&](const std::string& text) {
            lbe.sTowerName = "T1";
            if (lbe.SaveTowerLibrary(0)) {
                EXPECT_TRUE(LinesFrom(Lines(ReadData("tower.twr")), Lines(text)))
                    << "a delete only removes lines";
            }
            // The names must still load whether the delete was done or refused.
            ASSERT_TRUE(lbe.LoadTowerNames());
        },
        300);
    // The sort modes are globals that outlive the fixture, so they are set back for the tests that
    // follow.
    g_ConductorSortMode = 0;
    g_CableSortMode = 0;
}

}  // namespace
