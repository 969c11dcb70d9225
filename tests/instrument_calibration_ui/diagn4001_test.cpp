// The diagnostics window of model 4001 on the off-screen platform against the emulated unit with its
// test kit: a run draws both traces and labels their rms and peak values in volts or amperes with the
// kit's known values, the scale texts follow the displays, the CT gain buttons rescale the CT at
// once, Stop holds the display, and a window whose unit falls silent still closes within a bound.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QGuiApplication>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSlider>
#include <QTimer>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "common/appglobals.h"
#include "instrument/calibration/ui/diagn4001.h"
#include "instrument/casestate.h"
#include "platform/impl/qtuithread.h"
#include "tests/instrument/linkfixture.h"
#include "tests/instrument_calibration/kitunit4001.h"
#include "tests/platform/qtapplication.h"
#include "tools/kyr-acquire/acquiresession.h"

namespace {

template <typename T>
T* Control(QWidget& window, int id) {
    auto* control = window.findChild<T*>(QStringLiteral("ctl%1").arg(id));
    EXPECT_NE(control, nullptr) << id;
    return control;
}

std::string Text(QWidget& window, int id) {
    return Control<QLabel>(window, id)->text().toStdString();
}

/// rms of a trace text "<rms> <unit>rms, <peak> <unit>peak (<shift>)" and its unit letter.
std::pair<double, char> Rms(const std::string& text) {
    double rms = 0, peak = 0;
    char unit = '?', peakUnit = '!';
    int shift = 0;
    if (std::sscanf(text.c_str(), "%lf %crms, %lf %cpeak (%d)", &rms, &unit, &peak, &peakUnit, &shift) != 5 ||
        peakUnit != unit)
        return {0.0, '?'};
    return {rms, unit};
}

/// Pixels of the plot area in pure red and pure green.
std::pair<int, int> TracePixels(QWidget& window) {
    const QImage image = Control<QWidget>(window, 1189)->grab().toImage();
    int red = 0, green = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            red += c.red() > 200 && c.green() < 60 && c.blue() < 60;
            green += c.green() > 200 && c.red() < 60 && c.blue() < 60;
        }
    return {red, green};
}

class Diagn4001Window : public LinkTest {
protected:
    void SetUp() override {
        winkyr_test::TestApplication();
        LinkTest::SetUp();
        m_unit = calibrationtest::StartKitUnit4001();
        ASSERT_TRUE(m_unit);
        m_session = std::make_unique<kyracquire::AcquireSession>();
        ASSERT_TRUE(m_session->Connect(m_unit->Path(), 0.1, m_timeoutScale)) << m_session->Error();
        g_CaseSerialNumber = 60;
        g_DeveloperTree = 1;
    }
    void TearDown() override {
        m_session.reset();
        g_DeveloperTree = 0;
        LinkTest::TearDown();
    }

    /// Runs the event loop (the window's timer) until `done` or the limit.
    static bool PumpUntil(const std::function<bool()>& done) {
        return WaitUntil([&] {
            QApplication::processEvents();
            return done();
        });
    }

    double KitVolts() const { return calibrationtest::KitVolts(*m_unit); }
    double KitCtAmps() const { return calibrationtest::KitCtAmps(*m_unit); }

    static void Screenshot(QWidget& window, const char* name) {
        const char* dir = std::getenv("WINKYR_SCREENSHOT_DIR");
        if (dir == nullptr)
            return;
        const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
        EXPECT_LE(window.frameGeometry().width(), screen.width()) << name;
        EXPECT_LE(window.frameGeometry().height(), screen.height()) << name;
        std::filesystem::create_directories(dir);
        EXPECT_TRUE(window.grab().save(QString::fromLatin1(dir) + "/" + QString::fromLatin1(name) + ".png"))
            << name;
    }

    double m_timeoutScale = 0.25;
    std::unique_ptr<kyracquire::AcquireSession> m_session;
};

