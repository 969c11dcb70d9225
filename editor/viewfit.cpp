/*
 * Measures elements in the model and on the screen, and sets a view so that the visible ones fill
 * the window. FitView drives the work: it refreshes the stored sines and cosines before anything
 * is measured on screen, centres on the model bounds, then repeatedly measures the screen
 * rectangle and corrects scale and origin. GetPlanCentre stands apart and takes the elements it is
 * given without asking for visibility.
 */
#include "editor/viewfit.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "elements/editorviewstate.h"
#include "elements/electrode.h"
#include "geometry/point3d.h"
#include "ground/m139data.h"
#include "render/viewtransform.h"

namespace editor {

bool GetVisibleExtent(M139Data& model, const EditorViewState& state, int type, Point3D& minimum,
                      Point3D& maximum) {
    minimum = {};
    maximum = {};
    bool any = false;
    for (Electrode* element : model.Elements()) {
        if (!element->IsVisible(state, type, 0))
            continue;
        Point3D low{};
        Point3D high{};
        element->GetExtent(low, high);
        // The first visible element sets the bounds outright. Merging it with the zero start would
        // pull in the origin: an element from x = 100 to 120 would give 0 to 120.
        if (!any) {
            minimum = low;
            maximum = high;
            any = true;
            continue;
        }
        minimum = {std::min(minimum.x, low.x), std::min(minimum.y, low.y), std::min(minimum.z, low.z)};
        maximum = {std::max(maximum.x, high.x), std::max(maximum.y, high.y), std::max(maximum.z, high.z)};
    }
    return any;
}

platform::IntRect GetVisibleScreenRect(M139Data& model, const EditorViewState& state,
                                       const ViewTransform& view) {
    platform::IntRect total{};
    bool any = false;
    for (Electrode* element : model.Elements()) {
        if (!element->IsVisible(state, view.iProjection, 0))
            continue;
        platform::IntRect rect{};
        element->GetScreenRect(rect, view, 1);
        if (!any) {
            total = rect;
            any = true;
            continue;
        }
        total = {std::min(total.left, rect.left), std::min(total.top, rect.top),
                 std::max(total.right, rect.right), std::max(total.bottom, rect.bottom)};
    }
    return total;
}

void GetPlanCentre(const std::vector<Electrode*>& elements, double& x, double& y) {
    constexpr double kInf = std::numeric_limits<double>::infinity();
    // The infinities let the first element replace every bound; with an empty list they would
    // remain and the centre would be NaN.
    double xMin = kInf, yMin = kInf, xMax = -kInf, yMax = -kInf;
    for (const Electrode* element : elements) {
        Point3D low, high;
        element->GetExtent(low, high);
        xMin = std::min(xMin, low.x);
        yMin = std::min(yMin, low.y);
        xMax = std::max(xMax, high.x);
        yMax = std::max(yMax, high.y);
    }
    x = (xMin + xMax) / 2.0;
    y = (yMin + yMax) / 2.0;
}

void UpdateViewAngles(ViewTransform& view) {
    view.dSinElevation = std::sin(view.dElevation);
    view.dCosElevation = std::cos(view.dElevation);
    view.dSinAzimuth = std::sin(view.dAzimuth);
    view.dCosAzimuth = std::cos(view.dAzimuth);
}

void FitView(ViewTransform& view, M139Data* model, const EditorViewState& state, double width,
             double height) {
    constexpr double kStartScale = 5.0;
    view.dScale = kStartScale;
    view.dOriginX = 0.0;
    view.dOriginY = 0.0;
    view.dCentreX = view.dCentreY = view.dCentreZ = 0.0;
    UpdateViewAngles(view);
    // Without elements the view keeps the start scale of 5 and an origin and centre of zero.
    if (model == nullptr || model->GetElementCount() == 0)
        return;
    Point3D low{};
    Point3D high{};
    if (!GetVisibleExtent(*model, state, view.iProjection, low, high))
        return;
    view.dCentreX = 0.5 * (low.x + high.x);
    view.dCentreY = 0.5 * (low.y + high.y);
    view.dCentreZ = 0.5 * (low.z + high.z);
    // With a largest extent of 40 m this is 1.5 * 5 * 40 = 300.
    view.dEyeDistance = 1.5 * kStartScale * std::max({high.x - low.x, high.y - low.y, high.z - low.z});
    const double w = width;
    const double h = height;
    for (int pass = 0; pass < 3; ++pass) {
        const platform::IntRect r = GetVisibleScreenRect(*model, state, view);
        const int rw = r.right - r.left;
        const int rh = r.bottom - r.top;
        // A rectangle 500 pixels wide in an 800 pixel window gives 0.9 * 800 / 500 = 1.44, taking
        // scale 5 to 7.2. A side without size yields kMaxScale, so the other side decides.
        const double fx = rw != 0 ? 0.9 * w / rw : kMaxScale;
        const double fy = rh != 0 ? 0.9 * h / rh : kMaxScale;
        const double f = std::min(fx, fy);
        // Both sides are without size, so there is nothing to scale by.
        if (f == kMaxScale)
            break;
        const double scale = std::min(kMaxScale, std::max(kMinScale, view.dScale * f));
        // Brings the rectangle's middle to the window's middle. With origin 0, a rectangle from
        // 100 to 300, scale 5 going to 10 and w = 800, it gives (0 - 200) * 2 + 400 = 0. Both
        // lines divide by the old scale, so dScale is assigned last.
        view.dOriginX = (view.dOriginX - 0.5 * (r.left + r.right)) * scale / view.dScale + w / 2;
        view.dOriginY = (view.dOriginY - 0.5 * (r.top + r.bottom)) * scale / view.dScale + h / 2;
        view.dScale = scale;
    }
}

}  // namespace editor
