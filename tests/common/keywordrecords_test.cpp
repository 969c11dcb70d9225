#include "common/keywordrecords.h"

#include <gtest/gtest.h>

#include "common/atomicfile.h"
#include "common/textfile.h"
#include "testsupport.h"

namespace {

using commontest::ReadBytes;
using commontest::RecordedUser;
using commontest::TempFolder;
using commontest::WriteBytes;

class KeywordRecords : public ::testing::Test {
protected:
    common::TextFile& Open(const std::string& content) {
        WriteBytes(m_folder.File("segments.grd"), content);
        EXPECT_TRUE(m_file.OpenForReading(m_folder.File("segments.grd")));
        return m_file;
    }
    TempFolder m_folder{"keywords"};
    common::TextFile m_file;
    RecordedUser m_user;
};

TEST_F(KeywordRecords, WrittenRecordsReadBackWithCrLfLineEnds) {
    const std::string path = m_folder.File("out.grd");
    common::AtomicFile out;
    ASSERT_TRUE(out.Open(path));
    {
        common::TextFile text(out.Stream(), path);
        WriteKeywordInt(text, "nNetNodes", 12);
        WriteKeywordIntList(text, "iTermToNode", {3, -1, 7});
        WriteKeywordIntList(text, "iIgnoredLayers", {});
        WriteKeywordPointList(text, "vPoints", {{1.5, -2.25, 1e-3}});
        WriteKeywordStringList(text, "vGndTerminalNames", {"MAIN-GND", "PROBE 1Y"});
    }
    ASSERT_TRUE(out.Commit());
    EXPECT_EQ(ReadBytes(path),
              "nNetNodes\r\n12\r\niTermToNode\r\n3\r\n3\r\n-1\r\n7\r\niIgnoredLayers\r\n0\r\n"
              "vPoints\r\n1\r\n1.500000e+00 -2.250000e+00 1.000000e-03\r\n"
              "vGndTerminalNames\r\n2\r\nMAIN-GND\r\nPROBE 1Y\r\n");

    common::TextFile in;
    ASSERT_TRUE(in.OpenForReading(path));
    int nodes = 0;
    std::vector<int> terms, layers = {9};
    std::vector<KeywordPoint> points;
    std::vector<std::string> names;
    EXPECT_TRUE(ReadKeywordInt(in, "nNetNodes", nodes));
    EXPECT_TRUE(ReadKeywordIntList(in, "iTermToNode", terms));
    EXPECT_TRUE(ReadKeywordIntList(in, "iIgnoredLayers", layers));
    EXPECT_TRUE(ReadKeywordPointList(in, "vPoints", points));
    EXPECT_TRUE(ReadKeywordStringList(in, "vGndTerminalNames", names));
    EXPECT_EQ(nodes, 12);
    EXPECT_EQ(terms, (std::vector<int>{3, -1, 7}));
    EXPECT_TRUE(layers.empty());
    ASSERT_EQ(points.size(), 1u);
    EXPECT_EQ(points[0].y, -2.25);
    EXPECT_EQ(names, (std::vector<std::string>{"MAIN-GND", "PROBE 1Y"}));
    EXPECT_TRUE(m_user->Messages().empty());
}

TEST_F(KeywordRecords, AKeywordWithATrailingBlankIsInvalidData) {
    int value = 5;
    EXPECT_FALSE(ReadKeywordInt(Open("nNetNodes \n12\n"), "nNetNodes", value));
    EXPECT_EQ(value, 5);
    const auto messages = m_user->Messages();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].text, "Invalid Data in file segments.grd\r\nData: nNetNodes ");
    EXPECT_EQ(messages[0].caption, "KYR");
}

TEST_F(KeywordRecords, EndOfFileInsideAListLeavesTheCallersListAsItWas) {
    // Regression: the list was resized to the count and half filled before the end of the file.
    std::vector<std::string> names = {"KEEP"};
    EXPECT_FALSE(ReadKeywordStringList(Open("sGrpSymbolicName\n2\nGRID-A\n"), "sGrpSymbolicName", names));
    EXPECT_EQ(names, (std::vector<std::string>{"KEEP"}));
    const auto messages = m_user->Messages();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].text, "End of file while reading sGrpSymbolicName in file segments.grd");
}

TEST_F(KeywordRecords, ACountBeyondTheFileEndsAtTheEndOfTheFile) {
    // A damaged count must not size the list for entries no file could hold.
    std::vector<int> values = {7};
    EXPECT_FALSE(ReadKeywordIntList(Open("iTermToNode\n2000000000\n1\n2\n"), "iTermToNode", values));
    EXPECT_EQ(values, std::vector<int>{7});
    std::vector<std::string> names;
    EXPECT_FALSE(ReadKeywordStringList(Open("vGndTerminalNames\n3\n\n\n"), "vGndTerminalNames", names))
        << "two one-byte entries fill the rest of the file; the third is missing";
    const auto messages = m_user->Messages();
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[0].text, "End of file while reading iTermToNode in file segments.grd");
    EXPECT_EQ(messages[1].text, "End of file while reading vGndTerminalNames in file segments.grd");
}

TEST_F(KeywordRecords, AListWithoutACountIsEmpty) {
    std::vector<int> values = {1, 2};
    EXPECT_TRUE(ReadKeywordIntList(Open("iTermToGroup\n"), "iTermToGroup", values));
    EXPECT_TRUE(values.empty());
}

TEST_F(KeywordRecords, EndOfFileAfterAnIntegerKeyword) {
    int value = 0;
    EXPECT_FALSE(ReadKeywordInt(Open("nAerNodes\r\n"), "nAerNodes", value));
    ASSERT_EQ(m_user->Messages().size(), 1u);
}

TEST_F(KeywordRecords, TokenLinesLookAheadAndRunOut) {
    std::string tokens[16];
    common::TextFile& file = Open("1 2 3\r\n4 5 6\r\n7\r\n");
    EXPECT_TRUE(ReadTokenLines(file, tokens, 16, -5));
    EXPECT_EQ(tokens[5], "6") << "the whole second line is stored";
    EXPECT_TRUE(ReadTokenLines(file, tokens, 16, 7)) << "the look-ahead left the file at its start";
    EXPECT_EQ(tokens[0], "1");
    EXPECT_EQ(tokens[6], "7");
    EXPECT_TRUE(ReadTokenLines(file, tokens, 16, 0));

    common::TextFile& shortFile = Open("1 2\n");
    EXPECT_FALSE(ReadTokenLines(shortFile, tokens, 16, 5));
}

TEST_F(KeywordRecords, ALongLineComesInPiecesOf255Bytes) {
    // A token straddling the cut comes out as two tokens.
    const std::string line = std::string(250, 'a') + " bcdefghij\n";
    std::string tokens[8];
    EXPECT_TRUE(ReadTokenLines(Open(line), tokens, 8, 3));
    EXPECT_EQ(tokens[1], "bcde");
    EXPECT_EQ(tokens[2], "fghij");
}

TEST_F(KeywordRecords, TokenLinesNeverWritePastTheArray) {
    std::string tokens[3];
    EXPECT_FALSE(ReadTokenLines(Open("1 2 3 4 5 6\n"), tokens, 3, 5));
    EXPECT_EQ(tokens[2], "3");
}

}  // namespace
