// The translation of a window's Qt mouse and wheel events into the input the views and forms take.

#include "platform/impl/pointerwidget.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QWidget>

#include <vector>

#include "tests/platform/qtapplication.h"

namespace {

using platform::PointerAction;
namespace keys = platform::MouseKeys;

// Keeps each input that PointerWidget passes to OnPointer, in order of arrival, so that a test can
// send a Qt event and compare what came out of the translation.
class RecordingWidget final : public platform::PointerWidget<QWidget> {
public:
    std::vector<platform::PointerInput> inputs;

protected:
    void OnPointer(const platform::PointerInput& input) override { inputs.push_back(input); }
};

// One Qt mouse event and the input expected from it. The button is the one that caused the event,
// while held lists the buttons down once it has happened. That is why the release case expects the
// right button in the input but no key flags, and why a move has no button of its own.
struct MouseCase {
    const char* what;
    QEvent::Type type;
    Qt::MouseButton button;
    Qt::MouseButtons held;
    Qt::KeyboardModifiers modifiers;
    PointerAction action;
    int keys;
};

TEST(PointerWidget, MouseEventsArriveWithTheButtonAndTheFlagsOfWhatIsHeld) {
    winkyr_test::TestApplication();
    const MouseCase cases[] = {
        {"shift-click", QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton, Qt::ShiftModifier,
         PointerAction::Press, keys::kLeftButton | keys::kShift},
        {"drag with two buttons and Ctrl", QEvent::MouseMove, Qt::NoButton, Qt::LeftButton | Qt::MiddleButton,
         Qt::ControlModifier, PointerAction::Move, keys::kLeftButton | keys::kMiddleButton | keys::kControl},
        {"right button let go", QEvent::MouseButtonRelease, Qt::RightButton, Qt::NoButton, Qt::NoModifier,
         PointerAction::Release, 0},
        {"right double click", QEvent::MouseButtonDblClick, Qt::RightButton, Qt::RightButton, Qt::NoModifier,
         PointerAction::DoubleClick, keys::kRightButton},
        {"Alt is not a key the views read", QEvent::MouseMove, Qt::NoButton, Qt::NoButton, Qt::AltModifier,
         PointerAction::Move, 0},
    };
    for (const MouseCase& c : cases) {
        // A new widget for each case, so that inputs holds nothing but the event of that case.
        RecordingWidget widget;
        widget.setMouseTracking(true);  // as the views: moves without a button held
        // The half pixel shows that the position is passed on without rounding.
        const QPointF at(12.5, 40.0);
        QMouseEvent event(c.type, at, widget.mapToGlobal(at), c.button, c.held, c.modifiers);
        QApplication::sendEvent(&widget, &event);
        ASSERT_EQ(widget.inputs.size(), 1u) << c.what;
        const platform::PointerInput& input = widget.inputs[0];
        EXPECT_EQ(input.action, c.action) << c.what;
        EXPECT_EQ(input.button, c.button) << c.what;
        EXPECT_EQ(input.keys, c.keys) << c.what;
        EXPECT_EQ(input.position, at) << c.what;
        EXPECT_EQ(input.wheelDelta, 0) << c.what;
    }
}

TEST(PointerWidget, AWheelTurnArrivesWithItsNotchesAndIsTaken) {
    winkyr_test::TestApplication();
    RecordingWidget widget;
    const QPointF at(30, 20);
    // Qt counts 120 units to a wheel notch, so -240 is two notches. The right button and Ctrl are
    // held, and must arrive as flags while the input's button stays empty.
    QWheelEvent wheel(at, widget.mapToGlobal(at), QPoint(), QPoint(0, -240), Qt::RightButton,
                      Qt::ControlModifier, Qt::NoScrollPhase, false);
    // A Qt event starts out accepted. Clearing the flag first means that the check at the end
    // passes only if the delivery to the widget has set it again.
    wheel.ignore();
    QApplication::sendEvent(&widget, &wheel);
    ASSERT_EQ(widget.inputs.size(), 1u);
    EXPECT_EQ(widget.inputs[0].action, PointerAction::Wheel);
    EXPECT_EQ(widget.inputs[0].button, Qt::NoButton);
    EXPECT_EQ(widget.inputs[0].wheelDelta, -240) << "two notches towards the user";
    EXPECT_EQ(widget.inputs[0].keys, keys::kRightButton | keys::kControl);
    EXPECT_TRUE(wheel.isAccepted()) << "a parent would scroll with it";
}

}  // namespace
