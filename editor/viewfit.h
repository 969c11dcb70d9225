#pragma once

#include <vector>

#include "platform/api/geometrytypes.h"
#include "render/viewtransform.h"

class Electrode;
class M139Data;
struct EditorViewState;
struct Point3D;
struct ViewTransform;

namespace editor {

/// Scale limits of an editor view, pixels per metre.
inline constexpr double kMinScale = ViewTransform::kLeastScale;
inline constexpr double kMaxScale = ViewTransform::kMostScale;

/// The componentwise bounds of the elements visible in the projection type; both (0, 0, 0) when
/// none is visible. False then.
bool GetVisibleExtent(M139Data& model, const EditorViewState& state, int type, Point3D& minimum,
                      Point3D& maximum);
/// The union of the screen rectangles (with labels) of the visible elements; empty without one.
platform::IntRect GetVisibleScreenRect(M139Data& model, const EditorViewState& state,
                                       const ViewTransform& view);
/// The centre of the plan bounds (x and y) of the elements' extents; `elements` is not empty.
void GetPlanCentre(const std::vector<Electrode*>& elements, double& x, double& y);
/// Stores the sines and cosines of the projection's angles.
void UpdateViewAngles(ViewTransform& view);
/// Zoom All: fits the visible elements into 90 % of a client area `width` x `height` pixels and
/// centres them in it, keeping the projection type. Symbols keep their pixel size while the scale
/// changes, so it takes up to three passes.
void FitView(ViewTransform& view, M139Data* model, const EditorViewState& state, double width, double height);

}  // namespace editor
