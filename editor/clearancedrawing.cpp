// The developer drawing of clearances: how close the conductors that have a point list come to
// the elements that have a solid model.

#include <cmath>
#include <limits>
#include <optional>
#include <vector>

#include "common/appglobals.h"
#include "editor/groundsystemdrawing.h"
#include "elements/editorviewstate.h"
#include "elements/electrode.h"
#include "geometry/point3d.h"
#include "ground/m139data.h"
#include "instrument/acquisitionflags.h"
#include "render/dcobjects.h"
#include "render/viewtransform.h"
#include "solver/m139slvr.h"
#include "solver/solverglobals.h"

namespace editor {
namespace {

/// The two closest points of the solid and the point list.
struct Closest {
    Point3D onSolid;
    Point3D onList;
};

bool Finite(const Point3D& p) {
    return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z);
}

/// The closest approach of the solid to the consecutive pairs of the list; a pair with an
/// infinite coordinate separates two parts of the list and is no segment.
std::optional<Closest> ClosestApproach(Electrode& solid, const std::vector<Point3D>& points) {
    std::optional<Closest> best;
    double smallest = std::numeric_limits<double>::infinity();
    for (std::size_t i = 1; i < points.size(); ++i) {
        const Point3D& a = points[i - 1];
        const Point3D& b = points[i];
        if (!Finite(a) || !Finite(b))
            continue;
        Closest here;
        const double d = solid.SolidDistanceToSegment(a, b, here.onSolid, here.onList);
        if (d < smallest) {
            smallest = d;
            best = here;
        }
    }
    return best;
}

}  // namespace

void DrawClearances(platform::Dc& dc, const ViewTransform& view, M139Data& model,
                    const EditorViewState& state) {
    std::vector<std::pair<Electrode*, std::vector<Point3D>>> lists;
    std::vector<Electrode*> solids;
    for (Electrode* element : model.Elements()) {
        if (!element->IsVisible(state, view.iProjection, 0))
            continue;
        std::vector<Point3D> points;
        if (element->GetPointList(points))
            lists.emplace_back(element, std::move(points));
        if (element->HasSolidModel())
            solids.push_back(element);
    }
    render::ScopedPen pen(dc, render::BlackPen());
    for (const auto& [owner, points] : lists) {
        for (Electrode* solid : solids) {
            // An element's own solid touches its own points: no clearance to show.
            if (solid == owner)
                continue;
            const std::optional<Closest> closest = ClosestApproach(*solid, points);
            if (!closest)
                continue;
            double x1 = 0.0, y1 = 0.0, x2 = 0.0, y2 = 0.0;
            view.Project(closest->onSolid, x1, y1);
            view.Project(closest->onList, x2, y2);
            DrawClippedLine(dc, view, x1, y1, x2, y2);
        }
    }
}

void DrawDeveloperDiagnostics(platform::Dc& dc, const ViewTransform& view, M139Data* model, M139Slvr& solver,
                              const EditorViewState& state) {
    // The diagnostics switch of the extended ground-model options turns the drawing on.
    if (!g_DeveloperTree || !g_ImageMethodDiagnostics.load())
        return;
    if (model != nullptr)
        DrawClearances(dc, view, *model, state);
    // The comparison segments the model in the solver and switches its soil model while it
    // computes; a running solve, measurement or plot pass owns the solver, so it is left out then.
    if (g_bBusy.load() == 0)
        solver.DrawImageMethodDiagnostics(dc);
}

}  // namespace editor
