#pragma once

// The set-up of the editor's tests: the program's element classes and directive table, a
// recording user, a ground model with its solver, and a document and window that record what the
// view asks of them.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "common/appdefaults.h"
#include "common/programsettings.h"
#include "editor/editorglobals.h"
#include "editor/editorhost.h"
#include "editor/editorswitches.h"
#include "editor/m139view.h"
#include "elements/electrode.h"
#include "elements/elementdirectives.h"
#include "elements/elementfactory.h"
#include "elements/grd_ge02.h"
#include "forms/cxdialog.h"
#include "forms/formrunner.h"
#include "ground/m139data.h"
#include "instrument/acquisitionflags.h"
#include "platform/testing/recordinguserinteraction.h"
#include "platform/testing/scopedservice.h"
#include "solver/m139slvr.h"

namespace editortest {

struct Broadcast {
    int target;
    int code;
    friend bool operator==(const Broadcast&, const Broadcast&) = default;
};

class FakeHost final : public EditorHost {
public:
    M139Data* model = nullptr;
    M139Slvr* solver = nullptr;
    std::vector<Broadcast> broadcasts;
    int modified = 0;
    M139Data* GroundModel() override { return model; }
    M139Slvr* Solver() override { return solver; }
    std::string CaseName() const override { return "SITE1"; }
    void BroadcastToViews(const void*, int target, int code) override {
        broadcasts.push_back({target, code});
    }
    void SetModified() override { ++modified; }
    /// What the saved case gives Revert; unset: never saved.
    std::function<int(M139Data&)> readSaved;
    int ReadSavedGroundModel(M139Data& scratch) override { return readSaved ? readSaved(scratch) : -1; }
    int systemNameDialogs = 0;
    void EditSystemName() override { ++systemNameDialogs; }
    /// What Print Setup chose.
    platform::PageSetup pageSetup;
    platform::PageSetup PrintPageSetup() const override { return pageSetup; }
    /// The case's fault current; the fault current form sets `enteredCurrent` when it is not 0.
    double faultCurrent = 0.0;
    double enteredCurrent = 0.0;
    double FaultCurrent() const override { return faultCurrent; }
    bool EditFaultCurrent() override {
        if (enteredCurrent != 0.0)
            faultCurrent = enteredCurrent;
        return true;
    }
};

/// Keeps modeless forms open, as a window would, until the test closes them.
struct KeepingRunner : forms::FormRunner {
    std::vector<std::unique_ptr<CxDialog>> open;
    int RunModal(CxDialog&) override { return 2; }
    void ShowModeless(std::unique_ptr<CxDialog> form) override { open.push_back(std::move(form)); }
};

class FakeWindow final : public EditorWindow {
public:
    int invalidated = 0;
    int updated = 0;
    int timersStarted = 0;
    bool timerRunning = false;
    bool captured = false;
    Cursor cursor = Cursor::Arrow;
    std::string title;
    void Invalidate() override { ++invalidated; }
    void UpdateNow() override { ++updated; }
    void SetCursor(Cursor c) override { cursor = c; }
    void Capture(bool on) override { captured = on; }
    void StartTimer(int) override {
        ++timersStarted;
        timerRunning = true;
    }
    void StopTimer() override { timerRunning = false; }
    void SetFrameTitle(const std::string& text) override { title = text; }
    /// The client points where the view asked for its right-click menu.
    std::vector<platform::IntPoint> contextMenus;
    void ShowContextMenu(int x, int y, bool) override { contextMenus.push_back({x, y}); }
};

/// A model with the program's classes, and a 800 x 600 editor view on it whose plan shows
/// 10 pixels per metre with the model origin at the window's centre.
class EditorTest : public ::testing::Test {
protected:
    void SetUp() override {
        InitAppDefaults();
        RegisterElementClasses();
        LoadElementDirectives(kElementDirectiveResource);
        ResetEditorViewGlobals();
        g_bBusy = 0;
        g_EnglishUnits = 0;
        g_DrawingFrame = 1;
        model.AttachSolver(&solver);
        host.model = &model;
        host.solver = &solver;
        view.SetClientSize(800, 600);
        view.AttachGroundSystem(&model);
        PlanAt(10.0);
    }
    void TearDown() override {
        g_bBusy = 0;
        ResetEditorViewGlobals();
        InitAppDefaults();
    }

    void PlanAt(double scale) {
        ViewTransform& screen = view.Screen();
        screen.iProjection = 1;
        screen.dScale = scale;
        screen.dOriginX = 400.0;
        screen.dOriginY = 300.0;
        screen.dCentreX = screen.dCentreY = screen.dCentreZ = 0.0;
    }

    /// A horizontal conductor between two plan points in metres, 0.5 m deep, appended to the model.
    Electrode* Conductor(double x1, double y1, double x2, double y2) {
        constexpr double kFeet = 1.0 / 0.3048;
        auto element = CreateElement(GRD_GE02::kType, &model);
        element->vParameters =
            GRD_GE02::ParametersBetween(x1 * kFeet, y1 * kFeet, x2 * kFeet, y2 * kFeet, 0.5 * kFeet);
        element->nParameters = static_cast<int>(element->vParameters.size());
        element->ParametersToGeometry();
        return model.AppendElement(std::move(element));
    }

    /// The screen point of a plan point of the view.
    platform::IntPoint At(double x, double y) const {
        platform::IntPoint p{};
        view.Screen().ProjectXYZToPoint(x, y, 0.0, p);
        return p;
    }

    platform::testing::ScopedService<platform::testing::RecordingUserInteraction> user;
    M139Slvr solver;
    M139Data model;
    FakeHost host;
    FakeWindow window;
    M139View view{host, window};
};

}  // namespace editortest
