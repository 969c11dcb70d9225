// Stop Plot Update leaves "Voltage Profile Stopped" in the status field. The progress texts of the
// pass's workers reach the field through the user-interface thread's queue, and the last of them
// used to arrive after the stop's own text: the field then kept "Computing Voltage Profile (51 %
// Completed)" of a pass that had ended.

#include <gtest/gtest.h>

#include <string>
#include <thread>

#include <QLabel>

#include "app/commandids.h"
#include "common/statustext.h"
#include "tests/app/apprun.h"
#include "tests/app/editorsteps.h"
#include "tests/app/mat70groundfile.h"
#include "tests/common/testsupport.h"

namespace {

TEST(PlotStop, StopLeavesItsTextInTheStatusField) {
    commontest::TempFolder folder("plotstop");
    const std::string path = folder.File("mat70.dat");
    // A fine map over a mat of 5 m meshes, so that the pass still runs when Stop comes even in an
    // optimised build (over the 10 m meshes the whole map took 0.16 s there).
    std::string file = winkyr_test::Mat70GroundFile(400);
    const std::string meshes = "\r\n7\r\n7\r\n0\r\nEND";
    ASSERT_NE(file.find(meshes), std::string::npos);
    file.replace(file.find(meshes), meshes.size(), "\r\n14\r\n14\r\n0\r\nEND");
    commontest::WriteBytes(path, file);
    winkyr_test::ScopedCaseForms forms("STOP");
    winkyr_test::NewCaseEditor opening(path, cmd::kPlotTouchVoltage);
    int phase = 0, ticks = 0;
    bool stopped = false, sawProgress = false;
    std::string afterStop, lastStatus;
    const winkyr_test::Session session = winkyr_test::RunAsUser(QStringLiteral("12"), [&](CMainFrame& frame) {
        ++ticks;
        const auto* field = frame.findChild<QLabel*>(QStringLiteral("ctl1242"));
        const std::string status = field != nullptr ? field->text().toStdString() : std::string();
        lastStatus = status;
        switch (phase) {
            case 0:
                if (opening.Open(frame) == nullptr)
                    return opening.Failed();
                if (!winkyr_test::PressToolbarButton(frame, frame.PlotToolBar(), cmd::kUpdatePlots))
                    return true;
                phase = 1;
                return false;
            case 1:
                // The solution first, then the map: Stop once the map's progress shows.
                if (status.rfind("Computing Voltage Profile (", 0) == 0) {
                    sawProgress = true;
                    // A row that a worker finishes as the user stops: its progress text waits in
                    // the user-interface thread's queue while Stop runs.
                    std::thread([] { SetStatusText("Computing Voltage Profile (51 % Completed)"); }).join();
                    stopped =
                        winkyr_test::PressToolbarButton(frame, frame.PlotToolBar(), cmd::kStopPlotUpdate);
                    phase = 2;
                    ticks = 0;
                    return false;
                }
                // A pass that ends before its progress shows leaves nothing to stop.
                return ticks > 30000 || status.rfind("Voltage Profile Completed", 0) == 0;
            default:
                // Some ticks for whatever the workers queued before they ended.
                afterStop = status;
                return ticks > 20;
        }
    });
    ASSERT_TRUE(sawProgress) << "the map's progress showed before it ended (the status field read \""
                             << lastStatus << "\" at phase " << phase << ") " << opening.Failure();
    ASSERT_TRUE(stopped) << "Stop Plot Update on the plot toolbar";
    EXPECT_EQ(afterStop, "Voltage Profile Stopped");
}

}  // namespace
