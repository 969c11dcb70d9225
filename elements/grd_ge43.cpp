/*
 * Describes a row of steel posts along a path with a conductor joining them, and prepares it for
 * drawing, checks and the solver. The parameters in feet and inches are the record that Check,
 * Segment and UpdateEquivalentDiameter load first, so a change made to the geometry alone has to
 * go through GeometryToParameters before them. A long row can be analysed with an equivalent
 * diameter, which UpdateEquivalentDiameter takes from stored results or has the document search
 * for. Vertices too close together are dropped from a copy for the analysis, not from the path
 * itself.
 */
#include "elements/grd_ge43.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "common/appdefaults.h"
#include "common/cformat.h"
#include "common/lengthunits.h"
#include "common/wholenumbers.h"
#include "elements/elementhost.h"
#include "elements/materialitem.h"
#include "platform/api/dc.h"
#include "render/gldrawcontext.h"
#include "render/glsolids.h"
#include "render/markers.h"
#include "render/pixelrounding.h"
#include "render/viewtransform.h"
#include "solver/m139slvr.h"

namespace {

constexpr double kFallbackRadius = 0.01;  // metres, a conductor missing from the library
/// Vertices closer than this many conductor diameters are merged for the analysis.
constexpr double kMergeDiameters = 3.0;

}  // namespace

// Vertices are stored as pairs of x and y; their common height comes from the equivalent depth.
GRD_GE43::GRD_GE43(ElementHost* host)
    : ElementClass(host, Options{false,
                                 kPickTolerancePixels,
                                 0,
                                 {Param::kVertexCount, Param::kVertices, 2, Param::kEquivalentDepth, true}}) {
    SetDefaults();
}

void GRD_GE43::ParametersToGeometry() {
    const auto& p = vParameters;
    dPostDiameter = p[Param::kDiameter] * kMetresPerInch;
    dBurialDepth = p[Param::kDepth] * kMetresPerFoot;
    dPostSpacing = p[Param::kSpacing] * kMetresPerFoot;
    dPostLength = p[Param::kLength] * kMetresPerFoot;
    dEquivDepth = p[Param::kEquivalentDepth] * kMetresPerFoot;
    // The parameter is a natural logarithm, so zero and negative values are valid too: the default
    // 0 stands for a diameter of 1 m.
    dEquivDiameter = std::exp(p[Param::kLogEquivalentDiameter]);
    SetVertices(ParameterVertices());
    // UpdateEquivalentDiameter relies on this length, so it is renewed whenever the vertices are
    // loaded.
    dPathLength = postpath::PlanLength(vVertices);
}

void GRD_GE43::GeometryToParameters() {
    // The order has to be that of Param, with the pairs last. The vertices' z is not written,
    // since the equivalent depth holds it for all of them; the logarithm needs a diameter above
    // zero.
    std::vector<double> values = {static_cast<double>(vVertices.size()),
                                  dPostDiameter / kMetresPerInch,
                                  dBurialDepth * kFeetPerMetre,
                                  dPostSpacing * kFeetPerMetre,
                                  dPostLength * kFeetPerMetre,
                                  dEquivDepth * kFeetPerMetre,
                                  std::log(dEquivDiameter)};
    for (const Point3D& v : vVertices)
        values.insert(values.end(), {v.x * kFeetPerMetre, v.y * kFeetPerMetre});
    SetParameters(std::move(values));
}

void GRD_GE43::SetDefaults() {
    ApplyDirectiveDefaults(kType, 3, 2, true);
    // One vertex at the origin, 3 inch posts at the default depth, 20 feet apart and 8 feet long,
    // the equivalent conductor 2 feet down with logarithm 0.
    SetParameters({1, 3, g_DefaultBurialDepth, 20, 8, 2, 0, 0, 0});
    ParametersToGeometry();
}

void GRD_GE43::UpdateConductorRadius() {
    const double radius = ConductorRadiusFromLibrary();
    dConductorRadius = radius > 0.0 ? radius : kFallbackRadius;
    dRadius = dConductorRadius;
}

