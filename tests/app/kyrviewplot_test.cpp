// A case measured against the unit emulator, opened as a document and played back: its case view
// draws the result plot of the measured data on the screen, on a printed page and in the copied picture.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>

#include <QApplication>
#include <QImage>
#include <QMouseEvent>
#include <QWidget>

#include "analysis/kyranal.h"
#include "app/caseview.h"
#include "app/commandids.h"
#include "app/documenthost.h"
#include "app/kyrdoc.h"
#include "app/ui/kyrview.h"
#include "common/appdefaults.h"
#include "common/folders.h"
#include "forms/cxdialog.h"
#include "forms/formrunner.h"
#include "instrument/calibration/cscope.h"
#include "instrument/calibration/ui/displayselector.h"
#include "instrument/kyrdaq.h"
#include "platform/api/image.h"
#include "platform/api/services.h"
#include "platform/impl/qtpictures.h"
#include "platform/testing/recordingdc.h"
#include "platform/testing/scopedservice.h"
#include "tests/app/nowindows.h"
#include "tests/common/testsupport.h"
#include "tests/instrument/linkfixture.h"
#include "tests/platform/qtapplication.h"
#include "tests/platform/scopeddrawingservices.h"
#include "tools/kyr-acquire/acquiresession.h"

namespace {

/// Closes every form with OK, as the user accepting the quality reports of a playback.
class MeasuredCaseView : public LinkTest {
protected:
    void TearDown() override {
        m_forms.reset();
        forms::InstallFormRunner(nullptr);
        m_session.reset();
        LinkTest::TearDown();
    }

    /// Measures a case of a 3001 unit and returns its parameter file.
    std::string MeasureCase() {
        StartUnit(3001);
        m_session = std::make_unique<kyracquire::AcquireSession>();
        EXPECT_TRUE(m_session->Connect(m_unit->Path(), 0.1)) << m_session->Error();
        EXPECT_TRUE(m_session->NewCase(m_folder.File("SITE1"), 0));
        KyrDaq& daq = m_session->Daq();
        daq.NITER_MEAS = 2;
        daq.NITER_CAL = 1;
        EXPECT_TRUE(m_session->Measure()) << daq.sRunErrorText;
        return daq.sFileDT;
    }

    static int CountCalls(const platform::testing::RecordingDc& dc, const std::string& name) {
        int count = 0;
        for (const auto& call : dc.Calls())
            count += call.name == name ? 1 : 0;
        return count;
    }

    /// Measures a case and opens it as the host's document, its stored records played back; null
    /// (after a test failure) when any step fails.
    KYRDoc* OpenMeasuredCase(NoWindows& host) {
        winkyr_test::TestApplication();
        const std::string parameterFile = MeasureCase();
        m_session.reset();
        if (::testing::Test::HasFailure())
            return nullptr;
        host.owned = std::make_unique<KYRDoc>(host);
        KYRDoc* document = host.owned.get();
        EXPECT_TRUE(document->OnOpenDocument(parameterFile));
        m_forms = std::make_unique<platform::testing::ScopedService<AcceptingForms>>();
        // The opened case holds the stored records once they are played back.
        EXPECT_EQ(document->pKyrDaq->PlayBackCase(), 1) << document->pKyrDaq->sRunErrorText;
        return ::testing::Test::HasFailure() ? nullptr : document;
    }

