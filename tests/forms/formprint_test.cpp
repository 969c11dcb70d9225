// The printed form: the form page, then complete listings of the tables that do not fit their
// windows, numbered across the tables of one print.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "forms/cxdialog.h"
#include "forms/cxpinax.h"
#include "forms/dfetext.h"
#include "platform/testing/recordingdc.h"
#include "platform/testing/recordinguserinteraction.h"
#include "platform/testing/scopedservice.h"
#include "tests/forms/dfeimage.h"

namespace {

// The text form of one table item, 480 wide and 180 high, with its position set by top. At a row
// height of 20 it has room for at most nine rows, far fewer than the hundred that LoadForm puts
// in.
std::string TableBlock(int id, int top) {
    return "table\ngroup 0\nid " + std::to_string(id) + "\nversion 2\nrect 10 " + std::to_string(top) +
           " 490 " + std::to_string(top + 180) +
           "\nhead_text #000000\nhead_background #C0C0C0\ncell_text #000000\ncell_background #FFFFFF\nframe "
           "3\n"
           "head_face 0\nhead_weight 0\nhead_italic 0\nhead_align 1\ncell_face 0\ncell_weight 0\ncell_italic "
           "0\n"
           "cell_align 0\nrow_headings 1\ncolumn_headings 1\nhscroll 0\nvscroll 0\nrow_height "
           "20\ncolumn_width 100\n"
           "width_mode 0\nselection_mode 0\n\n";
}

// The calls below use type 0 for a push button, 1 for a check box, 2 for a radio button, 4 for OK
// and 5 for Cancel. The type, not the caption, decides whether a button is printed.
std::string ButtonBlock(int id, int type, int top, const char* caption) {
    return "button\ngroup 0\nid " + std::to_string(id) + "\nversion 2\nrect 20 " + std::to_string(top) +
           " 200 " + std::to_string(top + 30) + "\nbackground #C0C0C0\ntext_colour #000000\ntype " +
           std::to_string(type) + "\nframe 2\nface 0\nweight 0\nalign 0\nflags 2\ncaption \"" + caption +
           "\"\n\n";
}

// Goes the whole way a form file takes: text, compiled bytes, temporary file, loaded form. The
// tables get their contents only after loading, and the form is fitted last.
std::unique_ptr<CxDialog> LoadForm(int tables, const std::string& items = {}) {
    std::string text =
        "DFE form\nfirst_record 10\nform_colour #C0C0C0\nscaling_mode 0\nfooter_mode 1\nsize_fraction 600\n"
        "reserved 0 0 0\nmax_width 900\n\nrectangle\ngroup 0\nid 0\nversion 2\nrect 0 0 500 400\nfill "
        "#FFFFFF\n"
        "line #000000\nframe 4\nfilled 0\n\n";
    // Tables are spaced 200 apart: the first covers 10 to 190 and the second 210 to 390, so two
    // fit in the rectangle of height 400.
    for (int i = 0; i < tables; ++i)
        text += TableBlock(i, 10 + 200 * i);
    text += items + "end\n";
    std::vector<std::uint8_t> bytes;
    std::string error;
    EXPECT_TRUE(forms::CompileDfeText(text, bytes, error)) << error;
    auto form = std::make_unique<CxDialog>();
    form->m_formFilePath = formtest::WriteTempFile("print.DFE", bytes);
    EXPECT_TRUE(form->LoadForm());
    for (int i = 0; CxPinax* table = form->Table(i); ++i) {
        // Has to come before the loop, which indexes the row headings up to 99.
        table->SetSize(100, 2);
        table->m_columnHeads = {"R", "X"};
        for (int r = 0; r < 100; ++r) {
            // Headings count from 1 and cells from 0, so the two differ in every row.
            table->m_rowHeads[static_cast<std::size_t>(r)] = std::to_string(r + 1);
            table->SetCell(r, 0, std::to_string(r));
        }
    }
    form->m_clientRect = {0, 0, 500, 400};
    EXPECT_TRUE(form->FitToVisibleItems());
    return form;
}

class FormPrint : public ::testing::Test {
protected:
    void SetUp() override {
        // A small imaginary printer page. The listing's margin of 85 is a tenth of its width of
        // 850.
        platform::DeviceCaps caps;
        caps.horzRes = 850;
        caps.vertRes = 1100;
        caps.isPrinter = true;
        m_dc.SetDeviceCaps(caps);
    }
    platform::testing::ScopedService<platform::testing::RecordingUserInteraction> m_ui;
    platform::testing::RecordingDc m_dc;
};

TEST_F(FormPrint, FormWithoutTablesPrintsOnePageAndAsksNothing) {
    auto form = LoadForm(0);
    // PrintPage answers true while another page follows, so false on page 0 ends the print.
    EXPECT_FALSE(form->PrintPage(m_dc, 0)) << "the form page is the last";
    EXPECT_TRUE(m_ui->Messages().empty());
    // Printing changes the form's transform for the page; leaving it changed would upset the next
    // painting in the window.
    EXPECT_EQ(form->m_transform.renderToDevice, 0) << "the window transform is back";
}

// Printed reports used to carry the form's OK, Cancel and other push buttons: the page shows the
// report, with the check boxes and radio buttons that say how it was made, and no push button.
TEST_F(FormPrint, ThePageLeavesOutThePushButtonsAndKeepsTheChoices) {
    auto form =
        LoadForm(0, ButtonBlock(0, 4, 300, "OK") + ButtonBlock(1, 5, 340, "Cancel") +
                        ButtonBlock(2, 0, 260, "Details...") + ButtonBlock(3, 1, 220, "Report in MilliOhms") +
                        ButtonBlock(4, 2, 180, "Metric Units"));
    EXPECT_FALSE(form->PrintPage(m_dc, 0));
    std::string printed;
    // The recorder keeps each call as text, with the caption inside quotes.
    for (const std::string& call : m_dc.Forms("TextOut"))
        printed += call + "\n";
    for (const char* kept : {"Report in MilliOhms", "Metric Units"})
        EXPECT_NE(printed.find(kept), std::string::npos) << kept << " in\n" << printed;
    // OK and Cancel are searched with their quotes, so that only a whole caption matches and not a
    // part of some longer text.
    for (const char* left : {"\"OK\"", "\"Cancel\"", "Details..."})
        EXPECT_EQ(printed.find(left), std::string::npos) << left << " in\n" << printed;
}

TEST_F(FormPrint, ListingPagesAreNumberedAcrossTables) {
    auto form = LoadForm(2);
    // Page 0 is the form itself. The questions about the tables are asked while it prints, before
    // any listing page.
    ASSERT_TRUE(form->PrintPage(m_dc, 0));
    ASSERT_EQ(m_ui->Messages().size(), 2u) << "one question per table that does not fit";
    EXPECT_EQ(
        m_ui->Messages()[0].text,
        "Table contains more data than can fit within the form window.\n\nWould you like a printout of the "
        "entire table ?\n");
    // Margin 85, line height 15: 61 rows a page, so each table of 100 rows takes two pages.
    int page = 1;
    // Page 1 holds rows 1 to 61 of the first table and page 2 the other 39; pages 3 and 4 do the
    // same for the second table. Pages 1 to 3 return true and page 4 returns false, so the loop
    // stops at 4.
    while (form->PrintPage(m_dc, page))
        ++page;
    EXPECT_EQ(page, 4);
    const auto texts = m_dc.Forms("TextOut");
    EXPECT_NE(std::find(texts.begin(), texts.end(), "TextOut(85,40,\"Complete Table Listing - Page 3\")"),
              texts.end())
        << "the second table's first page follows the first table's last";
    EXPECT_NE(std::find(texts.begin(), texts.end(), "TextOut(85,107,\"1\")"), texts.end())
        << "first row heading";
}

}  // namespace
