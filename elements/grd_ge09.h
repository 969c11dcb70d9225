#pragma once

#include <array>
#include <cstddef>
#include <memory>
#include <vector>

#include "elements/elementclass.h"
#include "elements/polylineconductor.h"
#include "platform/api/geometrytypes.h"
#include "solver/elementtype.h"

/// The bare foot model (type 9, "BAR_FOT"): a bare buried conductor along a polyline whose
/// vertices each have their own depth. The editor does not offer it; it comes from files, the
/// clipboard and the composite library. PARAMETERS: vertex count n, then n triples x, y, z (feet,
/// z negative below ground).
class GRD_GE09 final : public ElementClass<GRD_GE09, PolylineConductor> {
public:
    static constexpr int kType = ElementType::kBareFoot;
    /// Positions in `vParameters`: the vertex count, then x, y, z of each vertex from kVertices on (feet).
    struct Param {
        enum : std::size_t { kVertexCount, kVertices };
    };

    explicit GRD_GE09(ElementHost* host);

    void ParametersToGeometry() override;
    void GeometryToParameters() override;
    void SetDefaults() override;
    /// The new vertex lies at the editor's default burial depth and becomes current.
    void AppendVertex(double x, double y, double z) override;
    int Properties() override;
    /// Horizontal conductors along level segments, slant conductors along sloping ones.
    int Explode(std::vector<std::unique_ptr<Electrode>>* pieces) override;

protected:
};