    std::unique_ptr<platform::testing::ScopedService<AcceptingForms>> m_forms;
    commontest::TempFolder m_folder{"kyrviewplot"};
    std::unique_ptr<kyracquire::AcquireSession> m_session;
};

TEST_F(MeasuredCaseView, OpensToThePlotOfTheMeasuredData) {
    NoWindows host;
    KYRDoc* document = OpenMeasuredCase(host);
    ASSERT_NE(document, nullptr);
    {
        KYRView view(*document);
        view.resize(800, 500);
        // Both curves of the view: the time waveforms of the first and second probe.
        CasePlotSettings& settings = view.PlotSettings();
        settings.nSelChannels = 2;
        settings.vSelChannels[1] = 1;

        struct Target {
            const char* name;
            platform::IntRect rect;
            double scale;
            bool print;
        };
        const Target targets[] = {{"screen", {0, 0, 801, 501}, 1.0, false},
                                  {"page", {500, 300, 4500, 2800}, 5000 / 1024.0, true},
                                  {"picture", {0, 0, 2048, 1024}, 3.0, true}};
        for (const Target& target : targets) {
            SCOPED_TRACE(target.name);
            platform::testing::RecordingDc dc;
            view.DrawPicture(dc, target.rect, target.scale, target.print);
            const CScope& scope = view.Scope();
            EXPECT_EQ(scope.sTitle, view.GetTitleText().toStdString());
            EXPECT_EQ(scope.rcOuter, target.rect);
            EXPECT_EQ(scope.iPrintMode, target.print ? 1 : 0);
            EXPECT_EQ(scope.nCurves, 2);
            EXPECT_GT(scope.vPointCount[0], 100);
            EXPECT_EQ(CountCalls(dc, "Polyline"), 2) << "one line per measured curve";
        }
        // The analysis' curves come from the document's analysis on its own frequency grid.
        settings.iQuantity1 = 14;  // model magnitude
        platform::testing::RecordingDc dc;
        view.DrawPicture(dc, {0, 0, 801, 501}, 1.0, false);
        const KyrAnal& analysis = *document->pKyrAnal;
        ASSERT_GT(analysis.nFreqSamples, 1);
        EXPECT_EQ(view.Scope().nCurves, 2);
        EXPECT_EQ(view.Scope().vPointCount[0], analysis.nFreqSamples);
        EXPECT_DOUBLE_EQ(view.Scope().vX[0][1], analysis.dFreqStep);

        const platform::Image image = view.RenderImage(400, 250);
        EXPECT_EQ(image.width, 400);
    }
    document->OnCloseDocument();
}

// A reopened case used to show grey plots and a results report with a -1.5..1.0 Hz axis until it
// was played back: its views and its Results command now say what to do.
TEST_F(MeasuredCaseView, OpenedCaseAsksToBePlayedBack) {
    winkyr_test::TestApplication();
    const std::string parameterFile = MeasureCase();
    m_session.reset();
    ASSERT_FALSE(::testing::Test::HasFailure());
    NoWindows host;
    host.owned = std::make_unique<KYRDoc>(host);
    KYRDoc& document = *host.owned;
    ASSERT_TRUE(document.OnOpenDocument(parameterFile));
    {
        KYRView view(document);
        for (const QSize size : {QSize(1340, 140), QSize(800, 500)}) {
            platform::testing::RecordingDc dc;
            view.DrawPicture(dc, {0, 0, size.width(), size.height()}, 1.0, false);
            const std::string note = CaseView::EmptyPlotNote(true);
            bool said = false;
            for (const auto& call : dc.Calls())
                said = said || (call.name == "TextOut" && call.text == note);
            EXPECT_TRUE(said) << size.width() << "x" << size.height();
        }
    }
    document.OnResults();
    EXPECT_TRUE(MessageShown(CaseView::EmptyPlotNote(true)));
    {
        // Printing it to PDF writes nothing and says why.
        winkyr_test::ScopedDrawingServices drawing;
        KYRView view(document);
        const std::string pdf = m_folder.File("unplayed.pdf");
        EXPECT_FALSE(view.PrintToPdf(pdf));
        EXPECT_FALSE(std::filesystem::exists(pdf));
        EXPECT_TRUE(MessageShown(CaseView::NothingToPrintNote(true)));
    }
    document.OnCloseDocument();
}

// A played-back case prints the plots of all its panes, one under another in the window's order,
// across the whole page; the PDF file holds that page.
TEST_F(MeasuredCaseView, PrintsItsPanesToFillThePage) {
    NoWindows host;
    KYRDoc* document = OpenMeasuredCase(host);
    ASSERT_NE(document, nullptr);
    winkyr_test::ScopedDrawingServices drawing;
    {
        // Two panes of the case in one window, the second one shown above the first.
        QWidget window;
        window.resize(800, 600);
        auto* lower = new KYRView(*document, &window);
        auto* upper = new KYRView(*document, &window);
        lower->setGeometry(0, 300, 800, 300);
        upper->setGeometry(0, 0, 800, 300);
        upper->PlotSettings().iQuantity1 = 14;  // model magnitude: a plot unlike the waveform

        // A Letter page at 1200 dots per inch.
        platform::DeviceCaps caps;
        caps.isPrinter = true;
        caps.horzRes = 10200;
        caps.vertRes = 13200;
        caps.logPixelsX = caps.logPixelsY = 1200;
        platform::testing::RecordingDc dc;
        dc.SetDeviceCaps(caps);
        lower->DrawPage(dc);

        int left = caps.horzRes, top = caps.vertRes, right = 0, bottom = 0;
        auto cover = [&](long long x, long long y) {
            left = std::min(left, static_cast<int>(x)), right = std::max(right, static_cast<int>(x));
            top = std::min(top, static_cast<int>(y)), bottom = std::max(bottom, static_cast<int>(y));
        };
        for (const auto& call : dc.Calls()) {
            // Lines, frames and where the axis labels start.
            if (call.name == "Polyline" || call.name == "LineTo" || call.name == "Rectangle" ||
                call.name == "TextOut")
                for (std::size_t i = 0; i + 1 < call.args.size(); i += 2)
                    cover(call.args[i], call.args[i + 1]);
        }
        EXPECT_GT(right - left, caps.horzRes * 85 / 100) << left << ".." << right;
        EXPECT_GT(bottom - top, caps.vertRes * 85 / 100) << top << ".." << bottom;
        EXPECT_LE(right, caps.horzRes);
        EXPECT_LE(bottom, caps.vertRes);
        EXPECT_EQ(CountCalls(dc, "Polyline"), 2) << "each pane's curve";
        EXPECT_LT(upper->Scope().rcOuter.bottom, lower->Scope().rcOuter.top + 1) << "window order kept";

        const std::string pdf = m_folder.File("case.pdf");
        ASSERT_TRUE(lower->PrintToPdf(pdf));
        std::ifstream in(pdf, std::ios::binary);
        std::string head(4, '\0');
        in.read(head.data(), 4);
        EXPECT_EQ(head, "%PDF");
        // The same page rendered as a picture: the plots' pixels reach across it too.
        const platform::Image page =
            platform::PaintImage(850, 1100, platform::Rgb(255, 255, 255),
                                 [&](platform::Dc& imageDc) { lower->DrawPage(imageDc); });
        const std::uint32_t paper = page.Pixel(0, 0);
        int inkLeft = page.width, inkTop = page.height, inkRight = 0, inkBottom = 0;
        for (int y = 0; y < page.height; ++y)
            for (int x = 0; x < page.width; ++x)
                if (page.Pixel(x, y) != paper) {
                    inkLeft = std::min(inkLeft, x), inkRight = std::max(inkRight, x);
                    inkTop = std::min(inkTop, y), inkBottom = std::max(inkBottom, y);
                }
        EXPECT_GT(inkRight - inkLeft, page.width * 85 / 100);
        EXPECT_GT(inkBottom - inkTop, page.height * 85 / 100);
        if (const char* dir = std::getenv("WINKYR_SCREENSHOT_DIR"))
            platform::GetImageCodec().Save(page, std::string(dir) + "/case-page.png");
    }
    document->OnCloseDocument();
}

// A left-button press in the plot reads the cursor's coordinates into the dialog bar and shows a
// cross-hair there until the button is released; outside the plot area there is neither.
TEST_F(MeasuredCaseView, LeftButtonReadsTheCursorAndShowsTheCrossHair) {
    NoWindows host;
    KYRDoc* document = OpenMeasuredCase(host);
    ASSERT_NE(document, nullptr);
    {
        KYRView view(*document);
        view.resize(800, 500);
        const QImage plain = view.grab().toImage();
        const platform::IntRect plot = view.Scope().rcPlot;
        ASSERT_GT(plot.right - plot.left, 100);
        const QPoint inside((plot.left + plot.right) / 2, (plot.top + plot.bottom) / 2);
        auto coordinates = [this] {
            std::string last = "(none)";
            for (const auto& status : m_ui->StatusTexts())
                if (status.target == platform::StatusTarget::Coordinates)
                    last = status.text;
            return last;
        };
        auto send = [&](QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons held) {
            QMouseEvent event(type, QPointF(at), view.mapToGlobal(QPointF(at)), button, held, Qt::NoModifier);
            QApplication::sendEvent(&view, &event);
        };

        send(QEvent::MouseButtonPress, inside, Qt::LeftButton, Qt::LeftButton);
        // The read-out is the plot's own at that point.
        const std::string expected = view.Scope().CursorReadOut({inside.x(), inside.y()});
        ASSERT_NE(expected.find(", "), std::string::npos) << expected;
        EXPECT_EQ(coordinates(), expected);
        ASSERT_EQ(view.CrossHair(), inside);
        const QImage marked = view.grab().toImage();
        EXPECT_EQ(view.Scope().ptCrossHair, (platform::IntPoint{inside.x(), inside.y()}));
        // The cross-hair inverts the plot along its two lines and leaves the rest alone.
        auto differing = [&](int x0, int y0, int dx, int dy, int n) {
            int count = 0;
            for (int k = 0; k < n; ++k)
                count +=
                    plain.pixel(x0 + k * dx, y0 + k * dy) != marked.pixel(x0 + k * dx, y0 + k * dy) ? 1 : 0;
            return count;
        };
        const int width = plot.right - plot.left - 2, height = plot.bottom - plot.top - 2;
        EXPECT_GT(differing(inside.x(), plot.top + 1, 0, 1, height), height * 3 / 4) << "vertical line";
        EXPECT_GT(differing(plot.left + 1, inside.y(), 1, 0, width), width * 3 / 4) << "horizontal line";
        EXPECT_EQ(differing(inside.x() + 7, plot.top + 1, 0, 1, 10), 0) << "beside the line";

        send(QEvent::MouseMove, QPoint(plot.right + 5, inside.y()), Qt::NoButton, Qt::LeftButton);
        EXPECT_EQ(coordinates(), "");
        EXPECT_FALSE(view.CrossHair().has_value()) << "outside the plot area";
        send(QEvent::MouseMove, inside + QPoint(10, 10), Qt::NoButton, Qt::LeftButton);
        EXPECT_NE(coordinates(), "");
        EXPECT_EQ(view.CrossHair(), inside + QPoint(10, 10));
        send(QEvent::MouseButtonRelease, inside + QPoint(10, 10), Qt::LeftButton, Qt::NoButton);
        EXPECT_EQ(coordinates(), "");
        EXPECT_FALSE(view.CrossHair().has_value());
        EXPECT_EQ(view.grab().toImage(), plain) << "released: the plot as it was";
    }
    document->OnCloseDocument();
}

// The display selection command opens the selector on the view and closes it again; the selector
// lets go of a view that closes.
TEST(CaseViewSelector, CommandTogglesTheSelectorOnTheView) {
    winkyr_test::TestApplication();
    InitAppDefaults();
    NoWindows host;
    host.owned = std::make_unique<KYRDoc>(host);
    QWidget frame;  // the selector belongs to the view's window
    auto view = std::make_unique<KYRView>(*host.owned, &frame);
    view->RunCommand(cmd::kDisplaySelection);
    ASSERT_NE(g_DisplaySelector, nullptr);
    EXPECT_EQ(g_DisplaySelector->View(), view.get());
    view->RunCommand(cmd::kDisplaySelection);
    EXPECT_EQ(g_DisplaySelector, nullptr);

    view->RunCommand(cmd::kDisplaySelection);
    ASSERT_NE(g_DisplaySelector, nullptr);
    view.reset();
    EXPECT_EQ(g_DisplaySelector->View(), nullptr);
    CloseDisplaySelector();
    EXPECT_EQ(g_DisplaySelector, nullptr);
}

}  // namespace
