// The editor view's redraw of a 3,500-element model into a 1920 x 1080 picture (plan and
// perspective views; the target is under 50 ms), a click that picks among the elements (under
// 5 ms), and the edits of the whole model that must feel immediate (each under 0.5 s): Select All,
// Copy, Paste and one Undo, Edit Parameters applied to every element with its Undo, and an element
// inserted by a click with its Undo; and the bill of materials of the whole model (under 10 ms).

#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <cstdlib>
#include <memory>

#include "bench/editor/substationmat.h"
#include "common/appdefaults.h"
#include "editor/billofmaterials.h"
#include "editor/m139view.h"
#include "editor/modelonlyhost.h"
#include "elements/elementfactory.h"
#include "elements/elementform.h"
#include "elements/grd_ge02.h"
#include "elements/grd_ge03.h"
#include "forms/cxdialog.h"
#include "forms/cxeditbox.h"
#include "ground/m139data.h"
#include "platform/impl/qtdc.h"
#include "platform/testing/memoryclipboard.h"
#include "platform/testing/recordinguserinteraction.h"
#include "platform/testing/scopedservice.h"
#include "solver/m139slvr.h"

namespace {

constexpr int kWidth = 1920;
constexpr int kHeight = 1080;
constexpr int kElements = 3500;

/// The substation mat in 3,500 short horizontal conductors.
struct Scene {
    Scene() {
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
        static int argc = 1;
        static char name[] = "bench_editor";
        static char* argv[] = {name, nullptr};
        if (QGuiApplication::instance() == nullptr)
            app = std::make_unique<QGuiApplication>(argc, argv);
        InitAppDefaults();
        InitGroundElements();
        model.AttachSolver(&solver);
        bench_models::AppendSubstationMat(model, kElements);
        view.SetClientSize(kWidth, kHeight);
        view.AttachGroundSystem(&model);
    }