TEST_F(Diagn4001Window, ShowsTheKitsValuesInTheirOwnUnits) {
    Diagn4001 window;
    window.show();
    EXPECT_EQ(window.windowTitle().toStdString(), "KYR Diagnostics (4001)");
    EXPECT_EQ(Text(window, 1235), "7.99 ms/div") << "532 samples: ten divisions of 53.2";
    EXPECT_EQ(Text(window, 1349), "1.000 V/div");
    EXPECT_EQ(Text(window, 1350), "1.000 A/div") << "green starts on the external CT";
    EXPECT_TRUE(Control<QRadioButton>(window, 1353)->isChecked())
        << "the CT gain code of the window's own case";

    Control<QCheckBox>(window, 1367)->click();  // the developer layout drives the test source
    ASSERT_TRUE(PumpUntil([&] { return window.PlotReady() && Rms(window.Display().plot.text1).first > 1; }));
    const auto [volts, voltUnit] = Rms(window.Display().plot.text1);
    const auto [amps, ampUnit] = Rms(window.Display().plot.text2);
    EXPECT_EQ(voltUnit, 'V') << window.Display().plot.text1;
    EXPECT_EQ(ampUnit, 'A') << window.Display().plot.text2;
    EXPECT_NEAR(volts, KitVolts(), 2e-3 * KitVolts());
    EXPECT_NEAR(amps, KitCtAmps(), 5e-3 * KitCtAmps());
    EXPECT_EQ(window.UpdateLamp(), 1);
    EXPECT_TRUE(Spoken("Source On"));
    EXPECT_EQ(window.ChargedLamp(), 0) << "the capacitors were not asked to charge";
    // 10 V and 2 A per division put the kit's 14.7 V and 1.4 A within the plot, apart.
    Control<QSlider>(window, 1348)->setValue(7);
    Control<QSlider>(window, 1347)->setValue(12);
    EXPECT_EQ(Text(window, 1349), "10.000 V/div");
    EXPECT_EQ(Text(window, 1350), "2.000 A/div");
    ASSERT_TRUE(PumpUntil([&] { return window.Display().plot.y1Max == 20 && window.UpdateLamp() == 1; }));
    const auto [red, green] = TracePixels(window);
    EXPECT_GT(red, 200) << "the red trace is drawn";
    EXPECT_GT(green, 200) << "the green trace is drawn";
    Screenshot(window, "diagn4001_time");

    // Spectra: the square wave's fundamental (amplitude 4/pi of its level) near bins 12 and 13 of a
    // 1024-point transform, each bin an average of ten.
    Control<QRadioButton>(window, 1299)->click();
    EXPECT_EQ(Text(window, 1235), "665.59 Hz/div");
    EXPECT_EQ(Text(window, 1349), "10.000 V/div");
    ASSERT_TRUE(PumpUntil([&] { return window.Display().plot.points == 512; }));
    const auto& spectrum = window.Display().plot.trace1;
    const auto fundamental = std::max_element(spectrum.begin() + 1, spectrum.end()) - spectrum.begin();
    EXPECT_TRUE(fundamental == 12 || fundamental == 13) << fundamental;
    Screenshot(window, "diagn4001_spectrum");

    // Transfer 1Y / CT: ohms per division for the magnitude, degrees for the phase.
    Control<QRadioButton>(window, 1300)->click();
    EXPECT_EQ(Text(window, 1235), "665.59 Hz/div");
    EXPECT_EQ(Text(window, 1349), "10.000 Ohms/div");
    EXPECT_EQ(Text(window, 1350), "2.00 deg/div");
    Control<QSlider>(window, 1348)->setValue(11);
    EXPECT_EQ(Text(window, 1349), "3.000 Ohms/div");
    Control<QSlider>(window, 1347)->setValue(0);
    EXPECT_EQ(Text(window, 1350), "100.00 deg/div");
    const auto shown = m_unit->Commands().size();
    ASSERT_TRUE(PumpUntil([&] { return m_unit->Commands().size() > shown + 10; }));  // a few averaged
    const double ohms = KitVolts() / KitCtAmps();
    EXPECT_NEAR(window.Display().plot.trace1[12], ohms, 0.01 * ohms) << "near the fundamental";
    Screenshot(window, "diagn4001_transfer");

    // The 100 mV/A button rescales the CT at once: the same current reads a tenth.
    Control<QRadioButton>(window, 1298)->click();
    Control<QRadioButton>(window, 1354)->click();
    ASSERT_TRUE(PumpUntil([&] {
        return std::abs(Rms(window.Display().plot.text2).first - KitCtAmps() / 10) < 5e-3 * KitCtAmps();
    })) << window.Display().plot.text2;

    // The time base sets the unit up for a new record length.
    Control<QRadioButton>(window, 1298)->click();
    Control<QSlider>(window, 1303)->setValue(12);
    EXPECT_EQ(Text(window, 1235), "1.01 ms/div") << "67 samples";
    ASSERT_TRUE(PumpUntil([&] { return window.Display().plot.points == 33; }));

    // "Charge" sets the unit up again with its capacitors charging; the lamp lights once they are.
    Control<QPushButton>(window, 1031)->click();
    ASSERT_TRUE(PumpUntil([&] { return window.ChargedLamp() == 1; }));
    EXPECT_THAT(m_unit->Commands(), ::testing::Contains("CHARGE"));

    // Stop: the worker goes on acquiring, nothing more reaches the display.
    Control<QRadioButton>(window, 1245)->click();
    QApplication::processEvents();
    m_unit->ClearCommands();
    ASSERT_TRUE(PumpUntil([&] {
        const auto c = m_unit->Commands();
        return std::count(c.begin(), c.end(), "RUN") >= 3;
    }));
    const auto stopped = std::chrono::steady_clock::now();
    PumpUntil([&] { return std::chrono::steady_clock::now() - stopped > std::chrono::milliseconds(350); });
    EXPECT_EQ(window.UpdateLamp(), 0) << "no record reached the last ticks";
    EXPECT_FALSE(window.Worker().Pending());

    window.accept();
    EXPECT_EQ(window.Worker().workerActive.load(), 0);
    EXPECT_FALSE(MessageShown("Terminating Thread...")) << "an answering unit lets the worker end at once";
}

