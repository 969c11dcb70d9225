/*
 * Keeps an overhead shield wire as vertices in metres, mirrors them in a parameter list in feet,
 * draws the wire and passes it on as material, aerial segments or other elements. The vertices and
 * the parameters describe the same wire, and the two conversion methods carry changes across.
 * GetMaterials and SubstituteOverheadConductor read the parameters, so they refresh them from the
 * vertices first.
 */
#include "elements/grd_ge22.h"

#include <cmath>
#include <optional>

#include "common/appdefaults.h"
#include "common/cformat.h"
#include "common/lengthunits.h"
#include "elements/elementfactory.h"
#include "elements/materialitem.h"
#include "geometry/segmentgeometry.h"
#include "render/gldrawcontext.h"
#include "render/glrenderer.h"

namespace {

constexpr int kVertexSlices = 6;
/// Vertices closer than one conductor diameter are too close.
constexpr double kSpacingDiameters = 1.0;
constexpr double kDefaultHeight = 30.0;  // feet
/// Pixels the labelled screen rectangle reaches beyond the vertices.
constexpr int kLabelMargin = 6;

}  // namespace

GRD_GE22::GRD_GE22(ElementHost* host) : ElementClass(host, kLabelMargin) {
    iDraggedVertex = -1;
    SetDefaults();
}

void GRD_GE22::ParametersToGeometry() {
    SetVertices(ParameterVertices());
    // Ends up as the z of the highest vertex: vertices at 9 and 12 metres give 12. The low start
    // value remains only when there are no vertices.
    dNewVertexZ = -1000.0;
    for (const Point3D& vertex : vVertices)
        dNewVertexZ = std::max(dNewVertexZ, vertex.z);
}

void GRD_GE22::GeometryToParameters() {
    // The conversion runs on a copy because vVertices must stay in metres.
    std::vector<Point3D> feet = vVertices;
    for (Point3D& vertex : feet)
        vertex *= kFeetPerMetre;
    SetParameters(VertexParameters(feet));
}

void GRD_GE22::SetDefaults() {
    ApplyDirectiveDefaults(kType, 3, 2, true);
    iLsaType = 1;
    SetParameters({1, 0, 0, kDefaultHeight});
    ParametersToGeometry();
}

void GRD_GE22::Draw2D(platform::Dc& dc, const ViewTransform& view) {
    DrawConductor2D(dc, view, vVertices, false);
}

void GRD_GE22::Draw3D(GlDrawContext& context) {
    if (!context.pRenderer || vVertices.empty())
        return;
    const double r = std::max(dRadius, context.dMinRadius);
    for (std::size_t i = 1; i < vVertices.size(); ++i) {
        context.pRenderer->DrawCylinder(vVertices[i - 1], vVertices[i], r);
        // Each span draws the sphere at its start, and the last vertex gets its own after the
        // loop. Three vertices give two cylinders and three spheres, with no joint drawn twice.
        context.pRenderer->DrawSphere(vVertices[i - 1], r, kVertexSlices);
    }
    context.pRenderer->DrawSphere(vVertices.back(), r, kVertexSlices);
    DrawStrikingSphere(context, vVertices.front(), vVertices.back());
}

int GRD_GE22::GetMaterials(std::vector<MaterialItem>& items) {
    GeometryToParameters();
    items.assign(1, AerialLengthItem(PolylineLength(ParameterTriples(), 0)));
    return 1;
}

std::unique_ptr<Electrode> GRD_GE22::SubstituteOverheadConductor() {
    GeometryToParameters();
    const std::vector<Point3D> feet = ParameterTriples();
    if (feet.size() < 2)
        return nullptr;
    std::vector<double> values = VertexParameters(feet);
    // The overhead conductor's list carries two more values after its vertices; GRD_GE23::Explode
    // ends its lists with the same two zeros.
    values.insert(values.end(), {0, 0});
    return Substitute(ElementType::kOverheadConductor, std::move(values));
}

int GRD_GE22::Explode(std::vector<std::unique_ptr<Electrode>>* pieces) {
    return ExplodeSpans(
        pieces,
        [](const Point3D& a, const Point3D& b) -> std::optional<SpanPiece> {
            return SpanPiece{kType, VertexParameters({a, b})};
        },
        [this](Electrode& piece) {
            // These two are not in the parameter list that builds the piece, so they have to be
            // copied separately.
            piece.iLsaType = iLsaType;
            piece.dStrikingFactor = dStrikingFactor;
        });
}

int GRD_GE22::Check(int& remove) {
    return CheckVertexSpacing(remove, kSpacingDiameters);
}

int GRD_GE22::Segment(SegmentTable& segments, int group, int elementIndex) {
    // Uses the same spacing limit as Check, so the report and the segments agree on which vertices
    // are too close.
    return AddAerialSegments(segments, group, elementIndex, kSpacingDiameters);
}
