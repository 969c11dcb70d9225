/*
 * Checks how an electrode's text record is written and read. Write saves an element through a
 * TextFile and returns the bytes, Read feeds hand-written lines to ReadData, and RoundTrip joins
 * the two, so the tests can compare both directions. They pin the exact lines written, the values
 * kept or refused when input is malformed, cut short or randomly damaged, the notes returned for
 * values not taken as written, and the older layout read by ReadOldData. Texts pass through real
 * files in the fixture's temporary folder, and the damage test relies on Read leaving its text
 * there for a second reader.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "common/textfile.h"
#include "elements/electrode.h"
#include "elements/elementfactory.h"
#include "tests/elements/elementfixture.h"

namespace {

using elementtest::ElementTest;
using elementtest::TestConductor;
using ::testing::ElementsAre;

// Test fixture that adds file helpers to ElementTest. The helpers use EXPECT checks, so a failure
// inside them is recorded but the calling test goes on.
class ElementRecord : public ElementTest {
protected:
    // Gives a fresh conductor tied to the fixture's host. The tests count on its starting values:
    // parameters 0, 0, 10, 0, 1.5, ground layer 0 and ground level 0.
    std::unique_ptr<TestConductor> Make() { return elementtest::MakeTestConductor(&m_host); }

    /// The record as it lands on disk.
    std::string Write(Electrode& element) {
        const std::string path = m_folder.File("record.txt");
        // Binary mode keeps the C library from translating line ends, so the expected texts can
        // spell out every \r\n on each platform.
        std::FILE* stream = std::fopen(path.c_str(), "wb");
        {
            // The inner scope ends the TextFile before fclose, so the wrapper never outlives the
            // stream it was handed.
            common::TextFile file(stream, "record.txt");
            // Writing can change the element: the group is normalised in place, so a caller sees
            // the new sGroup after this call.
            EXPECT_EQ(element.WriteData(file), 1);
        }
        std::fclose(stream);
        return commontest::ReadBytes(path);
    }

    /// Reads `text` (the lines after the "ELECTRODE" line) into `element`.
    int Read(Electrode& element, const std::string& text) {
        const std::string path = m_folder.File("input.txt");
        commontest::WriteBytes(path, text);
        common::TextFile file;
        EXPECT_TRUE(file.OpenForReading(path));
        return element.ReadData(file);
    }

    /// The same, with the reader's notes of values it did not take as written.
    int Read(Electrode& element, const std::string& text, std::vector<RecordNote>& notes) {
        // The text starts after the ELECTRODE line, so line numbers in the notes count from 1 at
        // the first line of `text`.
        const std::string path = m_folder.File("input.txt");
        commontest::WriteBytes(path, text);
        common::TextFile file;
        EXPECT_TRUE(file.OpenForReading(path));
        return element.ReadData(file, notes);
    }

    /// Writes the element and reads the record back into a new element, as the file reader does.
    std::unique_ptr<TestConductor> RoundTrip(Electrode& element) {
        std::string text = Write(element);
        const std::string first = "ELECTRODE HOR_CON\r\n";
        // The header is compared before it is cut off. ReadData takes only the lines after it, so
        // a wrong first line would otherwise go unnoticed.
        EXPECT_EQ(text.substr(0, first.size()), first);
        auto back = Make();
        EXPECT_EQ(Read(*back, text.substr(first.size())), 1);
        return back;
    }

    // Holds record.txt from Write and input.txt from Read. A later call of the same helper
    // replaces the earlier text.
    commontest::TempFolder m_folder{"elements_record"};
};

// Compares the whole record as one string, which fixes the order of the lines, the decimals (three
// for GROUND_LEVEL, five for STRIKING_FACTOR and the parameters) and the blank before each
// parameter value.
TEST_F(ElementRecord, WritesTheDocumentedLines) {
    auto element = Make();
    element->sName = "Feeder A";
    // The outer blanks are dropped, the inner blank becomes a hyphen and the letters become upper
    // case, giving G-TWO. The group must stay a single token.
    element->sGroup = " g two ";
    element->sSdaGroup = "SDA ONE";
    element->iGndLayer = 3;
    element->iSelectGroup = 2;
    element->sCondName = "COPPER CLAD";
    element->sCondSize = "4/0 19";
    element->dGroundLevel = 1.5;
    element->iLsaType = 2;
    element->dStrikingFactor = 0.5;
    element->iHighlight = 3;
    element->vAuxData = {"x", "y"};
    // Points are in metres and the record is in feet, so 6.096 / 0.3048 is written as 20.00000 in
    // the third parameter. The end's z is kept as it was, which leaves the depth at 1.50000.
    element->second = {6.096, 0.0, element->second.z};
    EXPECT_EQ(Write(*element),
              "ELECTRODE HOR_CON\r\n"
              "NAME Feeder A\r\n"
              "GROUP G-TWO\r\n"
              "SDA_GROUP SDA ONE\r\n"
              "GND_LAYER 3\r\n"
              "SELECT_GROUP 2\r\n"
              "COND_NAME COPPER CLAD\r\n"
              "COND_SIZE 4/0 19\r\n"
              "GROUND_LEVEL 1.500\r\n"
              "LSA_TYPE 2\r\n"
              "STRIKING_FACTOR 0.50000\r\n"
              "HIGHLIGHT 3\r\n"
              "AUX_DATA x y\r\n"
              "PARAMETERS 5\r\n"
              " 0.00000\r\n"
              " 0.00000\r\n"
              " 20.00000\r\n"
              " 0.00000\r\n"
              " 1.50000\r\n"
              "END\r\n");
    EXPECT_EQ(element->sGroup, "G-TWO") << "the group is normalised in the element itself";

    auto plain = Make();
    plain->sCondName.clear();
    const std::string text = Write(*plain);
    // The search includes the line ends on both sides, so it matches only the keyword followed by
    // exactly one blank.
    EXPECT_NE(text.find("\r\nCOND_NAME \r\n"), std::string::npos)
        << "an empty conductor type keeps its blank";
    EXPECT_EQ(text.find("HIGHLIGHT"), std::string::npos) << "no highlight, no line";
    EXPECT_EQ(text.find("AUX_DATA"), std::string::npos) << "no auxiliary texts, no line";
}

TEST_F(ElementRecord, RoundTripKeepsEveryField) {
    auto element = Make();
    // Only one blank after NAME is the separator. The name's own leading and doubled blanks must
    // come back unchanged.
    element->sName = "  Two  leading blanks";
    element->sGroup = "PROBE-1Y";
    element->sSdaGroup = "SDA ONE";
    element->iGndLayer = 255;
    element->iSelectGroup = -4;
    element->sCondName = "COPPER CLAD STEEL";
    element->sCondSize = "4/0 19";
    element->dGroundLevel = -2.125;
    element->iLsaType = 2;
    element->dStrikingFactor = 1.23456;
    element->iHighlight = 7;
    element->vAuxData = {"one", "two", "3"};
    // The ends lie on whole feet: they give the parameters 4, -10, 100, 50 and 2. The depth counts
    // downwards, so z = -0.6096 m becomes +2.
    element->first = {1.2192, -3.048, -0.6096};
    element->second = {30.48, 15.24, -0.6096};

    auto back = RoundTrip(*element);
    EXPECT_EQ(back->sName, element->sName);
    EXPECT_EQ(back->sGroup, "PROBE-1Y");
    EXPECT_EQ(back->sSdaGroup, "SDA ONE") << "a blank inside the structural group survives";
    EXPECT_EQ(back->iGndLayer, 255);
    EXPECT_EQ(back->iSelectGroup, -4);
    EXPECT_EQ(back->sCondName, "COPPER CLAD STEEL") << "a blank inside the conductor type survives";
    EXPECT_EQ(back->sCondSize, "4/0 19") << "a blank inside the conductor size survives";
    EXPECT_EQ(back->dGroundLevel, -2.125);
    EXPECT_EQ(back->iLsaType, 2);
    EXPECT_EQ(back->dStrikingFactor, 1.23456);
    EXPECT_EQ(back->iHighlight, 7);
    EXPECT_EQ(back->vAuxData, element->vAuxData);
    EXPECT_EQ(back->nParameters, 5);
    // Rounding to five decimals moves a value by at most half of the last place, which is
    // 0.000005.
    for (int i = 0; i < 5; ++i)
        EXPECT_NEAR(back->vParameters[i], element->vParameters[i], 5e-6) << "written with five decimals";
    EXPECT_NEAR(back->second.x, 30.48, 1e-5) << "the geometry is rebuilt from the parameters";
    EXPECT_EQ(Write(*back), Write(*element)) << "a record read back writes the same text";

    element->sGroup = "main grid";
    EXPECT_EQ(RoundTrip(*element)->sGroup, "MAIN-GRID") << "the group comes back as one upper-case token";

    element->iGndLayer = -1;
    EXPECT_EQ(RoundTrip(*element)->iGndLayer, -1) << "plot frames keep their 'no layer'";
}

// Each case here is accepted with result 1. The reader falls back to a substitute value or a
// default where it cannot use what is written.
TEST_F(ElementRecord, ReaderRules) {
    struct Case {
        const char* name;
        const char* text;
        std::vector<double> parameters;
        int layer;
        // Null means the case does not check the name; an empty string means the name must be
        // empty.
        const char* elementName;
    };
    // The parameters of an untouched conductor. Values read replace them from the front, and those
    // not reached keep these numbers.
    const std::vector<double> defaults = {0, 0, 10, 0, 1.5};
    // One number after PARAMETERS is a count of value lines, two are a count and a number that is
    // ignored, and three are the values themselves. In "1.5 2.5" the count is cut to 1, so only
    // 7.25 is read and lands in front. A second PARAMETERS line goes on where the first stopped: 9
    // becomes the fourth value and 1.5 stays fifth. The case with seven values has no END line, so
    // the end of the file may also close a complete record.
    const Case cases[] = {
        {"layer above 255", "GND_LAYER 300\r\nEND\r\n", defaults, 0, nullptr},
        {"layer below -1", "GND_LAYER -2\r\nEND\r\n", defaults, 0, nullptr},
        {"layer without a value", "GND_LAYER\r\nEND\r\n", defaults, 0, nullptr},
        {"two numbers: a count and one line",
         "PARAMETERS 1.5 2.5\r\n 7.25\r\nEND\r\n",
         {7.25, 0, 10, 0, 1.5},
         1,
         nullptr},
        {"three numbers: the values", "PARAMETERS 1 2 3\r\nEND\r\n", {1, 2, 3, 0, 1.5}, 1, nullptr},
        {"fewer values keep the rest of the defaults",
         "PARAMETERS 3\r\n4\r\n5\r\n6\r\nEND\r\n",
         {4, 5, 6, 0, 1.5},
         1,
         nullptr},
        {"more values are all kept",
         "PARAMETERS 7\r\n1\r\n2\r\n3\r\n4\r\n5\r\n6\r\n7\r\n",
         {1, 2, 3, 4, 5, 6, 7},
         1,
         nullptr},
        {"two parameter lines append",
         "PARAMETERS 1 2 3\r\nPARAMETERS 1\r\n9\r\nEND\r\n",
         {1, 2, 3, 9, 1.5},
         1,
         nullptr},
        {"blank lines change nothing",
         "PARAMETERS 1\r\n8\r\n\r\n\r\nEND\r\n",
         {8, 0, 10, 0, 1.5},
         1,
         nullptr},
        {"text instead of a number reads 0",
         "PARAMETERS 2\r\nabc\r\n3.5e1x\r\nEND\r\n",
         {0, 35, 10, 0, 1.5},
         1,
         nullptr},
        {"name keeps its blanks", "NAME   Text with  blanks\r\nEND\r\n", defaults, 1, "  Text with  blanks"},
        {"name without text", "NAME\r\nEND\r\n", defaults, 1, ""},
        {"reading stops at END", "END\r\nNAME Later\r\nPARAMETERS 1 2 3\r\n", defaults, 1,
         "Horizontal Ground Conductor"},
        {"keywords are case-sensitive", "name lower\r\nEND\r\n", defaults, 1, "Horizontal Ground Conductor"},
    };
    for (const Case& c : cases) {
        auto element = Make();
        // Starts at 1, which is neither the default nor the fallback. A case that expects 0 thus
        // proves the reader set the layer, and one that expects 1 proves it was left alone.
        element->iGndLayer = 1;
        ASSERT_EQ(Read(*element, c.text), 1) << c.name;
        EXPECT_EQ(element->vParameters, c.parameters) << c.name;
        EXPECT_EQ(element->nParameters, static_cast<int>(c.parameters.size())) << c.name;
        EXPECT_EQ(element->iGndLayer, c.layer) << c.name;
        if (c.elementName) {
            EXPECT_EQ(element->sName, c.elementName) << c.name;
        }
    }
    EXPECT_TRUE(Messages().empty()) << "the record reader reports nothing";

    auto seven = Make();
    Read(*seven, "PARAMETERS 7\r\n1\r\n2\r\n3\r\n4\r\n5\r\n6\r\n7\r\nEND\r\n");
    // The count written follows the number of values held, here 7, and not the class's own five.
    EXPECT_NE(Write(*seven).find("PARAMETERS 7\r\n 1.00000\r\n"), std::string::npos);

    // KEEP is a marker that differs from the defaults, so a group that was reset or emptied would
    // show.
    auto keep = Make();
    keep->sGroup = "KEEP";
    keep->sSdaGroup = "KEEP";
    Read(*keep, "GROUP\r\nSDA_GROUP\r\nCOND_NAME\r\nEND\r\n");
    EXPECT_EQ(keep->sGroup, "KEEP") << "GROUP without a value leaves the group";
    EXPECT_EQ(keep->sSdaGroup, "KEEP");
    EXPECT_EQ(keep->sCondName, "") << "COND_NAME without a value empties it";
}

TEST_F(ElementRecord, ValuesNotTakenAsWrittenAreToldWithWhatWasTaken) {
    // Whole numbers written with an exponent are taken as written; a value that reads only in
    // part, is no finite number, or is no whole number where one is wanted keeps the reading it
    // always had and is told, with its line of the record.
    struct Case {
        const char* name;
        const char* text;
        std::vector<double> parameters;
        int layer;
        double groundLevel;
        // Expected notes in the order they are raised, each as its line within the record and its
        // full text. An empty list means the values were taken as written.
        std::vector<std::pair<int, const char*>> notes;
    };
    const std::vector<double> defaults = {0, 0, 10, 0, 1.5};
    // A comma acts differently by place. On a value line it ends the number, so "8,50000" gives 8;
    // on a keyword line it separates values, so "1,5" gives 1 and leaves "5" over. One value can
    // also raise two notes: 1e10 is first limited to 2147483647, and that is then refused as a
    // layer and becomes 0. In the case with surplus lines, the blank line and the "! note" line
    // are not counted, so five values follow a count of 3.
    const Case cases[] = {
        {"whole numbers with an exponent",
         "GND_LAYER 2e2\r\nPARAMETERS 1e1\r\n1\r\n2\r\n3\r\n4\r\n5\r\n6\r\n7\r\n8\r\n9\r\n10\r\nEND\r\n",
         {1, 2, 3, 4, 5, 6, 7, 8, 9, 10},
         200,
         0.0,
         {}},
        {"a decimal comma in a value line",
         "PARAMETERS 2\r\n8,50000\r\n 2.5\r\nEND\r\n",
         {8, 2.5, 10, 0, 1.5},
         0,
         0.0,
         {{2, "PARAMETERS value 1 \"8,50000\" reads only in part; 8 taken"}}},
        {"not finite",
         "GROUND_LEVEL nan\r\nPARAMETERS 1 inf 3\r\nEND\r\n",
         {1, 0, 3, 0, 1.5},
         0,
         0.0,
         {{1, "GROUND_LEVEL value \"nan\" is not a finite number; 0 taken"},
          {2, "PARAMETERS value 2 \"inf\" is not a finite number; 0 taken"}}},
        {"a comma splits a one-value line",
         "GROUND_LEVEL 1,5\r\nEND\r\n",
         defaults,
         0,
         1.0,
         {{1, "GROUND_LEVEL holds 2 values where it takes 1: \"5\" is not taken"}}},
        {"no whole layer",
         "GND_LAYER 0.5\r\nEND\r\n",
         defaults,
         0,
         0.0,
         {{1, "GND_LAYER value \"0.5\" is not a whole number; 0 taken"}}},
        {"a layer beyond the whole numbers",
         "GND_LAYER 1e10\r\nEND\r\n",
         defaults,
         0,
         0.0,
         {{1,
           "GND_LAYER value \"1e10\" lies beyond the whole numbers from -2147483648 to 2147483647; "
           "2147483647 taken"},
          {1, "GND_LAYER 2147483647 is not a layer from 0 to 255; layer 0 taken"}}},
        {"more value lines than announced",
         "PARAMETERS 3\r\n1\r\n2\r\n3\r\n4\r\n\r\n5\r\n! note\r\nEND\r\n",
         {1, 2, 3, 4, 5},
         0,
         0.0,
         {{1, "PARAMETERS announces 3 values and 5 follow; all 5 taken"}}},
        {"a fractional count",
         "PARAMETERS 1.5 2.5\r\n 7.25\r\nEND\r\n",
         {7.25, 0, 10, 0, 1.5},
         0,
         0.0,
         {{1, "PARAMETERS count \"1.5\" is not a whole number; 1 taken"},
          {1, "PARAMETERS holds a count and one number: \"2.5\" is not taken"}}},
    };
    for (const Case& c : cases) {
        auto element = Make();
        std::vector<RecordNote> notes;
        ASSERT_EQ(Read(*element, c.text, notes), 1) << c.name;
        EXPECT_EQ(element->vParameters, c.parameters) << c.name;
        EXPECT_EQ(element->iGndLayer, c.layer) << c.name;
        EXPECT_EQ(element->dGroundLevel, c.groundLevel) << c.name;
        // Must stop the test when the counts differ, since the loop below indexes both lists with
        // the same i.
        ASSERT_EQ(notes.size(), c.notes.size()) << c.name;
        for (std::size_t i = 0; i < notes.size(); ++i) {
            EXPECT_EQ(notes[i].line, c.notes[i].first) << c.name;
            EXPECT_EQ(notes[i].text, c.notes[i].second) << c.name;
        }
    }
}

TEST_F(ElementRecord, ValueLinesEndAtTheRecordsEnd) {
    // The value lines a PARAMETERS count announces must lie inside the record: a record cut by the
    // end of the file, or ended early, is refused, so that it neither reads zeros nor takes the
    // next record's numbers as its values (nor lets a damaged count claim memory).
    const struct {
        const char* name;
        const char* text;
        // The return value expected from ReadData: 1 for an accepted record, 0 for a refused one.
        int result;
    } kCases[] = {
        {"all values", "PARAMETERS 3\r\n1\r\n2\r\n3\r\nEND\r\n", 1},
        {"a billion lines, two in the file", "PARAMETERS 1000000000\r\n1\r\n2\r\n", 0},
        {"cut inside the values", "PARAMETERS 5\r\n1\r\n2\r\n", 0},
        {"short, the next record follows",
         "PARAMETERS 5\r\n1\r\n2\r\nEND\r\nELECTRODE HOR_CON\r\nPARAMETERS 5\r\n7\r\n8\r\n9\r\nEND\r\n", 0},
        {"short, an indented END", "PARAMETERS 2\r\n1\r\n  END\r\n", 0},
        {"a keyword line among the values", "PARAMETERS 3\r\n1\r\nHIGHLIGHT 2\r\n2\r\n3\r\nEND\r\n", 0},
        {"negative count", "PARAMETERS -5\r\n1\r\nEND\r\n", 1},
    };
    // In the case with a following record, reading must stop at END after the values 1 and 2.
    // Going on to look for five numbers would take 7, 8 and 9 from the next record. An indented
    // END or a keyword line among the announced values has the same effect, while a count of -5
    // announces no lines and is accepted.
    for (const auto& c : kCases) {
        auto element = Make();
        EXPECT_EQ(Read(*element, c.text), c.result) << c.name;
        // Only accepted records are checked further. With three values, the first three of five
        // defaults are replaced and the total stays 5.
        if (c.result)
            EXPECT_EQ(element->nParameters, 5) << c.name << ": the class's count, or the values read";
    }
}

TEST_F(ElementRecord, LineEndsInsideATextCannotSplitTheRecord) {
    // A name pasted from another program may hold line ends; written as they are, they would end
    // the record early and turn the rest of the name into keyword lines of the file.
    auto element = Make();
    element->sName = "A\r\nEND\r\nELECTRODE SGR_ROD";
    const std::string text = Write(*element);
    // Each carriage return and each line feed becomes one blank, hence the two blanks at every
    // former line end.
    EXPECT_NE(text.find("NAME A  END  ELECTRODE SGR_ROD\r\n"), std::string::npos);
    EXPECT_EQ(RoundTrip(*element)->nParameters, 5);
}

TEST_F(ElementRecord, ValuesAfterAnIndentedKeyword) {
    auto element = Make();
    // Blanks or a tab may stand before a keyword, and a comma may separate it from its value.
    // Blanks around the value are dropped, but the one inside "4/0 19" is kept. The byte 0xC9 is
    // negative where char is signed, so a plain comparison with the blank character would take it
    // for a separator.
    ASSERT_EQ(
        Read(*element, "  COND_SIZE  4/0 19 \r\n\tCOND_NAME,COPPER\r\n SDA_GROUP \xC9TAPE 2\r\nEND\r\n"), 1);
    EXPECT_EQ(element->sCondSize, "4/0 19");
    EXPECT_EQ(element->sCondName, "COPPER");
    EXPECT_EQ(element->sSdaGroup, "\xC9TAPE 2") << "bytes from 0x80 on are letters of the value";
    // Both 1e999 and 2e400 exceed the largest double, about 1.8e308, and must give 0 instead of
    // infinity.
    ASSERT_EQ(Read(*element, "GROUND_LEVEL 1e999\r\nPARAMETERS 1 2e400 3\r\nEND\r\n"), 1);
    EXPECT_EQ(element->dGroundLevel, 0.0) << "a number beyond the double range is malformed";
    EXPECT_EQ(element->vParameters[1], 0.0);
}

TEST_F(ElementRecord, DamagedRecordsReadWithinBoundsAndWriteStably) {
    // Seeded damage to a record: whatever is read stays within the file's size, holds finite
    // numbers only, and writes a record that reads back to the same record. The older layout
    // reader gets the same damaged texts.
    auto source = Make();
    source->sName = "Damaged \xE9lan";
    source->sSdaGroup = "S 1";
    source->vAuxData = {"a", "b"};
    source->iHighlight = 2;
    std::string seed = Write(*source);
    // Drops the ELECTRODE line, because ReadData expects the lines after it.
    seed = seed.substr(seed.find('\n') + 1);
    // Fragments that hit the reader's decisions: keywords without values, a huge count, numbers
    // that overflow or are not finite, an early END, bare separators and bytes above 0x7F. They go
    // in at random positions, so they can also split a line or a number.
    static const char* const kHostile[] = {"PARAMETERS",
                                           "PARAMETERS 99999999\r\n",
                                           "GND_LAYER -1",
                                           "1e999",
                                           "-",
                                           "END\r\n",
                                           "\r\n",
                                           "NAME",
                                           "\x80\xFF",
                                           "AUX_DATA a b c",
                                           ",",
                                           "nan",
                                           "\t\t",
                                           "SDA_GROUP",
                                           "COND_NAME ,"};
    const unsigned firstSeed = 7170;
    const unsigned seedCount = 1500;
    // The range is printed so that a failing run can be matched to its seeds; mt19937 yields the
    // same sequence for a seed on every platform.
    std::printf("record mutations: seeds %u to %u\n", firstSeed, firstSeed + seedCount - 1);
    for (unsigned s = firstSeed; s < firstSeed + seedCount; ++s) {
        // A new generator for each seed lets one failing seed be replayed alone, without running
        // those before it.
        std::mt19937 rng(s);
        std::string text = seed;
        const int edits = 1 + static_cast<int>(rng() % 4);
        // The test for empty text matters because an earlier edit may erase everything, and the
        // modulo by text.size() below would then divide by zero.
        for (int e = 0; e < edits && !text.empty(); ++e) {
            const std::size_t at = rng() % text.size();
            // Between 0 and 11 characters, limited to what is left of the text. A length of 0
            // turns the replacement below into a pure insertion.
            const std::size_t length = std::min<std::size_t>(rng() % 12, text.size() - at);
            switch (rng() % 3) {
                case 0:
                    text.replace(at, length, kHostile[rng() % std::size(kHostile)]);
                    break;
                case 1:
                    text.erase(at, length);
                    break;
                case 2:
                    // The cast keeps the low eight bits, so any byte can appear, including a zero
                    // byte or a line end.
                    text[at] = static_cast<char>(rng());
                    break;
            }
        }
        auto element = Make();
        const int result = Read(*element, text);
        // This and the following checks apply to refused records too: a failed read must still
        // leave the element consistent.
        ASSERT_EQ(element->nParameters, static_cast<int>(element->vParameters.size())) << "seed " << s;
        // A value takes up at least one character of text, so there can never be more values than
        // characters. The 5 allows for the defaults when the text is shorter than that.
        ASSERT_LE(element->vParameters.size(), std::max<std::size_t>(5, text.size())) << "seed " << s;
        for (double value : element->vParameters)
            ASSERT_TRUE(std::isfinite(value)) << "seed " << s;
        ASSERT_TRUE(std::isfinite(element->dGroundLevel) && std::isfinite(element->dStrikingFactor))
            << "seed " << s;
        auto old = Make();
        common::TextFile file;
        // Read has left the damaged text in input.txt, so the older reader gets exactly the same
        // bytes.
        ASSERT_TRUE(file.OpenForReading(m_folder.File("input.txt")));
        // The result is ignored because damaged text may well be refused. The number of parameters
        // must be five either way.
        old->ReadOldData(file);
        ASSERT_EQ(old->vParameters.size(), 5u)
            << "seed " << s << ": the older layout reads the class's count";
        if (!result)
            continue;
        // The damaged text is no yardstick, since reading replaces what it cannot use. The first
        // text written is one, and reading and writing it again must reproduce it exactly.
        const std::string written = Write(*element);
        auto back = Make();
        ASSERT_EQ(Read(*back, written.substr(written.find('\n') + 1)), 1) << "seed " << s;
        ASSERT_EQ(Write(*back), written) << "seed " << s << "\n" << text;
    }
}

TEST_F(ElementRecord, OlderLayout) {
    struct Case {
        const char* name;
        const char* text;
        int result;
        // The only message expected, or null when the user must see none.
        const char* message;
    };
    // The first line is the name, with its outer blanks dropped. After it come tokens that may run
    // over several lines: code, group, conductor type, size and five parameters. In the first case
    // the code matches despite its lower case, the values 1 to 5 are spread over two lines, and
    // "extra" is left unread without complaint.
    const Case cases[] = {
        {"lower-case code", "  Old Conductor \r\nhor_con G1 COPPER\r\n4/0 1 2\r\n3 4 5 extra\r\n", 1,
         nullptr},
        {"another code", "Rod\r\nSGR_ROD G1 COPPER 4/0 1 2 3 4 5\r\n", 0,
         "Invalid alphanumeric code in ReadOldData: SGR_ROD. Expected: HOR_CON"},
        {"no name line", "", 0, "Unexpected end of file while reading file input.txt"},
        {"too few tokens", "Name\r\nHOR_CON G1 COPPER 4/0 1 2\r\n", 0,
         "Unexpected end of file while reading file input.txt"},
    };
    for (const Case& c : cases) {
        // Messages collect in the user object, so those of the previous case must be removed
        // before the exact comparison below.
        m_user->Clear();
        auto element = Make();
        commontest::WriteBytes(m_folder.File("input.txt"), c.text);
        common::TextFile file;
        ASSERT_TRUE(file.OpenForReading(m_folder.File("input.txt")));
        EXPECT_EQ(element->ReadOldData(file), c.result) << c.name;
        if (c.message) {
            EXPECT_THAT(Messages(), ElementsAre(c.message)) << c.name;
        } else {
            EXPECT_TRUE(Messages().empty()) << c.name;
        }
        if (c.result) {
            EXPECT_EQ(element->sName, "Old Conductor");
            EXPECT_EQ(element->sGroup, "G1");
            EXPECT_EQ(element->sCondName, "COPPER");
            EXPECT_EQ(element->sCondSize, "4/0");
            EXPECT_EQ(element->vParameters, (std::vector<double>{1, 2, 3, 4, 5}));
            // The fourth parameter is the y of the second end in feet, and 4 ft is 1.2192 m.
            EXPECT_NEAR(element->second.y, 4 * 0.3048, 1e-12);
        }
    }
}

TEST_F(ElementRecord, NameDataBlockStopsAtTheMaximum) {
    auto element = Make();
    commontest::WriteBytes(m_folder.File("block.txt"),
                           "NAME  Block one\r\nDATA a b\r\nDATA c d e\r\nEND\r\n");
    common::TextFile file;
    ASSERT_TRUE(file.OpenForReading(m_folder.File("block.txt")));
    std::vector<std::string> texts;
    // The limit applies to single texts and not to lines: a and b come from the first DATA line
    // and only c from the second, while d and e are dropped. The name loses just the one
    // separating blank and keeps the other.
    EXPECT_EQ(element->ReadNameDataBlock(file, texts, 3), 3);
    EXPECT_THAT(texts, ElementsAre("a", "b", "c"));
    EXPECT_EQ(element->sName, " Block one");
}

}  // namespace
