// The diagnostics window of models 2001 and 3001 driven on the off-screen platform against the
// emulated unit with stray sines on its inputs: lists and texts by model, the timer bringing the
// traces, the transfer display, the time base, Stop, closing with its worker ended, and closing on
// a unit that fell silent within its bound. Under a real X display (WINKYR_SCREENSHOT_DIR set) the
// window is also shot with live traces for people to look at.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QGuiApplication>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSlider>

#include <chrono>
#include <cstdlib>
#include <filesystem>

#include "instrument/calibration/diagnworker.h"
#include "instrument/calibration/ui/diagn.h"
#include "instrument/calibration/ui/diagnosticswindow.h"
#include "instrument/casestate.h"
#include "tests/instrument/linkfixture.h"
#include "tests/instrument_calibration/strayunit.h"
#include "tests/platform/qtapplication.h"
#include "tools/kyr-acquire/acquiresession.h"

namespace {

using ::testing::Contains;

constexpr int kBin = 4;

class DiagnWindow : public LinkTest {
protected:
    void SetUp() override {
        winkyr_test::TestApplication();
        LinkTest::SetUp();
    }
    void Start(int model, double timeoutScale = 0.25) {
        const kyremu::UnitOptions options = calibrationtest::StrayUnitOptions(model, kBin);
        m_unit = kyremu::UnitEmulator::Start(options);
        ASSERT_TRUE(m_unit);
        m_session = std::make_unique<kyracquire::AcquireSession>();
        ASSERT_TRUE(m_session->Connect(m_unit->Path(), 0.1, timeoutScale)) << m_session->Error();
        g_CaseSerialNumber = options.serialNumber;
    }
    void TearDown() override {
        m_session.reset();
        LinkTest::TearDown();
    }

    /// Runs the window's timer until `done`.
    static bool PumpUntil(const std::function<bool()>& done) {
        return WaitUntil([&] {
            QApplication::processEvents();
            return done();
        });
    }
    /// Waits for an acquisition brought into the plot from now on that has `points` points.
    static bool NewPlot(Diagn& window, int points) {
        const int before = window.PlotCount();
        return PumpUntil([&] { return window.PlotCount() > before && window.Plot().points == points; });
    }
    template <typename T>
    static T* Control(Diagn& window, int id) {
        return window.findChild<T*>(QStringLiteral("ctl%1").arg(id));
    }
    static QString Text(Diagn& window, int id) { return Control<QLabel>(window, id)->text(); }

