// The display selector on the off-screen platform, driven through its numbered controls against
// case views that record what the selector asks of them.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>

#include <cstdlib>

#include "common/appdefaults.h"
#include "instrument/calibration/displaytarget.h"
#include "instrument/calibration/ui/displayselector.h"
#include "instrument/kyrdaq.h"
#include "tests/platform/qtapplication.h"

namespace {

using ::testing::ElementsAre;

class RecordingView : public DisplayTarget {
public:
    explicit RecordingView(int unitModel) : m_unit(unitModel) {
        m_settings = CasePlotSettings::Initial();
        m_daq.iCurrentChannel = 6;
        m_daq.iCtChannel = 7;
        for (int c = 0; c < 8; ++c)
            m_daq.PROBE_USED_FLAG[static_cast<std::size_t>(c)] = 1;
    }
    CasePlotSettings& PlotSettings() override { return m_settings; }
    const KyrDaq* Acquisition() const override { return &m_daq; }
    int CaseUnitModel() const override { return m_unit; }
    void SetScopeMode(int mode) override { m_highlight = mode; }
    void UpdateZoom() override { ++m_repaints; }
    void MarkModified() override { ++m_modified; }
    void RefreshFrameTitle() override { ++m_titles; }

    std::vector<int> Selected() const {
        return {m_settings.vSelChannels.begin(), m_settings.vSelChannels.begin() + m_settings.nSelChannels};
    }

