// The bill of materials of a mat with rods and connectors at its crossings: every rod top and
// every connector looks for the conductors within 0.5 m over the whole element list, so the rows
// cost the element count squared. 400 rods and 400 connectors on a 1,600-conductor grid.

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "common/appdefaults.h"
#include "elements/elementfactory.h"
#include "elements/grd_con.h"
#include "elements/grd_ge02.h"
#include "elements/grd_ge03.h"
#include "elements/materialitem.h"
#include "ground/m139data.h"
#include "platform/testing/recordinguserinteraction.h"
#include "platform/testing/scopedservice.h"
#include "solver/m139slvr.h"

namespace {

constexpr int kCrossings = 20;  // a 20 x 20 grid of crossings
constexpr double kMesh = 3.0;   // metres

struct Model {
    Model() {
        InitAppDefaults();
        InitGroundElements();
        model.AttachSolver(&solver);
        const double z = -0.5;
        for (int i = 0; i < kCrossings; ++i) {
            for (int j = 0; j < kCrossings; ++j) {
                for (const bool alongX : {true, false}) {
                    auto c = std::make_unique<GRD_GE02>(&model);
                    c->ptEnd1 = {i * kMesh, j * kMesh, z};
                    c->ptEnd2 = alongX ? Point3D(i * kMesh + kMesh, j * kMesh, z)
                                       : Point3D(i * kMesh, j * kMesh + kMesh, z);
                    c->GeometryToParameters();
                    model.AppendElement(std::move(c));
                }
                if ((i + j) % 2 == 0) {
                    auto rod = std::make_unique<GRD_GE03>(&model);
                    rod->ptTop = {i * kMesh, j * kMesh, z};
                    rod->ptBottom = {i * kMesh, j * kMesh, z - 3};
                    model.AppendElement(std::move(rod));
                } else {
                    auto connector = std::make_unique<GRD_Con>(&model);
                    connector->ptPosition = {i * kMesh, j * kMesh, z};
                    model.AppendElement(std::move(connector));
                }
            }
        }
    }
    platform::testing::ScopedService<platform::testing::RecordingUserInteraction> user;
    M139Slvr solver;
    M139Data model;
};

void BM_BillOfMaterialsRows(benchmark::State& state) {
    static Model m;
    std::vector<MaterialItem> items;
    for (auto _ : state) {
        std::size_t rows = 0;
        for (int i = 0; i < m.model.GetElementCount(); ++i) {
            m.model.GetElementAt(i)->GetMaterials(items);
            rows += items.size();
        }
        benchmark::DoNotOptimize(rows);
    }
    state.counters["elements"] = m.model.GetElementCount();
}
BENCHMARK(BM_BillOfMaterialsRows)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
