// The work of the polyline elements while they are edited and analysed: an overhead line of 200
// sagged spans with insulators follows a dragged support (the curve is computed again on every
// mouse move, the target is well under a millisecond), and a polygonal chemical rod of 500
// vertices is cut into its rod and fill segments.

#include <benchmark/benchmark.h>

#include "common/appdefaults.h"
#include "elements/editorviewstate.h"
#include "elements/elementeditstate.h"
#include "elements/elementfactory.h"
#include "elements/grd_ge25.h"
#include "elements/grd_ge39.h"
#include "ground/m139data.h"
#include "platform/testing/recordinguserinteraction.h"
#include "platform/testing/scopedservice.h"
#include "solver/m139slvr.h"
#include "solver/segmenttable.h"

namespace {

constexpr int kSpans = 200;
constexpr int kRodVertices = 500;

struct Model {
    Model() {
        InitAppDefaults();
        InitGroundElements();
        model.AttachSolver(&solver);
    }
    platform::testing::ScopedService<platform::testing::RecordingUserInteraction> user;
    M139Slvr solver;
    M139Data model;
};

void BM_OverheadLineFollowsADraggedSupport(benchmark::State& state) {
    Model scene;
    GRD_GE25 line(&scene.model);
    std::vector<double> p = {kSpans + 1.0};
    for (int i = 0; i <= kSpans; ++i)
        p.insert(p.end(), {i * 300.0, (i % 2) * 40.0, 60.0});
    p.insert(p.end(), {3.0, 6.0});
    line.vParameters = p;
    line.ParametersToGeometry();
    ElementEditState edit;
    EditorViewState view;
    edit.iDragMode = kSpans / 2;
    line.BeginDrag(edit, 0, 0, 0);
    double x = 0.0;
    for (auto _ : state) {
        x += 0.01;
        line.DragTo(edit, view, x, 0, 0, 0);
        benchmark::DoNotOptimize(line.vCurve.data());
    }
    state.counters["curve points"] = static_cast<double>(line.vCurve.size());
}
BENCHMARK(BM_OverheadLineFollowsADraggedSupport)->Unit(benchmark::kMicrosecond);

void BM_ChemicalRodSegmentation(benchmark::State& state) {
    Model scene;
    GRD_GE39 rod(&scene.model);
    std::vector<double> p = {2.0, kRodVertices};
    for (int i = 0; i < kRodVertices; ++i)
        p.insert(p.end(), {i * 10.0, (i % 7) * 3.0, -5.0 - (i % 3)});
    rod.vParameters = p;
    rod.ParametersToGeometry();
    for (auto _ : state) {
        SegmentTable segments;
        rod.Segment(segments, 0, 0);
        benchmark::DoNotOptimize(segments.Count());
    }
}
BENCHMARK(BM_ChemicalRodSegmentation)->Unit(benchmark::kMicrosecond);

}  // namespace