    std::unique_ptr<kyracquire::AcquireSession> m_session;
};

TEST_F(DiagnWindow, Model3001ShowsTracesSpectraAndTransfer) {
    Start(3001);
    Diagn window;
    window.show();
    ASSERT_EQ(window.Model(), 3001);
    EXPECT_EQ(window.windowTitle(), QStringLiteral("KYR Diagnostics"));
    EXPECT_EQ(Control<QComboBox>(window, 1029)->count(), 8);
    EXPECT_EQ(Control<QComboBox>(window, 1029)->currentText(), QStringLiteral("  1Y"));
    EXPECT_EQ(Control<QComboBox>(window, 1030)->currentText(), QStringLiteral(" Cur"));
    EXPECT_EQ(Control<QComboBox>(window, 1131)->currentText(), QStringLiteral("Measurement Mode"));
    EXPECT_EQ(Control<QComboBox>(window, 1287)->currentText(), QStringLiteral("8"));
    EXPECT_EQ(Text(window, 1235), QStringLiteral("6.2500 ms/div"));
    EXPECT_EQ(Text(window, 1315), QStringLiteral("100.0 %"));
    EXPECT_FALSE(window.PlotShown()) << "black until the first acquisition";

    ASSERT_TRUE(NewPlot(window, 256));
    EXPECT_EQ(g_Diagn.plotPoints.load(), 256);
    EXPECT_DOUBLE_EQ(window.Plot().y1Max, 32768.0);

    // The transfer of 1Y against the current: the ratio of the stray sines in counts.
    Control<QRadioButton>(window, 1300)->click();
    EXPECT_EQ(window.Display().GetMode(), DiagnDisplay::kTransferMagnitude);
    EXPECT_THAT(Text(window, 1289).toStdString(), ::testing::EndsWith("Ohms/div"));
    EXPECT_EQ(Text(window, 1235), QStringLiteral("819.20 Hz/div"));
    ASSERT_TRUE(NewPlot(window, 256));
    const auto& scenario = m_unit->Scenario();
    const double ratio = (scenario.stray[0].amplitude / scenario.voltsPerCount) /
                         (scenario.stray[6].amplitude / scenario.ampsPerCount);
    EXPECT_NEAR(window.Plot().trace1[kBin], ratio, 0.02 * ratio);

    // Time base 16: 32 samples, a 32-point transform of 16 bins.
    Control<QSlider>(window, 1303)->setValue(4);
    EXPECT_EQ(window.TimeBase(), 16);
    ASSERT_TRUE(NewPlot(window, 16));
    EXPECT_THAT(m_unit->Commands(), Contains("SAMPLES 32"));
    Control<QSlider>(window, 1314)->setValue(3);
    EXPECT_DOUBLE_EQ(window.Plot().y1Max, 10.0) << "the vertical scale takes effect at once";

    // Stop: the worker acquires on, nothing new reaches the plot.
    Control<QRadioButton>(window, 1245)->click();
    EXPECT_EQ(g_Diagn.stop.load(), 1);
    PumpUntil([&] { return window.UpdateLamp() == 0; });
    const int shown = window.PlotCount();
    const std::size_t commands = m_unit->Commands().size();
    ASSERT_TRUE(PumpUntil([&] { return m_unit->Commands().size() > commands + 10; }));
    EXPECT_EQ(window.PlotCount(), shown);
    EXPECT_EQ(window.UpdateLamp(), 0);

    window.accept();
    EXPECT_EQ(g_Diagn.workerActive.load(), 0);
    EXPECT_EQ(g_Diagn.run.load(), 0);
    EXPECT_FALSE(MessageShown("Terminating Thread..."));
}

TEST_F(DiagnWindow, Model2001ListsAndSetUp) {
    Start(2001);
    Diagn window;
    ASSERT_EQ(window.Model(), 2001);
    EXPECT_EQ(Control<QComboBox>(window, 1029)->currentText(), QStringLiteral("  V1"));
    EXPECT_EQ(Control<QComboBox>(window, 1030)->currentText(), QStringLiteral(" Cur"));
    EXPECT_EQ(Control<QComboBox>(window, 1131)->currentText(), QStringLiteral("Measurement Mode"));
    EXPECT_EQ(Control<QSlider>(window, 1303)->maximum(), 3) << "time bases 1, 2, 4 and 16";
    ASSERT_TRUE(NewPlot(window, 256));

    Control<QPushButton>(window, 1167)->click();
    Control<QComboBox>(window, 1131)->setCurrentIndex(2);
    ASSERT_TRUE(PumpUntil([&] {
        const auto commands = m_unit->Commands();
        return std::count(commands.begin(), commands.end(), "CALPROBE 2") > 0 &&
               std::count(commands.begin(), commands.end(), "PROBE B") > 0;
    }));
    window.reject();
    EXPECT_EQ(g_Diagn.workerActive.load(), 0);
}

TEST_F(DiagnWindow, AModel4001CaseRunsThatModelsVariant) {
    Start(4001);
    Diagn window;
    ASSERT_EQ(window.Model(), 4001);
    EXPECT_EQ(Control<QComboBox>(window, 1030)->currentText(), QStringLiteral(" CT"));
    ASSERT_TRUE(NewPlot(window, 256)) << "its blocks carry a shift word and are taken all the same";
    for (const auto& command : m_unit->Commands())
        EXPECT_EQ(command.find("GAIN"), std::string::npos) << command;
    window.accept();
    EXPECT_EQ(g_Diagn.workerActive.load(), 0);
}

TEST_F(DiagnWindow, ClosesWithinItsBoundOnASilentUnit) {
    Start(3001, 0.5);  // an exchange that gets no answer and its retries outlast the bound
    Diagn window;
    ASSERT_TRUE(NewPlot(window, 256));
    kyremu::UnitFaults faults;
    faults.silent = true;
    m_unit->SetFaults(faults);
    // The timer takes the last data and the worker goes on to wait for answers that do not come.
    const auto settle = std::chrono::steady_clock::now() + std::chrono::milliseconds(300);
    while (std::chrono::steady_clock::now() < settle)
        QApplication::processEvents();
    const auto begin = std::chrono::steady_clock::now();
    window.accept();
    const auto elapsed = std::chrono::steady_clock::now() - begin;
    EXPECT_LT(elapsed, std::chrono::seconds(15));
    // Whether the worker outlasts the 2 s bound depends on where the silence caught it (a port that
    // cannot be reopened fails at once); a worker that does is announced.
    const bool announced = MessageShown("Terminating Thread...");
    if (announced) {
        EXPECT_GE(elapsed, std::chrono::seconds(2)) << "not before the bound";
    }
    if (elapsed >= std::chrono::milliseconds(2500)) {
        EXPECT_TRUE(announced);
    }
    EXPECT_EQ(g_Diagn.workerActive.load(), 0);
}

TEST_F(DiagnWindow, ModelsWithoutAWindowAreRefused) {
    OpenDiagnosticsWindow(1234, nullptr);
    EXPECT_TRUE(MessageShown("Invalid iCaseKyrUnitID"));
}

// Under xvfb-run at a given screen size: the window with live traces of each display, saved into
// WINKYR_SCREENSHOT_DIR.
TEST_F(DiagnWindow, Screenshot) {
    const char* dir = std::getenv("WINKYR_SCREENSHOT_DIR");
    if (dir == nullptr || QGuiApplication::platformName() != QLatin1String("xcb"))
        GTEST_SKIP() << "needs an X display and WINKYR_SCREENSHOT_DIR";
    Start(3001);
    Diagn window;
    window.show();
    const std::filesystem::path folder = dir;
    std::filesystem::create_directories(folder);
    const int modes[] = {1298, 1299, 1300, 1301};
    const char* names[] = {"diagn-time.png", "diagn-spectrum.png", "diagn-xfer-magn.png",
                           "diagn-xfer-phase.png"};
    for (int i = 0; i < 4; ++i) {
        Control<QRadioButton>(window, modes[i])->click();
        ASSERT_TRUE(NewPlot(window, 256));
        for (int k = 0; k < 10; ++k)
            QApplication::processEvents();
        QGuiApplication::primaryScreen()->grabWindow(0).save(
            QString::fromStdString((folder / names[i]).string()));
        EXPECT_LE(window.frameGeometry().height(),
                  QGuiApplication::primaryScreen()->availableGeometry().height());
    }
    window.accept();
}

}  // namespace
