/*
 * Checks how CLbe reads, writes, merges and looks up transmission line towers kept in a keyword
 * text file. The first half feeds record bodies from memory to ReadTowerData and compares small
 * value copies of the conductors and bundles; the round-trip tests then write a tower with
 * WriteTowerData and read it back. The second half puts tower.twr and inst_tower.twr into the
 * fixture's data folder, runs Initialize, and looks at the files, the messages and the loaded
 * tower. Messages arrive in the fixture's recording user interface, so a test that checks two
 * phases separately must clear it in between.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "common/appglobals.h"
#include "library/clbe.h"
#include "library/towerkinds.h"
#include "platform/api/userinteraction.h"
#include "tests/common/readerfuzz.h"
#include "tests/library/libraryfixture.h"

namespace {

using ::testing::ElementsAre;

// Reads one record body (the lines after a NAME line) from a text.
int ReadBody(CLbe& lbe, const std::string& body, int circuit) {
    // fmemopen needs a writable buffer and works on it in place, so the body is copied, and the
    // copy has to outlive the stream closed below.
    std::string text = body;
    std::FILE* file = fmemopen(text.data(), text.size(), "rb");
    const int result = lbe.ReadTowerData(file, circuit);
    std::fclose(file);
    return result;
}

// The part of a conductor the record rules decide. The position is left out, so a table row needs
// no coordinates; the float and round-trip tests check positions on the CLbe conductors
// themselves. The defaulted comparison is exact, spacing included.
struct Conductor {
    int kind;
    int circuit;
    int subConductors;
    double spacing;
    bool operator==(const Conductor&) const = default;
};

// Keeps the order of vTowerConductors, so comparing the result with an expected list also checks
// that conductors are stored in the order of their lines.
std::vector<Conductor> Conductors(const CLbe& lbe) {
    std::vector<Conductor> out;
    for (const auto& c : lbe.vTowerConductors)
        out.push_back({c.iKind, c.iCircuit, c.iSubConductors, c.dSpacing});
    return out;
}

// One entry per circuit in the order the reader stored them, which need not be ascending: a record
// that uses circuit 2 before circuit 1 expects {2, 1, 0} and then {1, 1, 0}.
struct Bundle {
    int circuit;
    int subConductors;
    double spacing;
    bool operator==(const Bundle&) const = default;
};

std::vector<Bundle> Bundles(const CLbe& lbe) {
    std::vector<Bundle> out;
    for (const auto& b : lbe.vTowerBundles)
        out.push_back({b.iCircuit, b.iSubConductors, b.dSpacing});
    return out;
}

// GoogleTest finds PrintTo by argument-dependent lookup, so it must stay in the namespace of its
// type. Without it a failed comparison would print the bytes of the struct.
void PrintTo(const Conductor& c, std::ostream* os) {
    *os << "{kind " << c.kind << ", circuit " << c.circuit << ", " << c.subConductors << " x " << c.spacing
        << "}";
}
void PrintTo(const Bundle& b, std::ostream* os) {
    *os << "{circuit " << b.circuit << ", " << b.subConductors << " x " << b.spacing << "}";
}

constexpr int A = TOWER_KIND_A, B = TOWER_KIND_B, C = TOWER_KIND_C, G = TOWER_KIND_G, N = TOWER_KIND_N;

// One record body with everything the reader must leave behind. The name becomes part of the
// test's name, so it must be unique and made of letters and digits.
struct ReadCase {
    const char* name;
    const char* body;
    // Circuit to keep, or 0 for the whole tower. With 1, the body of
    // SkippedPhaseDoesNotAdvanceTheTurn loses its circuit 2 lines, BUS_NAME_C and the PHASE after
    // it; the PHASE following BUS_NAME_A is then still the first one counted and becomes kind A.
    int circuit;
    // 1 when the record was accepted. End of file closes a record as ENDT does, while END, an
    // unknown keyword or a new NAME line gives 0.
    int result;
    // Conductors expected even when the read fails, since those read before the bad line stay in
    // the object. PHASE lines take A, B, C in turn and start again, so the fourth PHASE of the
    // first row is A; GROUND and NEUTRAL do not use up a turn.
    std::vector<Conductor> conductors;
    // Bundles expected after an accepted record; rows that fail leave the list empty because it is
    // not compared. With BUNDLE_INFO 1 4 18 and conductors in circuits 1 and 2, circuit 2 has no
    // entry of its own and repeats the last one, giving {2, 4, 18}.
    std::vector<Bundle> bundles;
    // The single message expected, or empty for none at all. A failure can be silent: END gives
    // result 0 and no message.
    std::string message;
};

// The circuit number is sticky for PHASE, GROUND and NEUTRAL: after "BUS_NAME_B 3.5 40.0 2" the
// next PHASE lands in circuit 2. A conductor keyword without a number goes back to circuit 1, as
// bus_name_a does in the same row. Bundle values reach phases but not grounds: with SUBCON 2 and
// SPACING 18 the A conductors get 2 x 18, whereas the G conductor stays at 1 x 0.
const ReadCase kReadCases[] = {
    {"PhasesTakeTurnsAndGroundIsNoPhase",
     "PHASE -10 50\r\nPHASE 0 50\r\nGROUND 0 70\r\nPHASE 10 50\r\nNEUTRAL 0 40\r\nPHASE 0 60\r\nENDT\r\n",
     0,
     1,
     {{A, 1, 1, 0}, {B, 1, 1, 0}, {G, 1, 1, 0}, {C, 1, 1, 0}, {N, 1, 1, 0}, {A, 1, 1, 0}},
     {{1, 1, 0}},
     ""},
    {"ConductorKeywordSetsTheCurrentCircuit",
     "BUS_NAME_B 3.5 40.0 2\r\nPHASE 1 1\r\nbus_name_a 0 0\r\nENDT\r\n",
     0,
     1,
     {{B, 2, 1, 0}, {A, 2, 1, 0}, {A, 1, 1, 0}},
     {{2, 1, 0}, {1, 1, 0}},
     ""},
    {"SubconAndSpacingForEveryCircuit",
     "SUBCON 2\r\nSPACING 18\r\nBUS_NAME_A 0 0 1\r\nBUS_NAME_A 0 0 2\r\nBUS_NAME_G 0 9 2\r\nENDT\r\n",
     0,
     1,
     {{A, 1, 2, 18}, {A, 2, 2, 18}, {G, 2, 1, 0}},
     {{1, 2, 18}, {2, 2, 18}},
     ""},
    {"BundleInfoExtendedWithItsLastEntry",
     "BUNDLE_INFO 1 4 18\r\nBUS_NAME_A 0 0 1\r\nBUS_NAME_C 0 0 2\r\nENDT\r\n",
     0,
     1,
     {{A, 1, 4, 18}, {C, 2, 4, 18}},
     {{1, 4, 18}, {2, 4, 18}},
     ""},
    {"CircuitFilterKeepsTheFirstBundleEntries",
     "BUNDLE_INFO 1 2 10 2 3 12\r\nBUS_NAME_A 0 0 1\r\nPHASE 0 1\r\nBUS_NAME_B 0 0 2\r\nPHASE 0 "
     "2\r\nENDT\r\n",
     2,
     1,
     {{B, 2, 1, 0}, {A, 2, 1, 0}},
     {{1, 2, 10}},
     ""},
    {"SkippedPhaseDoesNotAdvanceTheTurn",
     "BUS_NAME_C 0 0 2\r\nPHASE 0 1\r\nBUS_NAME_A 0 0 1\r\nPHASE 0 2\r\nENDT\r\n",
     1,
     1,
     {{A, 1, 1, 0}, {A, 1, 1, 0}},
     {{1, 1, 0}},
     ""},
    {"LastKindHasNoKeyword",
     "BUS_NAME_GD 0 0\r\nENDT\r\n",
     0,
     0,
     {},
     {},
     "Invalid Keyword in tower data file: BUS_NAME_GD"},
    {"CommentInsideARecordIsRefused",
     "PHASE 0 0\r\n! a comment\r\nENDT\r\n",
     0,
     0,
     {{A, 1, 1, 0}},
     {},
     "Invalid Keyword in tower data file: !"},
    {"MissingEndtNamesTheNextTower",
     "PHASE 0 0\r\nNAME NEXT\r\nPHASE 0 0\r\nENDT\r\n",
     0,
     0,
     {{A, 1, 1, 0}, {B, 1, 1, 0}},
     {},
     "Missing ENDT keyword in tower data file before NEXT"},
    {"EndFailsQuietly", "PHASE 0 0\r\nEND\r\n", 0, 0, {{A, 1, 1, 0}}, {}, ""},
    {"EndOfFileEndsTheRecord", "PHASE 0 0", 0, 1, {{A, 1, 1, 0}}, {{1, 1, 0}}, ""},
};

// The library fixture supplies the recorded messages, the parameter interface the table row. Each
// row runs on a new fixture, so messages cannot carry over from one row to the next.
class TowerRead : public LibraryFixture, public ::testing::WithParamInterface<ReadCase> {};

TEST_P(TowerRead, FollowsTheRecordRules) {
    const ReadCase& c = GetParam();
    CLbe lbe;
    EXPECT_EQ(ReadBody(lbe, c.body, c.circuit), c.result);
    EXPECT_EQ(Conductors(lbe), c.conductors);
    // After a failed read the bundles are no part of the contract, so they are left unchecked.
    if (c.result) {
        EXPECT_EQ(Bundles(lbe), c.bundles);
    }
    // Comparing the whole list, not just its last entry, also catches an extra message.
    const std::vector<std::string> expected =
        c.message.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.message};
    EXPECT_EQ(MessageTexts(), expected);
}

INSTANTIATE_TEST_SUITE_P(Records, TowerRead, ::testing::ValuesIn(kReadCases),
                         [](const auto& info) { return std::string(info.param.name); });

using TowerFile = LibraryFixture;

// Nine conductor lines go in, but the class counts checked below add up to eight (4 phases, 2
// neutrals and grounds, 1 CP, 1 BP), so a conductor can belong to none of them. Three PHASE lines
// giving four phases shows that a conductor keyword can add to that count too.
TEST_F(TowerFile, ClassCountsAndSinglePrecisionPhases) {
    CLbe lbe;
    ASSERT_EQ(
        ReadBody(lbe,
                 "PHASE 0.1 30.7\r\nPHASE 1 1\r\nPHASE 2 2\r\nGROUND 0 40\r\nBUS_NAME_NN 0.1 1\r\n"
                 "BUS_NAME_CP 0 0\r\nBUS_NAME_BP 0 0\r\nBUS_NAME_L1 0 0\r\nBUS_NAME_TL 0.1 0\r\nENDT\r\n",
                 0),
        1);
    // 0.1f widened to double is about 0.1000000015, so comparing with plain 0.1 would fail here.
    // Index 4 below is the BUS_NAME_NN line, after three PHASE lines and one GROUND.
    EXPECT_EQ(lbe.vTowerConductors[0].dX, static_cast<double>(0.1f)) << "PHASE positions pass through float";
    EXPECT_EQ(lbe.vTowerConductors[0].dY, static_cast<double>(30.7f));
    EXPECT_EQ(lbe.vTowerConductors[4].dX, 0.1) << "conductor keywords keep double precision";
    EXPECT_EQ(lbe.iTowerPhases, 4);
    EXPECT_EQ(lbe.iTowerGrounds, 1);
    EXPECT_EQ(lbe.iTowerNeutrals, 1);
    EXPECT_EQ(lbe.iTowerNeutralsAndGrounds, 2);
    EXPECT_EQ(lbe.iTowerCP, 1);
    EXPECT_EQ(lbe.iTowerBP, 1);
}

// The loop fills the tower to its limit in circuit 1. The extra line is in circuit 7, which the
// filter of 1 would drop, and still it fails: the limit counts lines read, not conductors kept.
TEST_F(TowerFile, ThirtyThirdConductorFailsEvenInASkippedCircuit) {
    std::string body;
    for (int i = 0; i < MAX_TWR_COND; ++i)
        body += "BUS_NAME_A 0 0 1\r\n";
    body += "BUS_NAME_A 0 0 7\r\nENDT\r\n";
    CLbe lbe;
    EXPECT_EQ(ReadBody(lbe, body, 1), 0);
    EXPECT_EQ(MessageTexts(),
              std::vector<std::string>{"dimension MAX_TWR_COND exceeded in CLbe::ReadTowerData"});
}

// Both reads use the same object on purpose. Blanks around the title are trimmed but the double
// blank inside it stays, and a later record without TITLE leaves the earlier title standing.
// Whoever reuses a CLbe for another tower must expect that.
TEST_F(TowerFile, TitleIsKeptWhenTheRecordHasNone) {
    CLbe lbe;
    ASSERT_EQ(ReadBody(lbe, "TITLE   Double  circuit, 230 kV  \r\nENDT\r\n", 0), 1);
    EXPECT_EQ(lbe.sTowerTitle, "Double  circuit, 230 kV");
    ASSERT_EQ(ReadBody(lbe, "STRUCTURE 5\r\nENDT\r\n", 0), 1);
    EXPECT_EQ(lbe.sTowerTitle, "Double  circuit, 230 kV");
    EXPECT_EQ(lbe.iTowerStructure, 5);
}

// Covers each step where a value passes through text: four decimals for positions and spacing, two
// for the outline, and bundles spelled out for circuits the input did not list.
TEST_F(TowerFile, WrittenRecordReadsBackTheSame) {
    CLbe lbe;
    ASSERT_EQ(ReadBody(lbe,
                       "TITLE H frame\r\nSTRUCTURE 3\r\nBUNDLE_INFO 1 2 18 2 3 12.5\r\n"
                       "BUS_NAME_A -12.3456 40.5 1\r\nBUS_NAME_B 0 40.5 1\r\nBUS_NAME_C 12.3456 40.5 1\r\n"
                       "BUS_NAME_L1 -5 30 2\r\nBUS_NAME_GG 0 55.25 2\r\nUNDEFINED 1 2 3\r\n"
                       "POLY 0 0 -10 40 10 40 0 0\r\nPOLY -15 40.5 15 40.5\r\nENDT\r\n",
                       0),
              1);
    // The body starts after the NAME line, so reading it cannot supply a name; the writer needs
    // one for its first line.
    lbe.sTowerName = "HFRAME";
    const std::vector<TowerConductor> conductorsBefore = lbe.vTowerConductors;
    const std::vector<Bundle> bundlesBefore = Bundles(lbe);
    const std::vector<Conductor> kindsBefore = Conductors(lbe);

    // open_memstream allocates the buffer itself. Pointer and size are valid only after a flush or
    // close, so the stream is closed before the string is built, and the caller has to free the
    // buffer.
    char* buffer = nullptr;
    std::size_t size = 0;
    std::FILE* out = open_memstream(&buffer, &size);
    EXPECT_EQ(lbe.WriteTowerData(out), 1);
    std::fclose(out);
    std::string written(buffer, size);
    std::free(buffer);
    // The UNDEFINED conductor is in circuit 3, for which the input has no bundle. It takes the
    // last entry, 3 x 12.5, and the writer then states that explicitly as "3 3 12.5000".
    EXPECT_EQ(
        written.substr(0, written.find("BUS_NAME_A")),
        "NAME HFRAME\r\nTITLE H frame\r\nBUNDLE_INFO 1 2 18.0000 2 3 12.5000 3 3 12.5000\r\nSTRUCTURE 3\r\n")
        << "the third circuit takes the last given entry";
    EXPECT_NE(written.find("BUS_NAME_A -12.3456 40.5000 1\r\n"), std::string::npos);
    EXPECT_NE(written.find("POLY  0.00 0.00 -10.00 40.00 10.00 40.00 0.00 0.00\r\n"), std::string::npos);

    CLbe back;
    // Skipping past the first CRLF removes the NAME line, because a NAME line inside a body is
    // taken as the start of the next tower and fails the read.
    ASSERT_EQ(ReadBody(back, written.substr(written.find("\r\n") + 2), 0), 1);
    EXPECT_EQ(back.sTowerTitle, "H frame");
    EXPECT_EQ(back.iTowerStructure, 3);
    EXPECT_EQ(Conductors(back), kindsBefore);
    EXPECT_EQ(Bundles(back), bundlesBefore);
    ASSERT_EQ(back.vTowerConductors.size(), conductorsBefore.size());
    // Four decimals can move a value by up to half of the last one, hence 0.5e-4.
    for (std::size_t i = 0; i < back.vTowerConductors.size(); ++i) {
        EXPECT_NEAR(back.vTowerConductors[i].dX, conductorsBefore[i].dX, 0.5e-4)
            << "written with four decimals";
        EXPECT_NEAR(back.vTowerConductors[i].dY, conductorsBefore[i].dY, 0.5e-4);
    }
    // Each end is the index just past a polyline's last point in the shared point list, and 0
    // closes the list. The first POLY has four points and the second two, which gives 4, 6, 0; the
    // second one therefore starts at index 4.
    EXPECT_THAT(back.vTowerPolylineEnds, ElementsAre(4, 6, 0));
    ASSERT_EQ(back.vTowerOutline.size(), 6u);
    EXPECT_EQ(back.vTowerOutline[4].dX, -15.0);
    EXPECT_EQ(back.vTowerOutline[4].dY, 40.5);
}

// The current tower written as a record and read back from the line after its NAME line.
std::string Written(CLbe& lbe) {
    // The same steps as in the round-trip test: close first, then copy, then free.
    char* buffer = nullptr;
    std::size_t size = 0;
    std::FILE* out = open_memstream(&buffer, &size);
    lbe.WriteTowerData(out);
    std::fclose(out);
    std::string written(buffer, size);
    std::free(buffer);
    return written;
}

// The record must contain a CRLF, which the NAME line of a written record provides.
std::string Body(const std::string& record) {
    return record.substr(record.find("\r\n") + 2);
}

TEST_F(TowerFile, PolyLineWithoutPairIsSkippedAndTheOutlineKept) {
    // A POLY line without a coordinate pair recorded an outline end of 0, the list's terminator:
    // the writer stopped there and every later POLY line of the tower was lost.
    CLbe lbe;
    // The message below names the tower from this member, so it is set before the body is read.
    lbe.sTowerName = "LATTICE";
    ASSERT_EQ(ReadBody(lbe, "POLY\r\nPOLY 0 0 -10 40\r\nPOLY 5\r\nPOLY -10 40 10 40\r\nENDT\r\n", 0), 1);
    // Two lines lack a pair, "POLY" and "POLY 5", but one message covers both.
    EXPECT_EQ(MessageTexts(),
              std::vector<std::string>{"POLY line without coordinates skipped in tower data file: LATTICE"});
    // Neither skipped line adds an end or a point: the two good lines have two points each, so the
    // ends are 2 and 4.
    EXPECT_THAT(lbe.vTowerPolylineEnds, ElementsAre(2, 4, 0));
    const std::string written = Written(lbe);
    EXPECT_NE(written.find("POLY  0.00 0.00 -10.00 40.00\r\nPOLY  -10.00 40.00 10.00 40.00\r\n"),
              std::string::npos)
        << written;

    // No end read or set by hand stops the writer before the last polyline.
    lbe.vTowerPolylineEnds = {0, 2, 2, 4, 0};
    EXPECT_EQ(Written(lbe), written);
}

// Positions and spacings go through the written decimals.
bool Near(double read, double written, double decimals) {
    // The argument called decimals is half a unit of the last written digit. The relative term
    // allows for large values, where neighbouring doubles lie further apart than that: at 1e12 it
    // adds 0.001. A NaN on either side makes the comparison false.
    return std::abs(read - written) <= decimals + 1e-15 * std::abs(written);
}

// An ASSERT in here leaves this helper, not the calling test, so the caller goes on with its next
// tower.
void ExpectSameAfterWriting(CLbe& lbe) {
    const std::string written = Written(lbe);
    // Attaches the written record to failures in this scope, as the mutated input behind them is
    // not otherwise visible.
    SCOPED_TRACE(written);
    CLbe back;
    ASSERT_EQ(ReadBody(back, Body(written), 0), 1);
    EXPECT_EQ(back.sTowerTitle, lbe.sTowerTitle);
    EXPECT_EQ(back.iTowerStructure, lbe.iTowerStructure);
    // The loop indexes both lists together, so unequal lengths must stop here.
    ASSERT_EQ(back.vTowerConductors.size(), lbe.vTowerConductors.size());
    for (std::size_t i = 0; i < lbe.vTowerConductors.size(); ++i) {
        const TowerConductor& a = back.vTowerConductors[i];
        const TowerConductor& b = lbe.vTowerConductors[i];
        EXPECT_EQ(a.iKind, b.iKind);
        EXPECT_EQ(a.iCircuit, b.iCircuit);
        EXPECT_EQ(a.iSubConductors, b.iSubConductors);
        EXPECT_TRUE(Near(a.dX, b.dX, 0.5e-4) && Near(a.dY, b.dY, 0.5e-4) &&
                    Near(a.dSpacing, b.dSpacing, 0.5e-4));
    }
    // Comparing the number of bundles is enough, because the loop above has already compared
    // subconductors and spacing on every conductor.
    EXPECT_EQ(back.vTowerBundles.size(), lbe.vTowerBundles.size());
    EXPECT_EQ(back.vTowerPolylineEnds, lbe.vTowerPolylineEnds);
    ASSERT_EQ(back.vTowerOutline.size(), lbe.vTowerOutline.size());
    for (std::size_t i = 0; i < lbe.vTowerOutline.size(); ++i) {
        // POLY coordinates have two decimals, so half of the last one is 0.005.
        EXPECT_TRUE(Near(back.vTowerOutline[i].dX, lbe.vTowerOutline[i].dX, 0.005) &&
                    Near(back.vTowerOutline[i].dY, lbe.vTowerOutline[i].dY, 0.005));
    }
}

TEST_F(TowerFile, MutatedLibrariesReadBackAsWritten) {
    // Whatever record the reader accepts must survive being written and read again: a value that
    // the writer drops or the reader takes differently is data lost at the next merge or save.
    const std::string library =
        "NAME LATTICE\r\nTITLE Double circuit lattice\r\nSTRUCTURE 4\r\nBUNDLE_INFO 1 2 18 2 3 12.5\r\n"
        "BUS_NAME_A -12.5 60 1\r\nBUS_NAME_B 0 64 1\r\nBUS_NAME_C 12.5 60 1\r\nBUS_NAME_A -12.5 40 2\r\n"
        "PHASE 0 44\r\nPHASE 12.5 40\r\nGROUND 0 80\r\nBUS_NAME_NN 3 20 2\r\n"
        "POLY 0 0 -6 40 -12 60 0 80 12 60 6 40 0 0\r\nPOLY -14 60 14 60\r\nPOLY -14 40 14 40\r\nENDT\r\n"
        "!--------------------------------------------------------------------\r\n"
        "NAME POLE\r\nSUBCON 2\r\nSPACING 9\r\nPHASE -4 30\r\nPHASE 4 30\r\nPHASE 0 34\r\n"
        "NEUTRAL 0 24\r\nPOLY 0 0 0 36\r\nENDT\r\n";
    const std::string path = DataDir() + "tower.twr";
    // The two towers of the library use different forms on purpose, so mutations reach both:
    // LATTICE has BUNDLE_INFO and explicit circuits, POLE has SUBCON, SPACING and PHASE lines.
    const readerfuzz::Options options{
        .name = "tower library", .format = readerfuzz::Format::Text, .inputs = 500};
    readerfuzz::Run(options, readerfuzz::TextBytes(library), [&](const readerfuzz::Bytes& bytes) {
        m_ui->Clear();  // the record of messages must not grow from input to input
        WriteFile(path, std::string(bytes.begin(), bytes.end()));
        CLbe lbe;
        lbe.sTowerLibraryFile = path;
        // An input the reader refuses says nothing about the round trip, so it is passed over here
        // and again at ReadTowerByName.
        if (!lbe.LoadTowerNames())
            return;
        // The loop walks a copy of the names, so nothing the reads do to the object's own list can
        // disturb it.
        for (const std::string& name : std::vector<std::string>(lbe.vSizeNames)) {
            lbe.sTowerName = name;
            if (lbe.ReadTowerByName(0))
                ExpectSameAfterWriting(lbe);
        }
    });
}

// Lookup by name trims blanks and ignores case, but stops before the last kind: GD at index 23 has
// both names and cannot be found by either, while ND at 22 can. This is why a BUS_NAME_GD line is
// an invalid keyword in the record table. Indexes outside the table, such as 24 and -1, give
// "UNDEFINED".
TEST_F(TowerFile, KindNamesAndLookups) {
    EXPECT_EQ(TowerKindFromKeyword(" bus_name_l2 "), TOWER_KIND_L2);
    EXPECT_EQ(TowerKindFromKeyword("BUS_NAME_GD"), -1);
    EXPECT_EQ(TowerKindFromShortName("gd"), -1);
    EXPECT_EQ(TowerKindFromShortName("nd"), 22);
    EXPECT_STREQ(TowerKindKeyword(23), "BUS_NAME_GD");
    EXPECT_STREQ(TowerKindShortName(23), "GD");
    EXPECT_STREQ(TowerKindKeyword(24), "UNDEFINED");
    EXPECT_STREQ(TowerKindShortName(-1), "UNDEFINED");
}

// ---- The tower library file, its merge and its look-ups ----

const char* const kUserLibrary =
    "NAME Tangent\r\nTITLE Single circuit tangent\r\nBUS_NAME_A -8 40 1\r\nBUS_NAME_B 0 44 1\r\n"
    "BUS_NAME_C 8 40 1\r\nBUS_NAME_G 0 52 1\r\nENDT\r\n"
    "!--------------------------------------------------------------------\r\n"
    "NAME DOUBLE\r\nBUS_NAME_A -8 40 1\r\nBUS_NAME_A 8 40 2\r\nBUS_NAME_G 0 60 2\r\nENDT\r\n";

class TowerLibrary : public LibraryFixture {
protected:
    void SetUp() override {
        LibraryFixture::SetUp();
        DataDir();
        // This is a global that a test below sets to 1, so every test starts by putting it back.
        g_DeveloperTree = 0;
    }
    // Initialize with the recording backend answering the merge question.
    CLbe& Start(platform::MessageResult answer = platform::MessageResult::Yes) {
        // Initialize asks its question while it runs, so the answer has to be in place beforehand.
        m_ui->ScriptAnswer(answer);
        lbe.Initialize();
        return lbe;
    }
    CLbe lbe;
};

TEST_F(TowerLibrary, NeitherFileExists) {
    Start();
    EXPECT_EQ(MessageTexts(),
              std::vector<std::string>{"ERROR: Tower libray file not found:" + DataDir() + "tower.twr"});
    // Without a library the object still holds a complete default tower: three phases and one
    // neutral or ground make the four conductors.
    EXPECT_EQ(lbe.iTowerStructure, 2) << "defaults are set before the merge";
    EXPECT_EQ(lbe.vTowerConductors.size(), 4u);
    EXPECT_EQ(lbe.iTowerPhases, 3);
    EXPECT_EQ(lbe.iTowerNeutralsAndGrounds, 1);
}

// With no user library there is nothing to merge: no question is asked, the content arrives byte
// for byte, and the installation file is gone afterwards.
TEST_F(TowerLibrary, InstallationFileAloneBecomesTheLibrary) {
    WriteData("inst_tower.twr", kUserLibrary);
    Start();
    EXPECT_TRUE(MessageTexts().empty());
    EXPECT_FALSE(DataExists("inst_tower.twr"));
    EXPECT_EQ(ReadData("tower.twr"), kUserLibrary);
}

// Of the three installed names one is added. "tangent" matches the user's "Tangent" regardless of
// case, and AFTER_END stands behind END_TOWER_DATA, where reading stops.
TEST_F(TowerLibrary, MergeAppendsNewTowersOnlyAndDeletesTheInstallationFile) {
    WriteData("tower.twr", kUserLibrary);
    WriteData("inst_tower.twr",
              "! shipped towers\r\nNAME tangent\r\nBUS_NAME_A 1 1\r\nENDT\r\n"
              "NAME HFrame\r\nTITLE H frame\r\nPHASE -10 30\r\nPHASE 0 30\r\nPHASE 10 30\r\nENDT\r\n"
              "END_TOWER_DATA\r\nNAME AFTER_END\r\nENDT\r\n");
    Start(platform::MessageResult::Yes);
    EXPECT_EQ(MessageTexts(),
              (std::vector<std::string>{"Merge installation and existing tower libraries?",
                                        "Library merge completed successfully\n(1 towers added)"}));
    EXPECT_FALSE(DataExists("inst_tower.twr"));
    const std::string merged = ReadData("tower.twr");
    EXPECT_EQ(merged.substr(0, std::string(kUserLibrary).size()), kUserLibrary)
        << "the user's towers stay first";
    // The added tower is written afresh, not copied: its name is in capitals, its PHASE lines have
    // become BUS_NAME_A, B and C, and the default bundle and structure are spelled out.
    EXPECT_EQ(
        merged.substr(std::string(kUserLibrary).size()),
        "NAME HFRAME\r\nTITLE H frame\r\nBUNDLE_INFO 1 1 0.0000\r\nSTRUCTURE 0\r\n"
        "BUS_NAME_A -10.0000 30.0000 1\r\nBUS_NAME_B 0.0000 30.0000 1\r\nBUS_NAME_C 10.0000 30.0000 1\r\n"
        "ENDT\r\n!--------------------------------------------------------------------\r\n");
    ASSERT_EQ(lbe.LoadTowerNames(), 1);
    // The names come back sorted and in capitals, whatever their order and case in the file.
    EXPECT_THAT(lbe.vSizeNames, ElementsAre("DOUBLE", "HFRAME", "TANGENT"));
}

TEST_F(TowerLibrary, MergedTowerKeepsItsOutlineAfterAPolyLineWithoutPair) {
    // The merge used to report success, delete the installation file and store the tower
    // without the outline that followed the empty POLY line.
    WriteData("tower.twr", kUserLibrary);
    WriteData("inst_tower.twr", "NAME Pole\r\nPHASE 0 30\r\nPOLY\r\nPOLY 0 0 0 36\r\nENDT\r\n");
    Start(platform::MessageResult::Yes);
    EXPECT_EQ(MessageTexts(),
              (std::vector<std::string>{"Merge installation and existing tower libraries?",
                                        "POLY line without coordinates skipped in tower data file: POLE",
                                        "Library merge completed successfully\n(1 towers added)"}));
    EXPECT_NE(ReadData("tower.twr").find("NAME POLE\r\n"), std::string::npos);
    EXPECT_NE(ReadData("tower.twr").find("POLY  0.00 0.00 0.00 36.00\r\nENDT\r\n"), std::string::npos);
}

TEST_F(TowerLibrary, MergeOfKnownTowersOnlyReportsSuccess) {
    WriteData("tower.twr", kUserLibrary);
    WriteData("inst_tower.twr", "NAME DOUBLE\r\nPHASE 0 0\r\nENDT\r\n");
    Start(platform::MessageResult::Yes);
    // With nothing to add, the message has no count line. DOUBLE differs between the two files and
    // the user's version stays.
    EXPECT_EQ(MessageTexts().back(), "Library merge completed successfully");
    EXPECT_FALSE(DataExists("inst_tower.twr"));
    EXPECT_EQ(ReadData("tower.twr"), kUserLibrary);
}

TEST_F(TowerLibrary, NoOrDeveloperLayoutLeavesBothFiles) {
    WriteData("tower.twr", kUserLibrary);
    WriteData("inst_tower.twr", "NAME NEW\r\nENDT\r\n");
    Start(platform::MessageResult::No);
    EXPECT_EQ(MessageTexts(), std::vector<std::string>{"Merge installation and existing tower libraries?"});
    EXPECT_TRUE(DataExists("inst_tower.twr"));
    EXPECT_EQ(ReadData("tower.twr"), kUserLibrary);

    // Drops the question recorded in the first half, so that the check for no messages sees just
    // the second start.
    m_ui->Clear();
    g_DeveloperTree = 1;
    CLbe developer;
    developer.Initialize();
    g_DeveloperTree = 0;
    EXPECT_TRUE(MessageTexts().empty()) << "the developer layout does not ask";
    EXPECT_TRUE(DataExists("inst_tower.twr"));
}

TEST_F(TowerLibrary, FailedMergeChangesNeitherFile) {
    // A damaged installation record ends the merge: the towers read before it must not be half
    // appended, and the installation file stays for the next start.
    WriteData("tower.twr", kUserLibrary);
    const std::string installation = "NAME GOOD\r\nPHASE 0 0\r\nENDT\r\nNAME BAD\r\nPHAZE 0 0\r\nENDT\r\n";
    WriteData("inst_tower.twr", installation);
    Start(platform::MessageResult::Yes);
    EXPECT_EQ(MessageTexts().back(), "Invalid Keyword in tower data file: PHAZE");
    EXPECT_EQ(ReadData("tower.twr"), kUserLibrary);
    EXPECT_EQ(ReadData("inst_tower.twr"), installation);
    std::vector<std::string> left;
    for (const auto& entry : std::filesystem::directory_iterator(DataDir()))
        left.push_back(entry.path().filename());
    // A directory iterator gives no fixed order, so the names are sorted before they are compared.
    std::sort(left.begin(), left.end());
    EXPECT_THAT(left, ElementsAre("inst_tower.twr", "tower.twr")) << "no temporary left behind";
    // The wait cursor must be released on the failing path too.
    EXPECT_EQ(m_ui->WaitCursorDepth(), 0);
}

TEST_F(TowerLibrary, LoadsTowersByNameThroughTheCache) {
    WriteData("tower.twr", kUserLibrary);
    Start();
    lbe.sTowerName = "double";
    // Loading circuit 2 alone keeps one A and the G conductor, and the name is turned into
    // capitals.
    ASSERT_EQ(lbe.LoadTower(2), 1);
    EXPECT_EQ(lbe.sTowerName, "DOUBLE");
    EXPECT_EQ(lbe.sLoadedTower, "") << "a single circuit is not the loaded tower";
    EXPECT_EQ(Conductors(lbe), (std::vector<Conductor>{{A, 2, 1, 0}, {G, 2, 1, 0}}));
    EXPECT_EQ(lbe.TowerCacheSize(), 1);

    // From here on the file is not read: the cache answers.
    WriteData("tower.twr", "");
    lbe.sTowerName = "DOUBLE";
    ASSERT_EQ(lbe.SelectCurrentTower(), 1);
    EXPECT_EQ(lbe.sLoadedTower, "DOUBLE");
    // All three conductors are back although the earlier load asked for circuit 2 only, so the
    // cache holds the whole tower and the filter applies to the copy in use.
    EXPECT_EQ(lbe.vTowerConductors.size(), 3u);
    lbe.sTowerName = "TANGENT";
    EXPECT_EQ(lbe.SelectCurrentTower(), 0) << "not cached and no longer in the file";
    EXPECT_TRUE(MessageTexts().empty()) << "an unknown name fails quietly";

    lbe.ClearTowerCache();
    EXPECT_EQ(lbe.TowerCacheSize(), 0);
    // A missing file is reported, unlike an unknown name in a file that exists. The cache had to
    // be emptied first, or it would have answered for DOUBLE.
    std::filesystem::remove(DataDir() + "tower.twr");
    lbe.sTowerName = "DOUBLE";
    EXPECT_EQ(lbe.LoadTower(0), 0);
    EXPECT_EQ(MessageTexts(),
              std::vector<std::string>{
                  "Transmission line tower library file not found.\r\nPath: " + DataDir() + "tower.twr"});
}

// The towers are loaded in reverse alphabetical order, so simply appending them would leave the
// cache unsorted and the bisection could miss one. The two absent names probe a position before
// the first entry and one between the two.
TEST_F(TowerLibrary, CacheStaysSortedForTheBisection) {
    WriteData("tower.twr", kUserLibrary);
    Start();
    for (const char* name : {"TANGENT", "DOUBLE"}) {
        lbe.sTowerName = name;
        ASSERT_EQ(lbe.LoadTower(0), 1) << name;
    }
    for (const char* name : {"DOUBLE", "TANGENT"}) {
        lbe.sTowerName = name;
        EXPECT_GE(lbe.FindCachedTower(), 0) << name;
    }
    lbe.sTowerName = "AAA";
    EXPECT_EQ(lbe.FindCachedTower(), -1);
    lbe.sTowerName = "MIDDLE";
    EXPECT_EQ(lbe.FindCachedTower(), -1);
}

}  // namespace
