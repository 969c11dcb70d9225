/*
 * Turns a fence's parameter list in feet into metric geometry and back, and draws, counts, checks
 * and segments its posts from the two. vParameters and the metric members hold the same fence
 * twice, so methods that need both in step convert first. Check and Segment share
 * AnalysisVertices, which thins the path on a copy, so the stored path keeps its close vertices.
 * Segment then hands the thinned path and a plan of spans and posts to AddPostArraySegments.
 */
#include "elements/grd_ge04.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "common/ansitext.h"
#include "common/appdefaults.h"
#include "common/appglobals.h"
#include "common/cformat.h"
#include "common/keywordrecords.h"
#include "common/lengthunits.h"
#include "common/messagebox.h"
#include "common/textfile.h"
#include "common/wholenumbers.h"
#include "elements/materialitem.h"
#include "platform/api/dc.h"
#include "render/gldrawcontext.h"
#include "render/glsolids.h"
#include "render/markers.h"
#include "render/viewtransform.h"
#include "solver/ccondseg.h"
#include "solver/m139slvr.h"
#include "solver/solvermodel.h"

namespace {

constexpr double kFabricDiameter = 0.01;    // metres
constexpr double kFabricResistance = 0.01;  // ohm per metre
constexpr double kFallbackRadius = 0.01;    // metres, a conductor missing from the library
/// Post length in feet of the older record, which stores none.
constexpr double kOldRecordPostLength = 8.0;
/// Tokens of the older record: code, group, conductor type and size, seven numbers.
constexpr int kOldRecordTokens = 11;
/// Vertices closer than this many post diameters are merged for the analysis.
constexpr double kMergeDiameters = 3.0;
/// Radius of a post circle in the plan view, in symbol-scaled pixels.
constexpr double kPostCirclePixels = 3.0;
/// A fence is drawn with a ring round every post: a click reaches its posts and spans from half as
/// far again as the pick tolerance.
constexpr int kFencePickPixels = 3 * kPickTolerancePixels / 2;

}  // namespace

// The default parameters carry no logarithm, so decoding them leaves dEquivDiameter alone; it is
// set to 1.0 here, whose logarithm is 0.
GRD_GE04::GRD_GE04(ElementHost* host)
    : ElementClass(
          host,
          Options{
              false, kFencePickPixels, 0, {Param::kVertexCount, Param::kVertices, 2, Param::kDepth, true}}) {
    SetDefaults();
    dEquivDiameter = 1.0;
}

void GRD_GE04::ParametersToGeometry() {
    const auto& p = vParameters;
    // The depth is decoded before the vertices are set, because VertexHeight() answers from
    // dBurialDepth.
    dBurialDepth = p[Param::kDepth] * kMetresPerFoot;
    dPostLength = p[Param::kLength] * kMetresPerFoot;
    dPostSpacing = p[Param::kSpacing] * kMetresPerFoot;
    SetVertices(ParameterVertices());
    // The logarithm follows the last coordinate pair. With two vertices it is at index 4 + 2 * 2 =
    // 8, so a list of eight values has none and the equivalent diameter keeps its value, as it
    // does for a logarithm that is not finite.
    const std::size_t last = Param::kVertices + 2 * HeldVertexCount();
    if (last < p.size() && std::isfinite(p[last]))
        dEquivDiameter = std::exp(p[last]);
    dPathLength = postpath::PlanLength(vVertices);
}

// Rebuilds the whole list in the order of Param, so its size follows the path: three vertices give
// 4 + 6 + 1 = 11 values. The logarithm must stay last, where ParametersToGeometry looks for it.
void GRD_GE04::GeometryToParameters() {
    std::vector<double> values = {dBurialDepth * kFeetPerMetre, dPostLength * kFeetPerMetre,
                                  dPostSpacing * kFeetPerMetre, static_cast<double>(vVertices.size())};
    for (const Point3D& v : vVertices)
        values.insert(values.end(), {v.x * kFeetPerMetre, v.y * kFeetPerMetre});
    values.push_back(std::log(dEquivDiameter));
    SetParameters(std::move(values));
}

void GRD_GE04::SetDefaults() {
    ApplyDirectiveDefaults(kType, 3, 2, false);
    iLsaType = 1;
    sCondName = "ALU_PIPE";
    sCondSize = "2INCH";
    // The default posts stand 8 ft above ground (10.5 less 2.5). The path holds a single vertex at
    // the origin, too few for a span.
    SetParameters({2.5, 10.5, 10, 1, 0, 0});
    ParametersToGeometry();
}

void GRD_GE04::UpdateConductorRadius() {
    const double radius = ConductorRadiusFromLibrary();
    dRadius = radius > 0.0 ? radius : kFallbackRadius;
}

void GRD_GE04::Draw2D(platform::Dc& dc, const ViewTransform& view) {
    DrawWithVertexMarkers(dc, view, [&](const std::vector<double>& sx, const std::vector<double>& sy) {
        DrawPieces(dc, view, sx, sy);
        const double r = std::max(1.0, kPostCirclePixels * g_SymbolScale);
        for (const postpath::Post& post : Posts()) {
            double x = 0.0;
            double y = 0.0;
            view.Project(Point3D(post.x, post.y, -dBurialDepth), x, y);
            DrawCircleMarker(dc, view, x, y, r);
        }
    });
}

void GRD_GE04::Draw3D(GlDrawContext& context) {
    if (!context.pRenderer || vVertices.size() < 2)
        return;
    DrawPostPrisms(std::max(dRadius, context.dMinRadius));
}

