// Under a real X display: "Open rendered grounding system view window" of the 2-D editor opens the
// rendered 3-D view of the case (Mesa's llvmpipe under Xvfb) with its menu and toolbar; a
// Ctrl-click on a conductor selects it in the editor too. The picture is kept for people to look at.

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include <QGuiApplication>
#include <QImage>
#include <QMdiSubWindow>
#include <QPixmap>
#include <QScreen>

#include "app/commandids.h"
#include "app/kyrdoc.h"
#include "app/ui/cchildframe.h"
#include "editor/m139view.h"
#include "editor/ui/editorviewwidget.h"
#include "elements/elementfactory.h"
#include "elements/grd_ge02.h"
#include "ground/groundcommit.h"
#include "ground/m139data.h"
#include "tests/app/apprun.h"
#include "tests/app/editorsteps.h"
#include "tests/common/testsupport.h"
#include "view3d/avirecorder.h"
#include "view3d/m139oglview.h"
#include "view3d/ui/view3dwidget.h"

namespace {

/// A cross of two conductors 40 m long through the origin, added as one step.
void AddCross(M139Data& model) {
    constexpr double kFeet = 1.0 / 0.3048;
    GroundCommit commit(model);
    for (const auto& [x1, y1, x2, y2] :
         {std::array{-20.0, 0.0, 20.0, 0.0}, std::array{0.0, -20.0, 0.0, 20.0}}) {
        auto element = CreateElement(GRD_GE02::kType, &model);
        element->vParameters =
            GRD_GE02::ParametersBetween(x1 * kFeet, y1 * kFeet, x2 * kFeet, y2 * kFeet, 0.5 * kFeet);
        element->nParameters = static_cast<int>(element->vParameters.size());
        element->ParametersToGeometry();
        commit.Add(std::move(element));
    }
    commit.Push("Insert Element");
}

TEST(WindowScreenshot, TheEditorOpensTheRenderedView) {
    const auto shots = winkyr_test::ScreenshotFolder();
    if (!shots)
        GTEST_SKIP() << "needs an X display (run through xvfb-run)";
    const std::filesystem::path folder = *shots;
    winkyr_test::ScopedCaseForms forms("SITE1");
    winkyr_test::NewCaseEditor opening;
    bool pressed = false;
    int step = 0;         // ticks since the rendered view's button was pressed
    std::string missing;  // a command that was not in its menu or on its toolbar, or greyed
    QImage shot;
    QString title;
    QRect viewRect;
    bool hasContext = false;
    bool wireFrameChosen = false;
    int wireFrame = 0;
    std::size_t editorSelection = 0;
    int broadcastSelected = 0;
    bool recording = false;
    bool tiled = false;
    std::string film;
    std::string filmProbe;
    winkyr_test::RunAsUser(QStringLiteral("12"), [&](CMainFrame& frame) {
        if (!pressed) {
            EditorViewWidget* editor = opening.Open(frame);
            if (editor == nullptr)
                return opening.Failed();
            editor->View().Model()->DeleteAllElements();
            AddCross(*editor->View().Model());
            pressed = winkyr_test::PressToolbarButton(frame, frame.SecondToolBar(), cmd::kOpenRenderedView);
            return !pressed;
        }
        ++step;
        if (step < 10)
            return false;  // let the windows settle
        auto* view = frame.findChild<View3dWidget*>();
        if (view == nullptr)
            return true;
        if (step > 30 && step < 40) {
            view->update();  // each painted frame goes into the film
            return false;
        }
        if (step == 40) {
            film = GetAviRecorder().FileName();
            if (!winkyr_test::ChooseMenuItem(frame, cmd::kView3dRecordAvi))
                missing = "File > Record to AVI (to end the film)";
            filmProbe = commontest::RunProgram(
                            "ffprobe -v error -count_frames -show_entries "
                            "stream=codec_name,width,height,nb_read_frames -of "
                            "default=nw=1 \"" +
                            film + "\"")
                            .output;
            std::filesystem::remove(film);
            return true;
        }
        if (auto* sub = qobject_cast<QMdiSubWindow*>(view->parentWidget()))
            sub->showMaximized();
        if (step < 30)
            return false;  // the maximised window paints anew
        hasContext = view->HasContext();
        title = view->parentWidget()->windowTitle();
        viewRect = QRect(view->mapToGlobal(QPoint()), view->size());
        std::filesystem::create_directories(folder);
        const QPixmap pixels = QGuiApplication::primaryScreen()->grabWindow(0);
        pixels.save(QString::fromStdString((folder / "view3d.png").string()));
        shot = pixels.toImage();
        // From above, the crossing lies at the centre of the view.
        M139OglView& rendered = view->View();
        rendered.SetAngles(0.0, 0.0);
        const QPoint centre(view->width() / 2, view->height() / 2);
        rendered.OnLButtonDown(centre.x(), centre.y(), View3dKeys::kLeftButton | View3dKeys::kControl);
        rendered.OnButtonUp();
        for (Electrode* element : rendered.Model()->Elements())
            broadcastSelected += element->iSelected;
        if (auto* editor = frame.findChild<EditorViewWidget*>())
            editorSelection = editor->View().Model()->vSelection.size();
        wireFrameChosen = winkyr_test::ChooseMenuItem(frame, cmd::kView3dWireFrame);
        wireFrame = rendered.DrawContext().iWireFrame;
        tiled = winkyr_test::PressToolbarButton(frame, frame.MainToolBar(), cmd::kTileVertical);
        if (auto* sub = qobject_cast<QMdiSubWindow*>(view->parentWidget()))
            sub->showMaximized();
        if (!winkyr_test::ChooseMenuItem(frame, cmd::kView3dRecordAvi))
            missing = "File > Record to AVI";
        recording = rendered.IsRecording();
        return !recording;
    });
    ASSERT_FALSE(opening.Failed()) << opening.Failure();
    ASSERT_TRUE(pressed) << "Open rendered grounding system view window";
    EXPECT_TRUE(missing.empty()) << missing;
    ASSERT_FALSE(shot.isNull()) << "no 3-D view opened";
    EXPECT_TRUE(hasContext);
    EXPECT_TRUE(title.startsWith(QStringLiteral("Grounding System 3-D View - Case: ")))
        << title.toStdString();
    EXPECT_GT(viewRect.width(), 400);
    // Black background away from the model, the model drawn near the middle.
    EXPECT_EQ(shot.pixel(viewRect.left() + 60, viewRect.top() + 60) & 0xFFFFFF, 0x000000u);
    EXPECT_EQ(broadcastSelected, 1);
    EXPECT_EQ(editorSelection, 1u);
    EXPECT_TRUE(wireFrameChosen) << "View > Wire Frame Plot Sufcace, and the view's commands reach it";
    EXPECT_EQ(wireFrame, 1);
    EXPECT_TRUE(tiled) << "the toolbar's Tile button has its handler";
    // The window's own frames, recorded beside the case and read whole by FFmpeg.
    ASSERT_TRUE(recording);
    EXPECT_NE(filmProbe.find("codec_name=rawvideo\n"), std::string::npos) << film << "\n" << filmProbe;
    EXPECT_NE(filmProbe.find("width=" + std::to_string(viewRect.width() / 4 * 4) + "\n"), std::string::npos)
        << filmProbe;
    EXPECT_EQ(filmProbe.find("nb_read_frames=0\n"), std::string::npos) << filmProbe;
}

/// Holds the process's address space to `room` bytes beyond its present size while it lives.
class AddressSpaceRoom {
public:
    explicit AddressSpaceRoom(unsigned long long room) {
        getrlimit(RLIMIT_AS, &m_saved);
        unsigned long long pages = 0;
        if (std::FILE* statm = std::fopen("/proc/self/statm", "r")) {
            if (std::fscanf(statm, "%llu", &pages) != 1)
                pages = 0;
            std::fclose(statm);
        }
        rlimit tight = m_saved;
        tight.rlim_cur = pages * static_cast<unsigned long long>(sysconf(_SC_PAGESIZE)) + room;
        setrlimit(RLIMIT_AS, &tight);
    }
    ~AddressSpaceRoom() { setrlimit(RLIMIT_AS, &m_saved); }
    AddressSpaceRoom(const AddressSpaceRoom&) = delete;
    AddressSpaceRoom& operator=(const AddressSpaceRoom&) = delete;

private:
    rlimit m_saved{};
};

TEST(WindowScreenshot, WithoutRoomForTheRendererTheViewIsNotOpened) {
    // Short of address space (ulimit -v), the software renderer crashed while it made the view's
    // context. The view is now refused with the room it would need.
    const auto shots = winkyr_test::ScreenshotFolder();
    if (!shots)
        GTEST_SKIP() << "needs an X display (run through xvfb-run)";
    winkyr_test::ScopedCaseForms forms("SITE1");
    winkyr_test::NewCaseEditor opening;
    bool pressed = false;
    int step = 0;  // ticks since the rendered view's button was pressed
    bool opened = true;
    const winkyr_test::Session session = winkyr_test::RunAsUser(QStringLiteral("12"), [&](CMainFrame& frame) {
        if (!pressed) {
            EditorViewWidget* editor = opening.Open(frame);
            if (editor == nullptr)
                return opening.Failed();
            AddCross(*editor->View().Model());
            const AddressSpaceRoom room(100ull * 1024 * 1024);
            pressed = winkyr_test::PressToolbarButton(frame, frame.SecondToolBar(), cmd::kOpenRenderedView);
            return !pressed;
        }
        if (++step < 10)
            return false;
        opened = frame.findChild<View3dWidget*>() != nullptr;
        return true;
    });
    ASSERT_FALSE(opening.Failed()) << opening.Failure();
    ASSERT_TRUE(pressed) << "Open rendered grounding system view window";
    EXPECT_FALSE(opened);
    const auto refusal =
        std::find_if(session.messages.begin(), session.messages.end(), [](const QString& text) {
            return text.startsWith(
                QStringLiteral("The 3-D view cannot be opened. The software OpenGL renderer needs "
                               "about "));
        });
    ASSERT_NE(refusal, session.messages.end());
    EXPECT_TRUE(refusal->contains(QStringLiteral(" MB left under its limit of "))) << refusal->toStdString();
}

}  // namespace
