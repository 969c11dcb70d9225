/*
 * Prints to PDF files in a temporary folder and examines the bytes written. PrintToPdf calls the
 * given function once per page with a page number from 0, and a return of false ends the job; a
 * page drawn in that last call still counts, whereas one left untouched adds none. The tests also
 * cover the device's measurements, the file name made from a job's name, the size of shaded
 * output, failures and the default paper size.
 */
#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include <QLocale>
#include <QPrinterInfo>

#include "platform/impl/qtprinting.h"
#include "platform/testing/recordinguserinteraction.h"
#include "platform/testing/scopedservice.h"
#include "tests/platform/qtapplication.h"

namespace {

namespace fs = std::filesystem;
using namespace platform;

class PrintToPdfTest : public ::testing::Test {
protected:
    void SetUp() override {
        winkyr_test::TestApplication();
        m_dir =
            fs::temp_directory_path() /
            ("winkyr-print-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        // Clears what an interrupted earlier run may have left, since FilesInDir would count it.
        fs::remove_all(m_dir);
        fs::create_directories(m_dir);
    }
    void TearDown() override { fs::remove_all(m_dir); }

    std::string Read(const fs::path& path) const {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    /// Page objects in the file: "/Type /Page" not followed by "s".
    static int PageObjects(const std::string& pdf) {
        int pages = 0;
        // Finds each "/Type" and skips blanks and line ends after it, so that both "/Type /Page"
        // and "/Type/Page" count. The character after "/Page" rules out "/Pages", the node that
        // holds the page list.
        for (std::size_t at = pdf.find("/Type"); at != std::string::npos; at = pdf.find("/Type", at + 1)) {
            std::size_t p = at + 5;
            while (p < pdf.size() && (pdf[p] == ' ' || pdf[p] == '\n' || pdf[p] == '\r'))
                ++p;
            if (pdf.compare(p, 5, "/Page") == 0 && p + 5 < pdf.size() && pdf[p + 5] != 's')
                ++pages;
        }
        return pages;
    }
    // Counts the entries directly in the folder, so a leftover temporary file shows up next to the
    // expected output.
    int FilesInDir() const { return static_cast<int>(std::distance(fs::directory_iterator(m_dir), {})); }

    fs::path m_dir;
    QtPrinting m_printing;
};

// A printed form used to offer "DFE:Printing....pdf": the job's name becomes a name a file may carry.
TEST(PdfFileName, IsTheJobsNameWithoutWhatFileSystemsRefuse) {
    winkyr_test::TestApplication();
    const std::pair<const char*, const char*> cases[] = {
        {"WinKYR - Ground Impedance Report", "WinKYR - Ground Impedance Report.pdf"},
        {"DFE:Printing...", "DFE-Printing.pdf"},
        {"a/b\\c?", "a-b-c-.pdf"},
        {"...", "WinKYR.pdf"},
    };
    // The cases show the rules: a colon, slash, backslash or question mark becomes a hyphen, dots
    // at the end are dropped, and a name with nothing left falls back to WinKYR.
    for (const auto& [job, file] : cases)
        EXPECT_EQ(PdfFileName(job).toStdString(), file) << job;
}

TEST_F(PrintToPdfTest, WritesOnePdfPagePerPageDrawnWithPrinterCaps) {
    const fs::path out = m_dir / "report.pdf";
    PageSetup setup;
    setup.orientation = PageOrientation::Landscape;
    setup.paperName = "A4";
    DeviceCaps caps;
    // Pages 0, 1 and 2 are drawn; the call for page 3 returns false before drawing, so the file
    // must have three pages and not four.
    const bool ok = m_printing.PrintToPdf(out.string(), "Report \x96 soil", setup, [&](Dc& dc, int page) {
        if (page == 3)
            return false;
        // Overwritten on each page, so the checks after the job see the values of the last page
        // drawn. They are copied out because the device context is only handed to this function.
        caps = dc.GetDeviceCaps();
        dc.Rectangle({100, 100, 2000, 1000});
        dc.TextOut(200, 200, "Page " + std::to_string(page + 1));
        return true;
    });
    ASSERT_TRUE(ok);
    const std::string pdf = Read(out);
    EXPECT_EQ(pdf.substr(0, 4), "%PDF");
    EXPECT_EQ(PageObjects(pdf), 3) << "no blank page after the last one";
    EXPECT_NE(pdf.find("/Count 3"), std::string::npos);
    EXPECT_TRUE(caps.isPrinter);
    EXPECT_GE(caps.logPixelsX, 300) << "printer resolution, not the screen's";
    EXPECT_GT(caps.horzRes, caps.vertRes) << "landscape";
    // A4 landscape is 297 mm wide; the printable area is a little less.
    EXPECT_GT(caps.horzSizeMm, 250);
    EXPECT_LE(caps.horzSizeMm, 297);
    EXPECT_EQ(FilesInDir(), 1) << "no temporary file left behind";
}

TEST_F(PrintToPdfTest, ShadesAFullPageGradientWithoutAPixelPerPrinterDot) {
    // At printer resolution an A4 page has some 140 million dots; the fill must stay a modest image.
    const fs::path out = m_dir / "shaded.pdf";
    ASSERT_TRUE(m_printing.PrintToPdf(out.string(), "Shaded", PageSetup{}, [](Dc& dc, int) {
        const DeviceCaps caps = dc.GetDeviceCaps();
        const std::array<TriVertex, 3> v{
            {{0, 0, Rgb(255, 0, 0)}, {caps.horzRes, 0, Rgb(0, 255, 0)}, {0, caps.vertRes, Rgb(0, 0, 255)}}};
        const std::array<std::array<int, 3>, 1> t{{{0, 1, 2}}};
        // One triangle with its corners at three corners of the printable area, so the fill's
        // bounding box is the whole page.
        dc.GradientTriangles(v, t);
        return false;
    }));
    EXPECT_LT(fs::file_size(out), 20u * 1024 * 1024);
}

TEST_F(PrintToPdfTest, KeepsALastPageDrawnByTheCallThatSaysItIsTheLast) {
    const fs::path out = m_dir / "two.pdf";
    ASSERT_TRUE(m_printing.PrintToPdf(out.string(), "Two", PageSetup{}, [](Dc& dc, int page) {
        dc.LineTo(500, 500);
        // Page 0 returns true and page 1 returns false after drawing, which makes two pages.
        return page < 1;
    }));
    EXPECT_EQ(PageObjects(Read(out)), 2);
}

TEST_F(PrintToPdfTest, FailsWithoutAFileWhenNothingIsDrawnOrTheFolderIsMissing) {
    const fs::path out = m_dir / "empty.pdf";
    EXPECT_FALSE(m_printing.PrintToPdf(out.string(), "Empty", PageSetup{}, [](Dc&, int) { return false; }));
    EXPECT_FALSE(fs::exists(out));
    EXPECT_EQ(FilesInDir(), 0);

    // Put in place only for the second failure, so the single message counted below belongs to the
    // missing folder and not to the empty job.
    platform::testing::ScopedService<platform::testing::RecordingUserInteraction> messages;
    EXPECT_FALSE(
        m_printing.PrintToPdf((m_dir / "no" / "such.pdf").string(), "X", PageSetup{}, [](Dc& dc, int) {
            dc.LineTo(1, 1);
            return false;
        }));
    ASSERT_EQ(messages->Messages().size(), 1u) << "the user learns why";
    EXPECT_NE(messages->Messages()[0].text.find("such.pdf"), std::string::npos);
}

// Without a page size chosen the page is the user's: Letter where US measures are used, else A4
// (in PostScript points).
TEST_F(PrintToPdfTest, UnnamedPageSizeFollowsTheLocale) {
    if (!QPrinterInfo::defaultPrinter().isNull())
        GTEST_SKIP() << "a default printer chooses the page size";
    struct Case {
        QLocale::Language language;
        QLocale::Country country;
        const char* mediaBox;
    };
    // US Letter, 8.5 by 11 inches at 72 points to the inch, is 612 by 792; A4, 210 by 297 mm,
    // rounds to 595 by 842.
    const Case cases[] = {{QLocale::English, QLocale::UnitedStates, "/MediaBox [0 0 612.000000 792.000000]"},
                          {QLocale::German, QLocale::Germany, "/MediaBox [0 0 595.000000 842.000000]"}};
    // A default-constructed QLocale is the current default, so this keeps the one to go back to.
    const QLocale saved;
    for (const Case& c : cases) {
        QLocale::setDefault(QLocale(c.language, c.country));
        const fs::path out = m_dir / "page.pdf";
        PageSetup setup;
        setup.paperName.clear();
        const bool ok = m_printing.PrintToPdf(out.string(), "Page", setup, [](Dc& dc, int) {
            dc.LineTo(500, 500);
            return false;
        });
        // Restored before the assertion, which leaves the test at once on failure and would
        // otherwise pass the changed locale on to later tests.
        QLocale::setDefault(saved);
        ASSERT_TRUE(ok);
        const std::string pdf = Read(out);
        EXPECT_NE(pdf.find(c.mediaBox), std::string::npos) << pdf.substr(pdf.find("/MediaBox"), 40);
    }
}

}  // namespace