    std::unique_ptr<QGuiApplication> app;
    platform::testing::ScopedService<platform::testing::RecordingUserInteraction> user;
    platform::testing::ScopedService<platform::testing::MemoryClipboard> clipboard;
    M139Slvr solver;
    M139Data model;
    ModelOnlyHost host{model, solver, "BENCH"};
    NoEditorWindow window;
    M139View view{host, window};
};

Scene& TheScene() {
    static Scene scene;
    return scene;
}

void Redraw(benchmark::State& state, int viewType) {
    Scene& scene = TheScene();
    scene.view.SetViewType(viewType);
    // One picture for all redraws, as a window keeps its backing store.
    QImage image(kWidth, kHeight, QImage::Format_RGB32);
    for (auto _ : state) {
        QPainter painter(&image);
        platform::QtDc dc(painter);
        scene.view.OnDraw(dc);
        benchmark::DoNotOptimize(image.constBits());
    }
    state.counters["elements"] = scene.model.GetElementCount();
}

void BM_RedrawPlan(benchmark::State& state) {
    Redraw(state, 1);
}
BENCHMARK(BM_RedrawPlan)->Unit(benchmark::kMillisecond);

void BM_RedrawPerspective(benchmark::State& state) {
    Redraw(state, 4);
}
BENCHMARK(BM_RedrawPerspective)->Unit(benchmark::kMillisecond);

void BM_PickOneElement(benchmark::State& state) {
    Scene& scene = TheScene();
    scene.view.SetViewType(1);
    // A point on the last conductor of the list, so that every element is tested.
    Electrode* last = scene.model.GetElementAt(scene.model.GetElementCount() - 1);
    Point3D low{};
    Point3D high{};
    last->GetExtent(low, high);
    platform::IntPoint at{};
    scene.view.Screen().ProjectXYZToPoint(0.5 * (low.x + high.x), 0.5 * (low.y + high.y), 0.0, at);
    for (auto _ : state) {
        scene.view.ClearSelection();
        benchmark::DoNotOptimize(scene.view.PickElement(at.x, at.y));
    }
}
BENCHMARK(BM_PickOneElement)->Unit(benchmark::kMillisecond);

void BM_SelectAll(benchmark::State& state) {
    Scene& scene = TheScene();
    scene.view.SetViewType(1);
    for (auto _ : state)
        scene.view.OnEditSelectAll();
    state.counters["selected"] = static_cast<double>(scene.model.vSelection.size());
}
BENCHMARK(BM_SelectAll)->Unit(benchmark::kMillisecond);

void BM_CopyAll(benchmark::State& state) {
    Scene& scene = TheScene();
    scene.view.OnEditSelectAll();
    for (auto _ : state)
        scene.view.OnEditCopy();
}
BENCHMARK(BM_CopyAll)->Unit(benchmark::kMillisecond);

/// Pastes a copy of the whole model; the timed part is the paste or the Undo that takes it back.
void PasteAndUndo(benchmark::State& state, bool timePaste) {
    Scene& scene = TheScene();
    scene.view.OnEditSelectAll();
    scene.view.OnEditCopy();
    for (auto _ : state) {
        if (!timePaste)
            state.PauseTiming();
        scene.view.OnEditPaste();
        if (timePaste)
            state.PauseTiming();
        else
            state.ResumeTiming();
        scene.view.OnEditUndo();
        if (timePaste)
            state.ResumeTiming();
    }
    state.counters["elements"] = scene.model.GetElementCount();
}

void BM_PasteAll(benchmark::State& state) {
    PasteAndUndo(state, true);
}
BENCHMARK(BM_PasteAll)->Unit(benchmark::kMillisecond);

void BM_UndoPaste(benchmark::State& state) {
    PasteAndUndo(state, false);
}
BENCHMARK(BM_UndoPaste)->Unit(benchmark::kMillisecond);
void BM_EditParametersOfAllAndUndo(benchmark::State& state) {
    Scene& scene = TheScene();
    std::unique_ptr<CxDialog> form = elementform::Load("GRD_COMMON.DFE", &scene.view, {});
    if (!form) {
        state.SkipWithError("GRD_COMMON.DFE is not installed");
        return;
    }
    form->EditBox(3)->SetText("-2.5");
    for (auto _ : state) {
        // Undo leaves nothing selected: the whole model is selected again for each Apply.
        state.PauseTiming();
        for (Electrode* element : scene.model.Elements())
            element->SetSelected(1);
        scene.view.RebuildSelection();
        state.ResumeTiming();
        if (!scene.view.ApplyCommonParameters(*form)) {
            state.SkipWithError("Apply changed nothing");
            break;
        }
        scene.model.Undo();
    }
    scene.view.ClearSelection();
    state.counters["elements"] = scene.model.GetElementCount();
}
BENCHMARK(BM_EditParametersOfAllAndUndo)->Unit(benchmark::kMillisecond);

void BM_InsertByClickAndUndo(benchmark::State& state) {
    Scene& scene = TheScene();
    scene.view.SetViewType(1);
    for (auto _ : state) {
        scene.view.BeginInsertElement(GRD_GE03::kType);
        scene.view.OnLButtonDown(kWidth / 2, kHeight / 2, MouseKeys::kLeftButton);
        scene.view.OnLButtonUp(kWidth / 2, kHeight / 2, 0);
        scene.model.Undo();
    }
    state.counters["elements"] = scene.model.GetElementCount();
}
BENCHMARK(BM_InsertByClickAndUndo)->Unit(benchmark::kMillisecond);

void BM_BillOfMaterialsAll(benchmark::State& state) {
    Scene& scene = TheScene();
    BillOfMaterials bill;
    for (auto _ : state)
        benchmark::DoNotOptimize(BuildBillOfMaterials(scene.model, kBomAllElements, bill));
    state.counters["rows"] = static_cast<double>(bill.vRows.size());
}
BENCHMARK(BM_BillOfMaterialsAll)->Unit(benchmark::kMillisecond);

}  // namespace
