#pragma once
// The large model of the drawing benchmarks: a substation-sized mat, a 1,750-conductor grid of
// 3 m meshes over about 2.6 km of lines each way, in short horizontal conductors.

#include <memory>

#include "elements/elementfactory.h"
#include "elements/grd_ge02.h"
#include "ground/m139data.h"

namespace bench_models {

/// Appends conductors until the model holds `elements`.
inline void AppendSubstationMat(M139Data& model, int elements) {
    constexpr double kMesh = 10.0;  // feet
    constexpr int kLines = 50;
    for (int i = 0; model.GetElementCount() < elements; ++i) {
        const int line = i / 35 % kLines;
        const int piece = i % 35;
        const bool across = i / (35 * kLines) % 2 == 0;
        const double a = line * kMesh * 7.0;
        const double b0 = piece * kMesh;
        auto element = CreateElement(GRD_GE02::kType, &model);
        element->vParameters = across ? GRD_GE02::ParametersBetween(b0, a, b0 + kMesh, a, 1.5)
                                      : GRD_GE02::ParametersBetween(a, b0, a, b0 + kMesh, 1.5);
        element->nParameters = static_cast<int>(element->vParameters.size());
        element->ParametersToGeometry();
        model.AppendElement(std::move(element));
    }
}

}  // namespace bench_models