void GRD_GE43::Draw2D(platform::Dc& dc, const ViewTransform& view) {
    DrawWithVertexMarkers(dc, view, [&](const std::vector<double>& sx, const std::vector<double>& sy) {
        DrawPieces(dc, view, sx, sy);
        // The post plates, while a quarter spacing is wider than 2 pixels.
        const double half = dPostSpacing * 0.25 * view.dScale;
        if (half <= 2.0)
            return;
        for (const postpath::Post& post : Posts()) {
            double x = 0.0;
            double y = 0.0;
            // Posts are placed at the height of the path and not at their own depth, so the plates
            // sit on the drawn line.
            view.Project(Point3D(post.x, post.y, -dEquivDepth), x, y);
            DrawSquareMarker(dc, view, x, y, render::Trunc(half));
        }
    });
}

void GRD_GE43::Draw3D(GlDrawContext& context) {
    if (!context.pRenderer || vVertices.size() < 2)
        return;
    const double rc = std::max(dConductorRadius, context.dMinRadius);
    for (std::size_t k = 1; k < vVertices.size(); ++k)
        DrawHexPrism(vVertices[k - 1], vVertices[k], rc);
    DrawPostPrisms(std::max(dPostDiameter / 2.0, context.dMinRadius));
}

int GRD_GE43::GetMaterials(std::vector<MaterialItem>& items) {
    GeometryToParameters();
    // The row holds the conductor's plan length in feet; the posts add no row of their own.
    items.assign(1, ConductorLengthItem(postpath::PlanLength(vVertices) * kFeetPerMetre));
    return 1;
}

// Moves the whole path to one level, z being negative below ground. The parameters keep the former
// depth until GeometryToParameters runs.
void GRD_GE43::SetDepth(double depth) {
    dEquivDepth = depth;
    for (Point3D& v : vVertices)
        v.z = -depth;
}

double GRD_GE43::GetDepth() const {
    return vVertices.empty() ? dEquivDepth : -vVertices.front().z;
}

// The length meant here is the posts' burial depth, not dPostLength. Field and parameter are set
// together so that a later ParametersToGeometry does not bring back the former value.
void GRD_GE43::SetLength(double length) {
    dBurialDepth = length;
    if (vParameters.size() > Param::kDepth)
        vParameters[Param::kDepth] = length * kFeetPerMetre;
}

double GRD_GE43::GetLength() {
    return vParameters.size() > Param::kDepth ? vParameters[Param::kDepth] * kMetresPerFoot : dBurialDepth;
}

// Takes a diameter in metres, despite the name, and it has to be above zero for the logarithm.
void GRD_GE43::SetEquivalentRadius(double diameter) {
    dEquivDiameter = diameter;
    if (vParameters.size() > Param::kLogEquivalentDiameter)
        vParameters[Param::kLogEquivalentDiameter] = std::log(diameter);
}

int GRD_GE43::UpdateEquivalentDiameter() {
    ParametersToGeometry();
    if (!HasManyPosts())
        return 1;
    // A longer row is represented by a piece of kModelledSpacings spacings, so long rows with
    // equal posts share one stored result.
    const double length = std::min(dPathLength, kModelledSpacings * dPostSpacing);
    M139Slvr* solver = SegmentingSolver();
    double found = 0.0;
    if (solver && solver->LookupEquivalentRadius(&found, dPostDiameter, dPostSpacing, dBurialDepth, length)) {
        SetEquivalentRadius(found);
        return 1;
    }
    if (!pDocument)
        return 0;
    // The search runs on a straight path of the modelled length, the posts alone as the target.
    const std::vector<Point3D> saved = vVertices;
    const double z = -dEquivDepth;
    vVertices = {Point3D(0.0, 0.0, z), Point3D(length, 0.0, z)};
    // The trial path goes into the parameters as well, because Segment reloads the geometry from
    // them and would otherwise use the real path.
    GeometryToParameters();
    // With this at 0, Segment leaves out the spans unless it works in equivalent mode.
    bConnectPosts = 0;
    double diameter = dEquivDiameter;
    const int result = pDocument->ComputeEquivalentRadius(*this, diameter);
    bConnectPosts = 1;
    vVertices = saved;
    if (result)
        dEquivDiameter = diameter;
    // The real path and the diameter go back into the parameters first; the reload after it then
    // renews dPathLength, which would otherwise be that of the trial path.
    GeometryToParameters();
    ParametersToGeometry();
    // Stored under the same four values the lookup above uses, and only after a successful search.
    if (result && solver)
        solver->StoreEquivalentRadius(dEquivDiameter, dPostDiameter, dPostSpacing, dBurialDepth, length);
    return result;
}

