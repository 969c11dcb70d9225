// The About box and its picture links: which page a click opens, what a link that cannot open
// does, and how a visited text link looks.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <QImage>
#include <QPlainTextEdit>

#include "app/appstartup.h"
#include "app/ui/caboutdlg.h"
#include "app/ui/cstaticlink.h"
#include "platform/testing/recordingshell.h"
#include "platform/testing/scopedservice.h"
#include "tests/common/testsupport.h"
#include "tests/platform/qtapplication.h"

namespace {

using Links = std::vector<std::string>;

// Swaps in a recording shell and a recorded user for the test's whole life, so a click opens no
// browser and every offered link and beep can be counted.
class AboutBoxTest : public ::testing::Test {
protected:
    // Qt needs its application object before the first widget is made, so the links and the dialog
    // are built in the test bodies, never as fixture members.
    void SetUp() override { winkyr_test::TestApplication(); }
    platform::testing::ScopedService<platform::testing::RecordingShell> m_shell;
    commontest::RecordedUser m_ui;
};

/// Whether the rendered widget holds a pixel of `colour`.
bool Shows(CStaticLink& link, QColor colour) {
    // The grab renders the link without it being shown on screen. The match is exact, so only
    // pixels fully covered by text or underline count; blended edge pixels have other colours.
    const QImage image = link.grab().toImage();
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixelColor(x, y) == colour)
                return true;
    return false;
}

// The order of trial shows in what each row offers. With a shell that refuses everything, all
// three texts appear in turn; with one that accepts, the list ends at the first text that is not
// empty.
TEST_F(AboutBoxTest, LinksTryTheirTextThenTheControlTextThenThePageOfTheirId) {
    // Empty texts are not offered to the shell at all; the first text that opens wins.
    struct Case {
        const char* name;
        std::string link, windowText;
        bool shellOpens;
        Links offered;
        bool broken;
    };
    const Case cases[] = {
        {"LinkText", "https://a.example/", "b.example", true, {"https://a.example/"}, false},
        {"PictureWithoutTexts", "", "", true, {"https://id.example/"}, false},
        {"NothingOpens",
         "https://a.example/",
         "b.example",
         false,
         {"https://a.example/", "b.example", "https://id.example/"},
         true},
    };
    // Each row gets its own shell, user and link. The link list and the beep count therefore start
    // empty, and a link broken in one row cannot affect the next.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        platform::testing::ScopedService<platform::testing::RecordingShell> shell;
        commontest::RecordedUser ui;
        shell->SetAnswer(c.shellOpens);
        CStaticLink link;
        link.SetLinkText(c.link);
        link.setText(QString::fromStdString(c.windowText));
        link.SetFallbackLink("https://id.example/");
        link.Follow();
        EXPECT_EQ(shell->Links(), c.offered);
        EXPECT_EQ(link.IsBroken(), c.broken);
        EXPECT_EQ(ui->BeepCount(), c.broken ? 1 : 0);
        // A failed link keeps the unvisited blue; purple is taken on only after the shell has
        // opened a page.
        EXPECT_EQ(link.LinkColour(), c.broken ? QColor(0, 0, 255) : QColor(128, 0, 128));
    }
}

// The shell is switched to accept before the second click, so only the link's own broken state can
// hold that click back. The list and the beep count both staying at one entry prove that it
// neither reaches the shell nor beeps again.
TEST_F(AboutBoxTest, ALinkThatFailedOnceStaysInertWithTheNormalCursor) {
    m_shell->SetAnswer(false);
    CStaticLink link;
    link.setText(QStringLiteral("nowhere"));
    EXPECT_EQ(link.cursor().shape(), Qt::PointingHandCursor);
    link.Follow();
    ASSERT_TRUE(link.IsBroken());
    EXPECT_EQ(link.cursor().shape(), Qt::ArrowCursor) << "the hand is gone";
    m_shell->SetAnswer(true);
    link.Follow();
    EXPECT_EQ(m_shell->Links(), (Links{"nowhere"})) << "no second try";
    EXPECT_EQ(m_ui->BeepCount(), 1);
    EXPECT_TRUE(link.IsBroken());
}

TEST_F(AboutBoxTest, AVisitedTextLinkIsDrawnPurpleAndUnderlined) {
    CStaticLink link;
    // Wide letters in a roomy widget leave solid pixels of the link colour for the exact match in
    // Shows.
    link.setText(QStringLiteral("WWWWWWWW"));
    link.resize(200, 40);
    link.SetLinkText("https://a.example/");
    EXPECT_TRUE(Shows(link, QColor(0, 0, 255)));
    link.Follow();
    EXPECT_TRUE(Shows(link, QColor(128, 0, 128)));
    EXPECT_FALSE(Shows(link, QColor(0, 0, 255)));
}

TEST_F(AboutBoxTest, TheBoxNamesTheProgramAndVersionAndItsPicturesOpenTheirPages) {
    const std::string title = g_AppTitle;
    g_AppTitle = "WinKYR 7.5  - May 2019";
    CAboutDlg about;
    const QString text = CAboutDlg::AboutText();
    EXPECT_TRUE(text.endsWith(QStringLiteral(".\r\n\r\n\r\nVersion: WinKYR 7.5  - May 2019.\r\n\r\n\r\n")))
        << text.toStdString();
    // Both searches find the first match. For "Name.\r\n" the line break is at 5 and the full stop
    // at 4, so 5 equals 4 + 1; an earlier line break without a full stop would make them differ.
    EXPECT_EQ(text.indexOf(QStringLiteral("\r\n")), text.indexOf(QStringLiteral(".\r\n")) + 1)
        << "the first line is the program's name and a full stop";
    auto* edit = about.findChild<QPlainTextEdit*>(QStringLiteral("ctl1286"));
    ASSERT_NE(edit, nullptr);
    EXPECT_TRUE(edit->isReadOnly());
    std::vector<std::string> pages;
    for (const char* id : {"ctl61447", "ctl61448"}) {
        auto* link = about.findChild<CStaticLink*>(QString::fromLatin1(id));
        ASSERT_NE(link, nullptr) << id;
        EXPECT_FALSE(link->pixmap().isNull()) << id << " is a picture";
        link->Follow();
    }
    const Links opened = m_shell->Links();
    // Fatal, because the next lines index both entries.
    ASSERT_EQ(opened.size(), 2u);
    EXPECT_NE(opened[0], opened[1]) << "each picture has its own page";
    // A search from the end limited to position 0 can match only a prefix; anything else gives
    // npos.
    for (const std::string& page : opened)
        EXPECT_EQ(page.rfind("https://", 0), 0u) << page;
    g_AppTitle = title;
}

}  // namespace
