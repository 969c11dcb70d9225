// The DC offset meter and windows on the off-screen platform: the needle puts back the face it
// covered (pixel by pixel), values beyond the scale stop just past its end, the labels read as the
// scale asks, and a window shows the emulated unit's offsets and stops its worker on closing.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>

#include "instrument/calibration/dccalworker.h"
#include "instrument/calibration/ui/dccal.h"
#include "instrument/calibration/ui/dcmeter.h"
#include "tests/instrument/linkfixture.h"
#include "tests/platform/qtapplication.h"
#include "tools/kyr-acquire/acquiresession.h"

namespace {

// The comparison is exact, so a pixel blended with the face does not count as needle.
bool IsRed(const QImage& image, int x, int y) {
    return image.pixelColor(x, y) == QColor(255, 0, 0);
}

TEST(DcMeter, TheNeedleRestoresTheFaceItCovered) {
    winkyr_test::TestApplication();
    MeterControl control;
    control.resize(400, 60);
    DcMeter meter;
    meter.Attach(&control);
    meter.DrawScale(-10, 10);
    // The face is copied before the first needle is drawn; the deep copy stays unaffected by later
    // painting and serves as the reference for all comparisons.
    const QImage face = control.Surface().copy();

    meter.SetValue(0);
    const int x0 = meter.NeedleX(0);
    // The scale leaves 35 pixels free on each side. Value 0 lies halfway between -10 and 10, so
    // the needle stands at 330 * 0.5 + 35 = 200.
    EXPECT_EQ(x0, static_cast<int>((400 - 70) * 0.5 + 35));
    EXPECT_TRUE(IsRed(control.Surface(), x0 - 1, 10));
    EXPECT_TRUE(IsRed(control.Surface(), x0 + 1, 10));
    EXPECT_NE(control.Surface(), face);

    meter.SetValue(5);
    const int x5 = meter.NeedleX(5);
    // Each strip is 8 columns wide, from x - 4 to x + 3. If the strips overlapped, the new needle
    // would cover part of the old strip and the comparison with the face would fail for no fault
    // of the restoring.
    ASSERT_GT(x5 - 4, x0 + 4) << "the two needles' strips do not overlap";
    for (int y = 0; y < 60; ++y)
        for (int x = x0 - 4; x < x0 + 4; ++x)
            ASSERT_EQ(control.Surface().pixel(x, y), face.pixel(x, y)) << x << "," << y;
    // Everything but the new needle's strip is the face.
    QImage expected = face.copy();
    // The new needle's strip is taken over from the surface itself, so the comparison below says
    // nothing about that strip but checks every pixel outside it.
    for (int y = 0; y < 60; ++y)
        for (int x = x5 - 4; x < x5 + 4; ++x)
            expected.setPixel(x, y, control.Surface().pixel(x, y));
    EXPECT_EQ(control.Surface(), expected);

    // Attaching again drops the saved strip: the first needle restores nothing.
    meter.Attach(&control);
    meter.DrawScale(-10, 10);
    meter.SetValue(-10);
    EXPECT_EQ(meter.NeedleX(-10), 35) << "min lies on the end tick";
}

TEST(DcMeter, ValuesBeyondTheScaleStopJustPastItsEnd) {
    winkyr_test::TestApplication();
    MeterControl control;
    control.resize(300, 50);
    DcMeter meter;
    meter.Attach(&control);
    meter.DrawScale(-1, 1);
    // On 300 pixels the end ticks lie at 35 and 265, and values beyond them stop 5 pixels further
    // out, at 30 and 270. The huge negative value does not fit an int, so the limit has to apply
    // before the conversion.
    EXPECT_EQ(meter.NeedleX(5), 300 - 30);
    EXPECT_EQ(meter.NeedleX(-1e300), 30);
    EXPECT_EQ(meter.NeedleX(1), 300 - 35);
}

TEST(DcMeter, LabelsFollowTheScale) {
    struct Case {
        double max;
        std::vector<std::string> labels;
    };
    const Case cases[] = {
        {0.1, {"-0.10", "-0.05", "0.00", "0.05", "0.10"}},
        {1, {"-1.0", "-0.5", "0.0", "0.5", "1.0"}},
        {10, {"-10", "-5", "0", "5", "10"}},
        {100, {"-100", "-50", "0", "50", "100"}},
    };
    // The maximum decides the decimals: two for 0.1, one for 1 and none from 10 on. The five
    // labels are a quarter of the span apart; for 10, k = 1 gives -10 + 20 / 4 = -5.
    for (const Case& c : cases)
        for (int k = 0; k <= 4; ++k)
            EXPECT_EQ(DcMeter::Label(c.max, -c.max + 2 * c.max * k / 4.0),
                      c.labels[static_cast<std::size_t>(k)])
                << c.max << " " << k;
}

class DcCalWindow : public LinkTest {
protected:
    void SetUp() override {
        winkyr_test::TestApplication();
        LinkTest::SetUp();
        kyremu::UnitOptions options;
        options.model = 3001;
        options.serialNumber = 40;
        options.scenario = kyremu::DefaultScenario(3001);
        m_unit = kyremu::UnitEmulator::Start(options);
        ASSERT_TRUE(m_unit);
        m_session = std::make_unique<kyracquire::AcquireSession>();
        ASSERT_TRUE(m_session->Connect(m_unit->Path(), 0.1, 0.25)) << m_session->Error();
    }
    void TearDown() override {
        m_session.reset();
        LinkTest::TearDown();
    }
    std::unique_ptr<kyracquire::AcquireSession> m_session;
};

TEST_F(DcCalWindow, ShowsTheOffsetsAndStopsItsWorkerOnClosing) {
    // The worker's data is global, so a flag left by an earlier window is cleared before this one
    // could take it for a new reading.
    g_DcCal3001.newData = 0;
    DcCal3001 window;
    window.show();
    EXPECT_EQ(window.MeterCount(), 8);
    EXPECT_DOUBLE_EQ(window.Range(), 1.0) << "range index 1 at start";
    bool lit = false;
    // Processing events lets the window's own updates run while the test waits. The lit state is
    // latched, so the lamp may go out again without losing the observation.
    ASSERT_TRUE(WaitUntil([&] {
        QApplication::processEvents();
        lit = lit || window.LampState() == 1;
        return lit;
    }));
    // The unit holds the offset in counts and the window's data in percent of 32768 full scale;
    // 328 counts, for example, would read about 1.001.
    const int expected = m_unit->Scenario().dcOffsets[6][2];
    EXPECT_NEAR(g_DcCal3001.offsets[2].load(), expected * 100.0 / 32768.0, 1e-9);

    // A gain change reaches the unit at the worker's next set-up.
    window.findChild<QComboBox*>(QStringLiteral("ctl1287"))->setCurrentIndex(2);
    ASSERT_TRUE(WaitUntil([&] {
        QApplication::processEvents();
        const auto commands = m_unit->Commands();
        return std::find(commands.begin(), commands.end(), "VGAIN 2") != commands.end();
    }));

    // No wait follows, so closing must itself have ended the worker before it returns. The worker
    // would otherwise outlive the window and could still be running when TearDown destroys the
    // session.
    window.accept();
    EXPECT_EQ(g_DcCal3001.workerActive.load(), 0);
    EXPECT_EQ(g_DcCal3001.run.load(), 0);
}

}  // namespace