std::vector<Point3D> GRD_GE43::AnalysisVertices(double inches) const {
    std::vector<Point3D> vertices = vVertices;
    const double closest = inches * kMergeDiameters * kMetresPerInch;
    // Running from the back, an erase does not shift the vertices still to be compared, and the
    // first vertex is kept. Distances are taken in plan: a conductor of 0.5 inch merges vertices
    // closer than 0.5 * 3 * 0.0254 = 0.0381 m.
    for (std::size_t k = vertices.size(); k-- > 1;)
        if (std::hypot(vertices[k].x - vertices[k - 1].x, vertices[k].y - vertices[k - 1].y) < closest)
            vertices.erase(vertices.begin() + static_cast<std::ptrdiff_t>(k));
    return vertices;
}

int GRD_GE43::Check(int& remove) {
    remove = 0;
    double inches = 0.0;
    if (!CheckConductorDiameter(inches))
        return 0;
    const auto& p = vParameters;
    // Written as a negation so that a spacing that is not a number is refused along with zero and
    // negative ones.
    if (!(p[Param::kSpacing] > 0.0)) {
        ReportCheckFault(common::CFormat("\r\nInvalid steel post spacing: %.3f\r\n", p[Param::kSpacing]) +
                         LocationLine());
        return 0;
    }
    ParametersToGeometry();
    if (AnalysisVertices(inches).size() < 2)
        remove = 1;
    return 1;
}

std::string GRD_GE43::PostSize() const {
    // Whole millimetres: a post of 3 inches, 0.0762 m, gives "76mm".
    return common::CFormat("%.0fmm", dPostDiameter * 1000.0);
}

int GRD_GE43::Segment(SegmentTable&, int group, int elementIndex) {
    ParametersToGeometry();
    const auto conductor = ConductorForSegments();
    if (!conductor)
        return 0;
    SegmentPlan plan;
    // A short row keeps its single posts even when the equivalent mode is on.
    plan.equivalent = EquivalentModeOn() && HasManyPosts();
    plan.spanHeight = -dEquivDepth;
    plan.spanDiameter = conductor->diameter;
    plan.spanResistance = conductor->resistance;
    // The equivalent mode needs the spans in any case; otherwise they depend on bConnectPosts,
    // which the search clears.
    plan.withSpans = plan.equivalent || bConnectPosts;
    plan.postResistance = kPostResistance;
    plan.permeability = conductor->permeability;
    plan.postType = "STEEP_PIPE";
    plan.postSize = PostSize();
    return AddPostArraySegments(AnalysisVertices(conductor->diameter / kMetresPerInch), plan, group,
                                elementIndex);
}

std::unique_ptr<Electrode> GRD_GE43::SubstituteFencePosts() {
    GeometryToParameters();
    const auto& p = vParameters;
    const std::size_t n = HeldVertexCount();
    if (n < 2)
        return nullptr;
    // The target's parameters start with depth, post length and spacing, then the count and the x,
    // y pairs. All are in feet on both sides, so no conversion is needed.
    std::vector<double> values = {p[Param::kDepth], p[Param::kLength], p[Param::kSpacing],
                                  static_cast<double>(n)};
    for (std::size_t i = 0; i < n; ++i)
        values.insert(values.end(), {p[Param::kVertices + 2 * i], p[Param::kVertices + 2 * i + 1]});
    auto fence = Substitute(ElementType::kFencePosts, std::move(values));
    if (fence) {
        fence->sCondName = "ALU_PIPE";
        fence->sCondSize = "2INCH";
        // The radius is looked up again because the conductor's name and size have just changed.
        fence->UpdateConductorRadius();
    }
    return fence;
}
