#pragma once

// The set-up of the 3-D view's tests: the program's element classes, a recording user, a ground
// model, a document and window that record what the view asks of them, and an off-screen OSMesa
// context as the window's, so that picks and frames run as in the window.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "common/appdefaults.h"
#include "elements/electrode.h"
#include "elements/elementdirectives.h"
#include "elements/elementfactory.h"
#include "elements/grd_ge02.h"
#include "elements/grd_ge03.h"
#include "ground/m139data.h"
#include "platform/impl/osmesacontext.h"
#include "platform/testing/recordinguserinteraction.h"
#include "platform/testing/scopedservice.h"
#include "solver/m139slvr.h"
#include "solver/programmodes.h"
#include "view3d/m139oglview.h"
#include "view3d/view3dglobals.h"

namespace view3dtest {

inline constexpr double kFeet = 1.0 / 0.3048;

struct Broadcast {
    int target;
    int code;
    friend bool operator==(const Broadcast&, const Broadcast&) = default;
};

class FakeHost final : public View3dHost {
public:
    M139Data* model = nullptr;
    std::vector<Broadcast> broadcasts;
    M139Data* GroundModel() override { return model; }
    std::string CaseName() const override { return "SITE1"; }
    void BroadcastToViews(int target, int code) override { broadcasts.push_back({target, code}); }
    int modified = 0;
    void SetModified() override { ++modified; }
    /// The case's path without extension; empty for a case never stored.
    std::string basePath;
    /// The bitmap size dialog's answer (-1 cancels) and the file dialog's (empty cancels).
    int bitmapSize = 0;
    std::string bitmapFile;
    int bitmapSizeAsked = 0;
    std::string CaseBasePath() const override { return basePath; }
    int AskBitmapSize() override {
        ++bitmapSizeAsked;
        return bitmapSize;
    }
    std::string AskBitmapFilePath() override { return bitmapFile; }
};

class FakeWindow final : public View3dWindow {
public:
    int invalidated = 0;
    int timersStarted = 0;
    bool timerRunning = false;
    bool captured = false;
    Cursor cursor = Cursor::Arrow;
    std::string title;
    platform::GlContext* context = nullptr;
    void Invalidate() override { ++invalidated; }
    void SetCursor(Cursor c) override { cursor = c; }
    void Capture(bool on) override { captured = on; }
    void StartTimer(int) override {
        ++timersStarted;
        timerRunning = true;
    }
    void StopTimer() override { timerRunning = false; }
    void SetFrameTitle(const std::string& text) override { title = text; }
    platform::GlContext* Context() override { return context; }
};

/// A model with the program's classes and a 400 x 300 view on it, drawn off screen.
class View3dTest : public ::testing::Test {
protected:
    static constexpr int kWidth = 400;
    static constexpr int kHeight = 300;

    void SetUp() override {
        InitAppDefaults();
        RegisterElementClasses();
        LoadElementDirectives(kElementDirectiveResource);
        ResetProgramModes();
        ResetView3dState();
        model.AttachSolver(&solver);
        host.model = &model;
        context = platform::OsMesaContext::Create(kWidth, kHeight);
        window.context = context.get();
        view.SetClientSize(kWidth, kHeight);
    }
    void TearDown() override {
        ResetProgramModes();
        ResetView3dState();
    }

    /// A horizontal conductor between two plan points in metres at a depth in metres.
    Electrode* Conductor(double x1, double y1, double x2, double y2, double depth) {
        auto element = CreateElement(GRD_GE02::kType, &model);
        element->vParameters =
            GRD_GE02::ParametersBetween(x1 * kFeet, y1 * kFeet, x2 * kFeet, y2 * kFeet, depth * kFeet);
        element->nParameters = static_cast<int>(element->vParameters.size());
        element->ParametersToGeometry();
        return model.AppendElement(std::move(element));
    }

    /// A rod with its top at (x, y) and `depth` below ground, `length` long, in metres.
    Electrode* Rod(double x, double y, double depth, double length) {
        auto element = CreateElement(GRD_GE03::kType, &model);
        element->vParameters = {x * kFeet, y * kFeet, depth * kFeet, length * kFeet, 0.0};
        element->nParameters = static_cast<int>(element->vParameters.size());
        element->ParametersToGeometry();
        return model.AppendElement(std::move(element));
    }

    /// Index of the element in the model's list, -1 for none.
    int IndexOf(const Electrode* element) const {
        for (int i = 0; i < model.GetElementCount(); ++i)
            if (model.Elements()[i] == element)
                return i;
        return -1;
    }

    platform::testing::ScopedService<platform::testing::RecordingUserInteraction> user;
    M139Slvr solver;
    M139Data model;
    FakeHost host;
    FakeWindow window;
    std::unique_ptr<platform::OsMesaContext> context;
    M139OglView view{host, window};
};

}  // namespace view3dtest
