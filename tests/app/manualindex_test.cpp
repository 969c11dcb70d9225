/*
 * Checks how the manual's index is read, searched and used to open the manual at a page. The
 * fixture writes a small index and a one-line PDF to a temporary folder, loads the index into the
 * global g_HelpIndex and puts recorders in the place of the shell and the message service, so a
 * test reads back what was opened and what the user was told. The tests of the shipped manual load
 * the index from the default folder instead. g_HelpIndex is shared by the tests of one process, so
 * those that load it empty it again at their end.
 */
#include "app/manualindex.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/testing/recordingshell.h"
#include "platform/testing/recordinguserinteraction.h"
#include "platform/testing/scopedservice.h"
#include "tests/common/testsupport.h"

namespace {

namespace fs = std::filesystem;

// The number that ends a line is the page, and what stands before its space or colon is the key:
// "AB 1 2" gives key "AB 1" and page 2. Blanks after the number are dropped. A line without a key,
// without a page or without a separator, such as "X12", gives no entry.
TEST(ManualIndex, ParsesKeyAndPageAtTheEndOfTheLine) {
    struct {
        const char* line;
        std::optional<HelpIndexEntry> entry;
    } const cases[] = {
        {"INTRO 12", HelpIndexEntry{"INTRO", 12}},
        {"INTRO 12  \t", HelpIndexEntry{"INTRO", 12}},
        {"AB 1 2", HelpIndexEntry{"AB 1", 2}},
        {"MODEL 2001:45", HelpIndexEntry{"MODEL 2001", 45}},
        {"12", std::nullopt},
        {"INTRO", std::nullopt},
        {"X12", std::nullopt},
        {"", std::nullopt},
    };
    // The line is printed in quotes so that trailing blanks and the empty line can be told apart
    // in a failure.
    for (const auto& c : cases)
        EXPECT_EQ(ParseHelpIndexLine(c.line), c.entry) << '"' << c.line << '"';
}

class ManualTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A folder of this test's own: tests of this program run side by side, and one of them
        // removes the manual.
        m_folder = m_temp.Path();
        // The lines end in CRLF, as the parser has to cope with both characters. The order counts:
        // MODEL 2001 stands before MODEL 2001 B. The unnamed stream closes at the end of the
        // statement, so the file is complete when it is loaded below.
        std::ofstream(m_folder / kManualIndexFile)
            << "GETTING STARTED 3\r\nMODEL 2001 7\r\nbad\r\nMODEL 2001 B 9\r\nSAVE AS 5\r\n";
        std::ofstream(m_folder / kManualFile) << "%PDF-1.4\n";
        // The closing slash is needed, since file names are appended to the folder as plain text.
        LoadHelpIndex(m_folder.string() + "/");
    }
    void TearDown() override { g_HelpIndex.clear(); }
    commontest::TempFolder m_temp{"manual"};
    fs::path m_folder;
    platform::testing::ScopedService<platform::testing::RecordingShell> m_shell;
    platform::testing::ScopedService<platform::testing::RecordingUserInteraction> m_ui;
};

// A model number is looked up by its MODEL line, while 0 leaves the search to the key, whose
// trailing blanks do not count. An empty key and one that nothing matches both give the default
// page.
TEST_F(ManualTest, LooksUpModelsAndKeysWithTheFirstMatchWinning) {
    EXPECT_EQ(g_HelpIndex.size(), 4u) << "the line without a page is left out";
    EXPECT_EQ(LookupHelpPage(2001, ""), 7) << "MODEL 2001 comes before MODEL 2001 B";
    EXPECT_EQ(LookupHelpPage(0, "SAVE AS  "), 5);
    EXPECT_EQ(LookupHelpPage(0, "AS"), 5) << "the key contains the search text";
    EXPECT_EQ(LookupHelpPage(0, ""), kHelpDefaultPage);
    EXPECT_EQ(LookupHelpPage(0, "NOWHERE"), kHelpDefaultPage);
    EXPECT_EQ(LookupHelpPage(3001, ""), kHelpDefaultPage);
}