TEST_F(Diagn4001Window, TheEntryFunctionRunsTheWindowModally) {
    QWidget* seen = nullptr;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* window = qobject_cast<Diagn4001*>(QApplication::activeModalWidget());
        if (window != nullptr && window->PlotReady()) {
            seen = window;
            window->accept();
        }
    });
    poll.start(20);
    EXPECT_EQ(RunDiagnostics4001(nullptr), QDialog::Accepted);
    EXPECT_NE(seen, nullptr);
    const auto commands = m_unit->Commands();
    const auto last = std::find(commands.rbegin(), commands.rend(), "RUN").base();
    ASSERT_GE(commands.end() - last, 4);
    EXPECT_EQ(last[3], "RESET") << "the unit is reset when the window closes";
}

// A unit that falls silent holds the worker in its exchange; closing announces it and still ends
// once the exchange and the closing reset have run out of time (time-outs at half their length: 1 s).
class Diagn4001SilentUnit : public Diagn4001Window {
protected:
    Diagn4001SilentUnit() { m_timeoutScale = 0.5; }
};

TEST_F(Diagn4001SilentUnit, ClosingEndsWithinABound) {
    platform::testing::ScopedService<platform::QtUiThread> uiThread;  // as the program waits
    Diagn4001 window;
    window.show();
    ASSERT_TRUE(PumpUntil([&] { return window.PlotReady(); }));
    kyremu::UnitFaults faults;
    faults.silent = true;
    m_unit->SetFaults(faults);
    // Let the worker get into an exchange the unit no longer answers.
    const auto silentSince = std::chrono::steady_clock::now();
    PumpUntil(
        [&] { return std::chrono::steady_clock::now() - silentSince > std::chrono::milliseconds(300); });
    // A second close while the first waits for the worker is ignored.
    bool secondClose = false;
    QTimer::singleShot(100, &window, [&] {
        secondClose = true;
        window.reject();
    });
    const auto start = std::chrono::steady_clock::now();
    window.accept();
    const auto seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    EXPECT_EQ(window.Worker().workerActive.load(), 0);
    EXPECT_TRUE(MessageShown("Terminating Thread..."));
    EXPECT_TRUE(secondClose) << "the window's events kept moving while it waited";
    EXPECT_EQ(window.result(), QDialog::Accepted) << "the first close holds";
    // One exchange of three tries and one reset of three tries, 1 s a try, and the port reopened.
    EXPECT_LT(seconds, 10.0);
}

}  // namespace