int GRD_GE04::GetMaterials(std::vector<MaterialItem>& items) {
    // The round trip brings the parameters and the geometry into step, since the post count comes
    // from Posts() and the length from the parameters. Five posts of 10.5 ft make 52.5 ft of
    // conductor.
    GeometryToParameters();
    ParametersToGeometry();
    const double posts = static_cast<double>(Posts().size());
    items.assign(1, ConductorLengthItem(posts * vParameters[Param::kLength]));
    return 1;
}

int GRD_GE04::ReadOldData(common::TextFile& file) {
    const auto tokens = ReadOldRecordHead(file, kOldRecordTokens);
    if (!tokens)
        return 0;
    double v[7];
    for (int i = 0; i < 7; ++i)
        v[i] = common::LeadingDouble((*tokens)[static_cast<std::size_t>(4 + i)]);
    const double x1 = v[0], y1 = v[1], spacing = v[4], posts = v[5], depth = v[6];
    double dx = v[2] - x1;
    double dy = v[3] - y1;
    // The direction point gives only a bearing, not the fence's end. When it coincides with the
    // start, the fence runs along positive x.
    const double d = std::hypot(dx, dy);
    dx = d > 0.0 ? dx / d : 1.0;
    dy = d > 0.0 ? dy / d : 0.0;
    // Five posts 10 ft apart span four gaps, so the second vertex lies 40 ft from the first. A
    // count of one or less gives a run of zero and two equal vertices.
    const double run = std::max(posts - 1.0, 0.0) * spacing;
    SetParameters({depth, kOldRecordPostLength, spacing, 2, x1, y1, x1 + run * dx, y1 + run * dy});
    ParametersToGeometry();
    // The warning does not reject the record: the fence is kept and 1 is returned.
    if (!(spacing > 0.0))
        KyrMessageBox(common::CFormat("WARNING: Fence post spacing %.3f' of %s is not positive.", spacing,
                                      sName.c_str()));
    return 1;
}

void GRD_GE04::SetDepth(double depth) {
    // The length must change before dBurialDepth is overwritten. Going from 0.75 m to 1.0 m turns
    // a 3.0 m post into one of 3.25 m, and its top stays 2.25 m above ground.
    dPostLength += depth - dBurialDepth;
    dBurialDepth = depth;
    for (Point3D& v : vVertices)
        v.z = -depth;
}

double GRD_GE04::GetDepth() const {
    return dBurialDepth;
}

void GRD_GE04::SetLength(double length) {
    dPostLength = length;
}

double GRD_GE04::GetLength() {
    return dPostLength;
}

std::vector<Point3D> GRD_GE04::AnalysisVertices(double inches) const {
    std::vector<Point3D> vertices = vVertices;
    // Converts to metres: 2 inch posts merge vertices closer than 2 * 3 * 0.0254 = 0.1524 m.
    const double closest = inches * kMergeDiameters * 0.0254;
    for (std::size_t k = 1; k < vertices.size();) {
        const double d = std::hypot(vertices[k].x - vertices[k - 1].x, vertices[k].y - vertices[k - 1].y);
        if (d < closest) {
            // Erasing the earlier vertex gives the later one a new predecessor, so the scan
            // restarts at the first pair. Vertices at 0, 0.1 and 1 m with 2 inch posts leave 0.1
            // and 1. Each restart follows an erasure, so the loop ends.
            vertices.erase(vertices.begin() + static_cast<std::ptrdiff_t>(k - 1));
            k = 1;
        } else {
            ++k;
        }
    }
    return vertices;
}

int GRD_GE04::Check(int& remove) {
    remove = 0;
    double inches = 0.0;
    if (!CheckConductorDiameter(inches))
        return 0;
    auto& p = vParameters;
    // A post is at least as long as its buried part: the bill of materials and the post tops of
    // the drawings then count what the analysis models.
    if (p[Param::kDepth] > p[Param::kLength]) {
        // A 12 ft depth with a 10.5 ft post makes the post 12 ft long. This change stays even when
        // a later test reports a fault.
        p[Param::kLength] = p[Param::kDepth];
        ParametersToGeometry();
    }
    const std::string where = LocationLine();
    if (p[Param::kDepth] < kShallowestFeet) {
        ReportCheckFault(common::CFormat("\r\nInvalid fence post burial depth: %.3f\r\n", p[Param::kDepth]) +
                         where);
        return 0;
    }
    if (!(p[Param::kSpacing] > 0.0)) {
        ReportCheckFault(common::CFormat("\r\nInvalid fence post spacing: %.3f\r\n", p[Param::kSpacing]) +
                         where);
        return 0;
    }
    ParametersToGeometry();
    // Counts the vertices left after merging, so a path whose points all lie close together is up
    // for removal just like one with a single vertex.
    if (AnalysisVertices(inches).size() < 2)
        remove = 1;
    return 1;
}

int GRD_GE04::Segment(SegmentTable&, int group, int elementIndex) {
    ParametersToGeometry();
    const auto conductor = ConductorForSegments();
    if (!conductor)
        return 0;
    dPostDiameter = conductor->diameter;
    SegmentPlan plan;
    plan.equivalent = EquivalentModeOn() && HasManyPosts();
    // The fabric joins the posts at ground level; the equivalent conductor lies at the negative of
    // its depth, as z is negative below ground.
    plan.spanHeight = plan.equivalent ? -kEquivalentDepth : 0.0;
    plan.spanDiameter = kFabricDiameter;
    plan.spanResistance = kFabricResistance;
    plan.postResistance = conductor->resistance;
    plan.permeability = conductor->permeability;
    // AnalysisVertices takes inches, so the diameter in metres is converted: 0.0508 / 0.0254 = 2.
    return AddPostArraySegments(AnalysisVertices(dPostDiameter / 0.0254), plan, group, elementIndex);
}