TEST_F(ManualTest, HelpOpensTheManualAtItsPageThroughTheShell) {
    ShowHelpDocument(0, {});
    ShowHelpDocument(0, "SAVE AS");
    const auto opened = m_shell->Documents();
    ASSERT_EQ(opened.size(), 2u);
    EXPECT_EQ(opened[0].path, (m_folder / kManualFile).string());
    EXPECT_EQ(opened[0].page, 3);
    EXPECT_EQ(opened[1].page, 5);
    EXPECT_TRUE(m_ui->Messages().empty());
}

// Three calls meet three failures and give one message each. The recorder's answers stay refused
// from call to call, yet the last message speaks of the missing file, so the file is looked for
// before a viewer is.
TEST_F(ManualTest, MissingManualOrViewerIsReported) {
    const std::string manual = (m_folder / kManualFile).string();
    m_shell->SetPageAnswer(false);
    ShowHelpDocument(0, "SAVE AS");
    // Read here, while only the first call has run.
    EXPECT_EQ(m_shell->Links(), std::vector<std::string>{manual}) << "handed to the desktop's viewer";
    m_shell->SetAnswer(false);
    ShowHelpDocument(0, {});
    fs::remove(m_folder / kManualFile);
    ShowHelpDocument(0, {});
    const auto messages = m_ui->Messages();
    ASSERT_EQ(messages.size(), 3u);
    EXPECT_EQ(messages[0].text,
              "No PDF viewer that opens a page was found (evince, okular or zathura):\r\nthe manual opens at "
              "its start; the topic asked for is on page 5.\r\n\r\nThe manual is at:\r\n" +
                  manual);
    EXPECT_EQ(messages[1].text,
              "The Dravik Help document cannot be displayed\r\n\r\nNo PDF viewer was found (evince, okular, "
              "zathura, or one the desktop opens with xdg-open).\r\n\r\nThe manual is at:\r\n" +
                  manual);
    EXPECT_EQ(messages[2].text,
              "The Dravik Help document cannot be displayed\r\n\r\nREASON: The help PDF file was not "
              "found at:\r\n\r\n" +
                  manual);
}

// A load that finds no file must not empty the index first, or help would lose its topics.
TEST_F(ManualTest, AMissingIndexKeepsWhatWasLoaded) {
    LoadHelpIndex((m_folder / "nowhere").string() + "/");
    EXPECT_EQ(g_HelpIndex.size(), 4u);
}

TEST(ShippedManual, IndexOpensOnTheGettingStartedPage) {
    // The manual built with the program: Help Topics (page 3) is its first chapter.
    LoadHelpIndex();
    // Stopping here skips the clearing at the end, which does no harm as the index is empty then.
    ASSERT_FALSE(g_HelpIndex.empty()) << g_ManualFolder;
    EXPECT_EQ(LookupHelpPage(0, "GETTING STARTED"), kHelpDefaultPage);
    // A model that is not found gives the default page too, so only a later page proves that the
    // index has an entry for it.
    EXPECT_GT(LookupHelpPage(2001, ""), kHelpDefaultPage);
    EXPECT_TRUE(fs::is_regular_file(g_ManualFolder + kManualFile));
    g_HelpIndex.clear();
}

// Help on what the program does leads past the first chapter to a page of its own: measuring and
// playing back, the options with the serial port, the case browsers, soil surveys, the test kit,
// and trying the program against the unit emulator.
TEST(ShippedManual, DescribesWhatTheProgramDoes) {
    LoadHelpIndex();
    ASSERT_FALSE(g_HelpIndex.empty()) << g_ManualFolder;
    for (const char* topic :
         {"MEASURING", "PLAYBACK", "OPTIONS", "BROWSER", "SOIL SURVEY", "Soil Model", "TEST KIT", "EMULATOR"})
        EXPECT_GT(LookupHelpPage(0, topic), kHelpDefaultPage) << topic;
    g_HelpIndex.clear();
}

}  // namespace
