// Insertion and Edit Parameters in real windows: the forms driven as a user would, and an element
// placed and pulled out with the mouse in the editor's window.

#include <gtest/gtest.h>

#include <QApplication>
#include <QColor>
#include <QImage>
#include <QMouseEvent>

#include <cstdlib>
#include <memory>
#include <string>

#include "common/elementdefaults.h"
#include "editor/ui/editorviewwidget.h"
#include "elements/grd_ge03.h"
#include "forms/cxpinax.h"
#include "forms/ui/formdialog.h"
#include "tests/editor/editorfixture.h"
#include "tests/forms_ui/drivingrunner.h"
#include "tests/platform/scopeddrawingservices.h"

namespace {

using forms::ui::FormDriver;
using winkyr_test::DrivingRunner;

// Each test stores a script under a form's file name, then calls the view method that shows that
// form; the script works on the real window and returns the form's result.
class InsertionWindows : public editortest::EditorTest {
protected:
    void SetUp() override {
        EditorTest::SetUp();
        // The forms change program-wide defaults such as the burial depth, so these are reset both
        // before and after each test.
        ResetElementDefaults();
        auto host = std::make_unique<editortest::FakeHost>();
        host->model = &model;
        host->solver = &solver;
        widget = std::make_unique<EditorViewWidget>(std::move(host));
        widget->resize(800, 600);
        widget->show();
        widget->View().AttachGroundSystem(&model);
        // Two conductors give the fitted view its extent: 0 to 40 m.
        Conductor(0, 0, 40, 0);
        Conductor(0, 40, 40, 40);
        widget->View().SetViewType(0);
    }
    void TearDown() override {
        widget.reset();
        ResetElementDefaults();
        EditorTest::TearDown();
    }

    void Send(QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons buttons) {
        QMouseEvent event(type, QPointF(at), widget->mapToGlobal(QPointF(at)), button, buttons,
                          Qt::NoModifier);
        QApplication::sendEvent(widget.get(), &event);
    }
    QPoint ScreenOf(double x, double y) const {
        platform::IntPoint p{};
        widget->View().Screen().ProjectXYZToPoint(x, y, 0.0, p);
        return {p.x, p.y};
    }
    // Does nothing unless the environment variable names a folder, so an ordinary run leaves no
    // pictures behind.
    static void SaveShot(const QImage& picture, const char* name) {
        if (const char* folder = std::getenv("WINKYR_SCREENSHOT_DIR"))
            picture.save(QString("%1/%2.png").arg(folder).arg(name));
    }

    winkyr_test::ScopedDrawingServices services;
    platform::testing::ScopedService<DrivingRunner> runner;
    std::unique_ptr<EditorViewWidget> widget;
};

TEST_F(InsertionWindows, FormChoiceIsPlacedAndPulledOutWithTheMouse) {
    // Snapping could pull the ends away from the mouse positions, and the length check expects
    // them where they were put.
    g_Snapping = 0;
    runner->scripts["GRD_INSERT.DFE"] = [](FormDriver& driver, CxDialog& form) {
        driver.Snapshot();  // lays the table out
        CxPinax& table = *form.Table(0);
        if (table.m_columnEdges.empty()) {
            // ASSERT macros return without a value and so can't be used in a lambda that returns
            // int. The failure is recorded and the script leaves before it indexes the empty list.
            ADD_FAILURE() << "the table was not laid out";
            return 2;
        }
        // Row 2: Horizontal Ground Conductor.
        const int x = table.m_columnEdges[0] + 20;
        // One and a half row heights below the first data row is the middle of the second, index
        // 1. With a first row at 30 and rows of 20, y is 60, halfway between 50 and 70.
        const int y = static_cast<int>(table.m_firstDataY + 1.5 * table.m_rowPixelHeight);
        driver.Press(x, y);
        driver.Release(x, y);
        EXPECT_EQ(table.GetSelection(), 1);
        driver.Type(0, "FEEDER");
        driver.Type(1, "0.9144");  // metres
        SaveShot(driver.Window().grab().toImage(), "GRD_INSERT-driven");
        driver.Click(0);  // OK
        return 1;
    };
    M139View& view = widget->View();
    // The form places nothing itself: it leaves a pending element, which the mouse drag below puts
    // into the model.
    view.ShowInsertForm(0);
    ASSERT_NE(view.PendingInsertElement(), nullptr);
    EXPECT_EQ(view.PendingInsertElement()->iType, GRD_GE02::kType);
    // The default is held in feet: 0.9144 / 0.3048 = 3. The placed element still reports its depth
    // in metres.
    EXPECT_EQ(g_DefaultBurialDepth, 3.0);

    const QPoint from = ScreenOf(10, 20);
    const QPoint to = ScreenOf(30, 20);
    Send(QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
    // Multiplying before dividing gives quarter steps, and step 4 lands exactly on `to`, where the
    // button is released.
    for (int step = 1; step <= 4; ++step)
        Send(QEvent::MouseMove, from + (to - from) * step / 4, Qt::NoButton, Qt::LeftButton);
    Send(QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton);
    const QImage picture = widget->grab().toImage();
    SaveShot(picture, "editor-inserted");

    ASSERT_EQ(model.GetElementCount(), 3);
    Electrode& placed = *model.GetElementAt(2);
    EXPECT_EQ(placed.sGroup, "FEEDER");
    Point3D low{};
    Point3D high{};
    placed.GetExtent(low, high);
    // From x = 10 to x = 30 is 20 m. The mouse moves in whole pixels, and with 40 m fitted into
    // 600 pixels one pixel is at least 0.07 m, hence the tolerance.
    EXPECT_NEAR(high.x - low.x, 20.0, 0.3);
    EXPECT_NEAR(placed.GetDepth(), 0.9144, 1e-9);
    const QColor middle = picture.pixelColor(ScreenOf(20, 20));
    // Plain ground can't pass: its red of 255 is less than twice its green of 235.
    EXPECT_GT(middle.red(), 2 * middle.green()) << "the new conductor, drawn selected (red)";
    ASSERT_EQ(model.vUndoList.size(), 1u);
    // The whole insertion is one step, so a single undo leaves just the two conductors from SetUp.
    model.Undo();
    EXPECT_EQ(model.GetElementCount(), 2);
}

TEST_F(InsertionWindows, CommonFormAppliesWhatIsTyped) {
    // Makes the form read lengths in feet, so the typed 4 is checked as 4 * 0.3048 = 1.2192 m.
    g_EnglishUnits = 1;
    for (Electrode* element : model.Elements())
        element->SetSelected(1);
    // The flags were set directly on the elements, so the view has to gather its selection again
    // before EditParameters works on it.
    widget->View().RebuildSelection();
    runner->scripts["GRD_COMMON.DFE"] = [](FormDriver& driver, CxDialog&) {
        // The sign is dropped, giving a depth of 4 ft, and the space in the group name below comes
        // back as a hyphen.
        driver.Type(3, "-4");
        driver.Type(1, "NEW GROUP");
        SaveShot(driver.Window().grab().toImage(), "GRD_COMMON-driven");
        driver.Click(5);  // Apply
        driver.Click(1);  // OK
        return 1;
    };
    widget->View().EditParameters();
    for (Electrode* element : model.Elements()) {
        EXPECT_NEAR(element->GetDepth(), 4 * 0.3048, 1e-9);
        EXPECT_EQ(element->sGroup, "NEW-GROUP");
    }
    // Apply has already made the change, so the OK after it must not add a second undo step.
    EXPECT_EQ(model.vUndoList.size(), 1u);
}

}  // namespace
