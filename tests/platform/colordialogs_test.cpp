/*
 * Tests the choice of a colour at three levels: the default service, which cancels, the recorder,
 * which hands out queued answers and logs requests, and the real Qt dialog. The Qt dialog blocks
 * its caller, so a timer started beforehand operates it from inside the dialog's own event loop.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QColorDialog>
#include <QTimer>

#include "platform/api/colordialogs.h"
#include "platform/api/services.h"
#include "platform/impl/qtcolordialogs.h"
#include "platform/impl/qtuithread.h"
#include "platform/testing/recordingcolordialogs.h"
#include "tests/platform/qtapplication.h"

namespace {

using platform::Rgb;

TEST(ColorDialogs, StandInCancelsAndRecorderAnswersInTurn) {
    EXPECT_FALSE(platform::GetColorDialogs().ChooseColor(Rgb(1, 2, 3), "Colour").has_value());
    platform::testing::RecordingColorDialogs recorder;
    recorder.QueueAnswer(Rgb(255, 0, 0));
    EXPECT_EQ(recorder.ChooseColor(Rgb(0, 0, 255), "Line Colour"), Rgb(255, 0, 0));
    EXPECT_FALSE(recorder.ChooseColor(Rgb(0, 0, 255), "Line Colour").has_value()) << "nothing queued";
    ASSERT_EQ(recorder.Requests().size(), 2u);
    EXPECT_EQ(recorder.Requests()[0].initial, Rgb(0, 0, 255));
    EXPECT_EQ(recorder.Requests()[0].title, "Line Colour");
}

/// Qt's dialog starts from the given colour and answers in the system's byte order (red low); a
/// cancelled dialog answers nothing.
TEST(ColorDialogs, QtDialogKeepsTheByteOrderAndCancelAnswersNothing) {
    winkyr_test::TestApplication();
    platform::QtUiThread ui;
    platform::QtColorDialogs dialogs(ui);
    for (const bool accept : {true, false}) {
        QTimer timer;
        QColor seen;
        // ChooseColor returns only once the dialog has closed, so this handler must do the
        // closing. A tick that comes before the dialog is up finds no modal colour dialog and
        // leaves the work to the next tick.
        QObject::connect(&timer, &QTimer::timeout, [&] {
            auto* dialog = qobject_cast<QColorDialog*>(QApplication::activeModalWidget());
            if (dialog == nullptr)
                return;
            // Read before setCurrentColor changes it, so that it shows the colour the dialog
            // started with.
            seen = dialog->currentColor();
            if (accept) {
                dialog->setCurrentColor(QColor(10, 20, 30));
                dialog->accept();
            } else {
                dialog->reject();
            }
        });
        timer.start(50);
        const auto chosen = dialogs.ChooseColor(Rgb(200, 100, 50), "Fill Colour");
        EXPECT_EQ(seen, QColor(200, 100, 50));
        if (accept)
            EXPECT_EQ(chosen, Rgb(10, 20, 30));
        else
            EXPECT_FALSE(chosen.has_value());
    }
}

}  // namespace