    CasePlotSettings m_settings;
    KyrDaq m_daq;
    int m_unit;
    int m_highlight = 0, m_repaints = 0, m_modified = 0, m_titles = 0;
};

class DisplaySelectorTest : public ::testing::Test {
protected:
    void SetUp() override {
        winkyr_test::TestApplication();
        iKyrFunction = 0;
        InitAppDefaults();
        BuildPlotQuantityNames();
    }
    void TearDown() override {
        CloseDisplaySelector();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    DisplaySelector::ViewCollector Views() {
        return [this] {
            std::vector<DisplayTarget*> views;
            for (auto& v : m_views)
                views.push_back(v.get());
            return views;
        };
    }
    template <class T>
    T* Control(DisplaySelector& d, int id) {
        T* control = d.findChild<T*>(QString("ctl%1").arg(id));
        EXPECT_NE(control, nullptr) << id;
        return control;
    }

    std::vector<std::unique_ptr<RecordingView>> m_views;
};

TEST_F(DisplaySelectorTest, OpensOnTheFirstViewAndShowsItsSettings) {
    m_views.push_back(std::make_unique<RecordingView>(3001));
    RecordingView& view = *m_views[0];
    view.m_settings.iQuantity1 = 2;
    view.m_settings.iQuantity2 = 3;
    view.m_settings.dHorzZoom = 5;  // as the mouse wheel may leave it
    view.m_settings.dVertZoom = 3;
    view.m_settings.nSelChannels = 2;
    view.m_settings.vSelChannels = {0, 1};
    view.m_daq.PROBE_USED_FLAG[1] = 0;

    ToggleDisplaySelector(Views(), nullptr);
    ASSERT_NE(g_DisplaySelector, nullptr);
    DisplaySelector& d = *g_DisplaySelector;
    EXPECT_EQ(view.m_highlight, 1);
    EXPECT_EQ(d.windowTitle().toStdString(), " Raw Magnitude Raw Phase Window");
    EXPECT_EQ(Control<QSlider>(d, 1319)->value(), 5);
    EXPECT_EQ(Control<QLineEdit>(d, 1320)->text().toStdString(), "6.0");
    EXPECT_EQ(Control<QSlider>(d, 1321)->value(), 3);
    EXPECT_EQ(Control<QLineEdit>(d, 1322)->text().toStdString(), "3.0");
    EXPECT_EQ(d.findChild<QLabel*>("labelVertZoom")->text().toStdString(), "Vertical Zoom Factor");
    EXPECT_TRUE(Control<QCheckBox>(d, 1309)->isChecked());
    EXPECT_FALSE(Control<QCheckBox>(d, 1310)->isChecked());  // probe 2 out of use
    EXPECT_FALSE(Control<QCheckBox>(d, 1310)->isEnabled());
    EXPECT_EQ(Control<QComboBox>(d, 1061)->count(), g_PlotQuantityCount);

    if (const char* dir = std::getenv("WINKYR_SCREENSHOT_DIR"))
        d.grab().save(QString(dir) + "/displayselector.png");

    // The same command closes it and every view loses its highlight.
    ToggleDisplaySelector(Views(), nullptr);
    EXPECT_EQ(g_DisplaySelector, nullptr);
    EXPECT_EQ(view.m_highlight, 0);
}

TEST_F(DisplaySelectorTest, NextWindowMovesTheHighlight) {
    m_views.push_back(std::make_unique<RecordingView>(3001));
    m_views.push_back(std::make_unique<RecordingView>(3001));
    m_views[1]->m_settings.iQuantity1 = 10;
    ToggleDisplaySelector(Views(), nullptr);
    DisplaySelector& d = *g_DisplaySelector;
    Control<QPushButton>(d, 1134)->click();
    EXPECT_EQ(m_views[0]->m_highlight, 0);
    EXPECT_EQ(m_views[1]->m_highlight, 1);
    EXPECT_EQ(d.windowTitle().toStdString(), " Coherence Window");
    Control<QPushButton>(d, 1134)->click();
    EXPECT_EQ(m_views[0]->m_highlight, 1);
    EXPECT_EQ(m_views[1]->m_highlight, 0);
}

TEST_F(DisplaySelectorTest, ChannelBoxesRebuildTheSelection) {
    struct Case {
        int unit;
        int ct;
    };
    for (const Case& c : {Case{4001, 7}, Case{2001, 8}}) {
        SCOPED_TRACE(c.unit);
        m_views.clear();
        m_views.push_back(std::make_unique<RecordingView>(c.unit));
        RecordingView& view = *m_views[0];
        ToggleDisplaySelector(Views(), nullptr);
        DisplaySelector& d = *g_DisplaySelector;
        Control<QCheckBox>(d, 1045)->click();  // Injected Current clears the voltages
        Control<QCheckBox>(d, 1446)->click();  // CT Current may stay with it
        EXPECT_EQ(view.Selected(), (std::vector<int>{6, c.ct}));
        Control<QCheckBox>(d, 1309)->click();  // 1-Y clears both currents
        EXPECT_EQ(view.Selected(), (std::vector<int>{0}));
        EXPECT_GT(view.m_modified, 0);
        Control<QPushButton>(d, 1012)->click();  // "Blue": the blue probes in use
        EXPECT_EQ(view.Selected(), (std::vector<int>{0, 3, 4, 5}));
        CloseDisplaySelector();
    }
}

TEST_F(DisplaySelectorTest, OnlyTheHorizontalZoomMarksTheCaseModified) {
    m_views.push_back(std::make_unique<RecordingView>(3001));
    RecordingView& view = *m_views[0];
    ToggleDisplaySelector(Views(), nullptr);
    DisplaySelector& d = *g_DisplaySelector;
    Control<QSlider>(d, 1321)->setValue(4);
    EXPECT_DOUBLE_EQ(view.m_settings.dVertZoom, 4);
    EXPECT_EQ(view.m_modified, 0);
    EXPECT_GT(view.m_repaints, 0);
    Control<QSlider>(d, 1319)->setValue(12);
    EXPECT_DOUBLE_EQ(view.m_settings.dHorzZoom, 64);
    EXPECT_EQ(view.m_modified, 1);

    // Attribute rows and the averaging radio repaint without marking the case.
    Control<QCheckBox>(d, 1048)->click();
    Control<QRadioButton>(d, 1044)->click();
    EXPECT_EQ(view.m_settings.vAttributeRows[6], 1);
    EXPECT_EQ(view.m_settings.iCumulative, 1);
    EXPECT_EQ(view.m_modified, 1);
    Control<QComboBox>(d, 1062)->setCurrentIndex(3);
    emit Control<QComboBox>(d, 1062)->activated(3);
    EXPECT_EQ(view.m_settings.iQuantity2, 3);
    EXPECT_EQ(view.m_titles, 1);
}

TEST_F(DisplaySelectorTest, WithoutViewsNothingChanges) {
    ToggleDisplaySelector(Views(), nullptr);
    DisplaySelector& d = *g_DisplaySelector;
    EXPECT_EQ(d.View(), nullptr);
    Control<QPushButton>(d, 1308)->click();
    Control<QSlider>(d, 1319)->setValue(3);
    Control<QPushButton>(d, 1134)->click();
    EXPECT_EQ(d.View(), nullptr);
    EXPECT_FALSE(Control<QCheckBox>(d, 1309)->isChecked());
}

TEST_F(DisplaySelectorTest, AThirtyThirdViewIsNeverAttached) {
    for (int i = 0; i < 33; ++i)
        m_views.push_back(std::make_unique<RecordingView>(3001));
    ToggleDisplaySelector(Views(), nullptr);
    DisplaySelector& d = *g_DisplaySelector;
    for (int i = 0; i < 40; ++i) {
        Control<QPushButton>(d, 1134)->click();
        EXPECT_NE(d.View(), m_views[32].get());
    }
    EXPECT_EQ(m_views[32]->m_highlight, 0);
}

}  // namespace
