#pragma once

// The editor benchmark's 3,500-element model attached to a 3-D view drawing off screen at
// 1280 x 720 on OSMesa, shared by the 3-D view's benchmarks.

#include <memory>

#include "bench/editor/substationmat.h"
#include "common/appdefaults.h"
#include "elements/elementfactory.h"
#include "ground/m139data.h"
#include "platform/impl/osmesacontext.h"
#include "platform/testing/recordinguserinteraction.h"
#include "platform/testing/scopedservice.h"
#include "solver/m139slvr.h"
#include "view3d/m139oglview.h"
#include "view3d/offscreenhost.h"

namespace bench_view3d {

inline constexpr int kWidth = 1280;
inline constexpr int kHeight = 720;
inline constexpr int kElements = 3500;

struct SubstationScene {
    explicit SubstationScene(int elements = kElements) {
        InitAppDefaults();
        InitGroundElements();
        model.AttachSolver(&solver);
        bench_models::AppendSubstationMat(model, elements);
        context->MakeCurrent();
        view.SetDefaultSettings();
        view.SetClientSize(kWidth, kHeight);
        view.AttachGroundSystem(&model);
    }

    platform::testing::ScopedService<platform::testing::RecordingUserInteraction> user;
    // Copies and prints draw in off-screen contexts of their own.
    platform::testing::ScopedService<platform::OsMesaContextFactory> contexts;
    M139Slvr solver;
    M139Data model;
    std::unique_ptr<platform::OsMesaContext> context = platform::OsMesaContext::Create(kWidth, kHeight);
    ModelOnlyView3dHost host{model, "BENCH"};
    OffscreenView3dWindow window{context.get()};
    M139OglView view{host, window};
};

}  // namespace bench_view3d
