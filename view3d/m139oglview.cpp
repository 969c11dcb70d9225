/*
 * Draws the grounding model as a 3-D scene, picks elements in it, and turns mouse, timer and
 * command input into camera and display changes. Handlers alter the camera members, m_settings,
 * m_draw or m_state and then ask for a repaint, and Paint sets up the scene again from them.
 * Drawing and picking share SceneSetup, PrepareElementPass and DrawElementsNow, so that a click
 * meets the picture as drawn. The element pass is replayed from a recorded list until
 * ElementPassKey changes, while plot frames, surfaces and shielding are drawn afresh for each
 * picture. The model's dOglCamera keeps the camera outside the view.
 */
#include "view3d/m139oglview.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "common/appglobals.h"
#include "common/messagebox.h"
#include "common/numberformat.h"
#include "elements/editorviewstate.h"
#include "elements/electrode.h"
#include "ground/elementedits.h"
#include "ground/m139data.h"
#include "ground/safetylimits.h"
#include "ground/shieldingangle.h"
#include "platform/api/geometrytypes.h"
#include "platform/api/glcontext.h"
#include "render/glmaterials.h"
#include "render/glrenderer.h"
#include "render/scene3d.h"
#include "render/shieldingsurface.h"
#include "solver/programmodes.h"
#include "solver/voltagegrid.h"
#include "view3d/sceneprojection.h"
#include "view3d/view3dglobals.h"

namespace {

// Marks what has no value yet: the bounds of an empty box, a camera that was not stored, an
// element without interface data.
constexpr double kInfinity = std::numeric_limits<double>::infinity();
constexpr double kPi = 3.14159265358979323846;
constexpr double kDegreesPerRadian = 180.0 / kPi;
/// The view's picture is 30 units high at the focal length.
constexpr double kFrameUnits = 30.0;
/// Clicks this close to the top edge (and the left edge) are the zoom band and the corner.
constexpr int kBand = 50;

/// Brings an angle above 180 degrees (or below -180) back by one turn.
double WrapDegrees(double angle) {
    // Takes off a single turn, which is enough for the small steps of a drag: 190 becomes -170.
    if (angle > 180.0)
        return angle - 360.0;
    if (angle < -180.0)
        return angle + 360.0;
    return angle;
}

}  // namespace

M139OglView::M139OglView(View3dHost& host, View3dWindow& window)
    : m_host(host), m_window(window), m_renderer(std::make_unique<GlRenderer>()) {
    // The defaults come before loading because they also set the drawing flags in m_draw, which
    // the loaded settings do not cover.
    m_state.iModelMode = 0;
    m_draw.pTess = NewViewTessellator();
    m_draw.pRenderer = m_renderer.get();
    SetDefaultSettings();
    m_settings = LoadOglSettings();
}

M139OglView::~M139OglView() {
    // The observation's callback captures this view, so it ends before anything else is taken
    // down.
    m_modelObservation.Reset();
    g_LayersForm.Unregister(*this);
    DeleteViewTessellator(m_draw.pTess);
}

// ---- Model, window and settings ----

void M139OglView::AttachGroundSystem(M139Data* model) {
    // Assigning the new observation replaces the one on the former model; a null model leaves an
    // empty one.
    m_model = model;
    m_modelObservation =
        model != nullptr
            ? ModelObservation(*model, [this](const ModelChange& change) { OnModelChange(change); })
            : ModelObservation();
    if (m_model == nullptr || !m_rebuildPending)
        return;
    // Fitting comes first because it sets radius, centre and zoom limits, which the stored camera
    // does not hold. RestoreCamera then replaces the fitted zoom and pan if the model has a
    // camera.
    FitSceneToModel();
    RestoreCamera();
    m_window.SetFrameTitle(GetTitleText());
    Repaint();
    m_rebuildPending = false;
}

void M139OglView::OnModelChange(const ModelChange& /*change*/) {
    Repaint();
}

void M139OglView::SetClientSize(int width, int height) {
    // At least one pixel, since the height is a divisor when panning.
    m_width = std::max(1, width);
    m_height = std::max(1, height);
}

std::string M139OglView::GetTitleText() const {
    return "Grounding System 3-D View - Case: " + m_host.CaseName();
}

void M139OglView::SetDefaultSettings() {
    m_settings = OglSettings{};
    m_draw.iWireFrame = 0;
    m_draw.iSmooth = 1;
    m_lightRotation = false;
    m_draw.dOpacity = 1.0;
    m_draw.dScale1 = 1.0;
}

bool M139OglView::WriteSettings() const {
    return SaveOglSettings(m_settings);
}

// ---- Scene geometry ----

template <typename Visit>
void M139OglView::ForVisibleElements(bool plotFrames, Visit visit) {
    // Visits the visible elements of one kind: page id 2 for plot frames, 1 or below for the model
    // itself. Callers may use m_model inside the visitor, as nothing is visited without one.
    if (m_model == nullptr)
        return;
    int index = 0;
    for (Electrode* element : m_model->Elements()) {
        const bool wanted = plotFrames ? element->iPageId == 2 : element->iPageId <= 1;
        if (wanted && element->IsVisible(m_state, 4, 0))
            visit(*element, index);
        // Counts skipped elements too, so the index stays the element's place in Elements().
        // Selection names and the flags of ElementsNear depend on that.
        ++index;
    }
}

// Joins the boxes of the visible model elements, each raised by its ground level. With nothing to
// join, the result stays inverted, with minimum.x at infinity, which FitSceneToModel tests.
void M139OglView::GetModelExtent(Point3D& minimum, Point3D& maximum) {
    minimum = {kInfinity, kInfinity, kInfinity};
    maximum = {-kInfinity, -kInfinity, -kInfinity};
    ForVisibleElements(false, [&](Electrode& element, int) {
        Point3D low{kInfinity, kInfinity, kInfinity};
        Point3D high{-kInfinity, -kInfinity, -kInfinity};
        element.GetExtent(low, high);
        low.z += element.dGroundLevel;
        high.z += element.dGroundLevel;
        minimum = {std::min(minimum.x, low.x), std::min(minimum.y, low.y), std::min(minimum.z, low.z)};
        maximum = {std::max(maximum.x, high.x), std::max(maximum.y, high.y), std::max(maximum.z, high.z)};
    });
}

double M139OglView::FieldOfView() const {
    // A focal length of 30 gives 45 degrees, and a longer one narrows the view.
    return std::atan2(kFrameUnits, m_settings.dFocalLength) * kDegreesPerRadian;
}

void M139OglView::FitSceneToModel() {
    Point3D minimum, maximum;
    GetModelExtent(minimum, maximum);
    if (minimum.x == kInfinity)
        return;
    // The longest side alone sets the scale, so the model fits in a cube of side 2 x m_radius
    // around the centre.
    const double side = std::max({maximum.x - minimum.x, maximum.y - minimum.y, maximum.z - minimum.z});
    // A model that is a single point still needs a scene of some size for the clipping planes.
    m_radius = side > 0.0 ? 0.5 * side : 1.0;
    const double theta = std::atan2(kFrameUnits, m_settings.dFocalLength);
    // With a focal length of 40 the sine is 0.6, giving a zoom of about -0.104 radii, which lies
    // between the two limits set below.
    m_zoom = -2.5 * m_radius / (std::sin(theta) * m_settings.dFocalLength);
    m_zoomUpper = 0.1 * m_radius;
    m_zoomLower = -m_radius;
    m_centre = {0.5 * (minimum.x + maximum.x), 0.5 * (minimum.y + maximum.y), 0.5 * (minimum.z + maximum.z)};
    m_panX = 0.0;
    m_panY = 0.0;
}

void M139OglView::RestoreCamera() {
    // Infinity in the first slot means that no camera was stored, and the fitted one stays.
    if (m_model == nullptr || m_model->dOglCamera[0] == kInfinity)
        return;
    const auto& camera = m_model->dOglCamera;
    m_zoom = camera[0];
    m_panX = camera[1];
    m_panY = camera[2];
    m_spin = camera[3];
    m_tilt = camera[4];
}

// Writes the slots in the order RestoreCamera reads them: zoom, pan x, pan y, spin, tilt. The two
// have to change together.
void M139OglView::StoreCamera() {
    if (m_model == nullptr)
        return;
    auto& camera = m_model->dOglCamera;
    camera[0] = m_zoom;
    camera[1] = m_panX;
    camera[2] = m_panY;
    camera[3] = m_spin;
    camera[4] = m_tilt;
}

// ---- Drawing ----

Scene3DSetup M139OglView::SceneSetup() const {
    Scene3DSetup setup;
    setup.width = m_width;
    setup.height = m_height;
    setup.centre = m_centre;
    setup.radius = m_radius;
    setup.fieldOfView = FieldOfView();
    setup.distance = CameraDistance();
    setup.panX = m_panX;
    setup.panY = m_panY;
    setup.spin = m_spin;
    setup.tilt = m_tilt;
    setup.ambient = m_settings.dLightAmbient;
    setup.diffuse = m_settings.dLightDiffuse;
    setup.specular = m_settings.dLightSpecular;
    // The middle setting 0.5 puts the light in the scene's centre. At 1.0 it stands 5 radii above
    // the centre along y and 12.5 radii to the side, in the direction of the light angle.
    const double h = (m_settings.dLightHeight - 0.5) * 10.0 * m_radius;
    setup.light = {m_centre.x + 2.5 * h * std::sin(m_settings.dLightAngle), m_centre.y + h,
                   m_centre.z + 2.5 * h * std::cos(m_settings.dLightAngle)};
    const double b = m_settings.dBackGround;
    setup.background[0] = static_cast<float>(std::min(1.0, b));
    setup.background[1] = static_cast<float>(std::min(1.0, b));
    // Blue rises four times as fast, so 0.1 gives a dark blue (0.1, 0.1, 0.4), and from 0.25 on
    // only red and green still grow.
    setup.background[2] = static_cast<float>(std::min(1.0, 4.0 * b));
    setup.showLight = m_settings.bLightShow != 0;
    return setup;
}

// The order matters: DrawPlotFrames also copies the surface settings that DrawSurfaces uses, and
// the translucent parts follow the elements they are blended over.
void M139OglView::Paint() {
    // Another view or a dialog may have drawn into this context since the last frame.
    m_renderer->Materials().Forget();
    SetUpScene();
    DrawElements();
    DrawPlotFrames();
    DrawSurfaces();
    DrawShielding();
    DrawDataRangeText();
}

void M139OglView::SetUpScene() {
    SetUpScene3D(SceneSetup());
    m_renderer->Materials().Forget();
}

// Draws the model's elements for a recording, directly, or for a pick. A non-null only holds one
// flag per model element, and names gives each element its selection name, which rules out merging
// and sphere skipping.
void M139OglView::DrawElementsNow(const std::vector<char>* only, bool names) {
    m_renderer->ForgetDrawnSpheres();
    ForVisibleElements(false, [&](Electrode& element, int index) {
        if (only != nullptr && !(*only)[static_cast<std::size_t>(index)])
            return;
        // No matrix change for elements on the ground: a recording then merges their drawing.
        const bool lifted = !m_continuousUpdate && element.dGroundLevel != 0.0;
        const int color = ColorRefArg(element.iSelected ? platform::Rgb(255, 0, 0) : element.GetColor());
        // Conductors of one colour on the ground share one primitive; a pick needs every
        // element's own drawing under its name.
        const bool batched = !names && !lifted && element.DrawsRoundSolidsOnly() &&
                             color == m_renderer->Materials().CachedColor();
        // An open batch is closed before the material changes, so the solids already gathered keep
        // their own colour.
        if (!batched) {
            m_renderer->BatchRoundSolids(false);
            m_renderer->Materials().SetMaterial(color);
        }
        if (names)
            LoadSelectionName(index);
        // Spheres are compared without the element's own shift, so a lifted element must not take
        // part: an equal position would not be the same place.
        m_renderer->SkipRepeatedSpheres(!names && !lifted);
        if (lifted)
            TranslateSceneZ(element.dGroundLevel);
        m_renderer->BatchRoundSolids(!names && !lifted && element.DrawsRoundSolidsOnly());
        element.Draw3D(m_draw);
        // Undoes the shift, since the next element starts from the same matrix.
        if (lifted)
            TranslateSceneZ(-element.dGroundLevel);
    });
    // Leaves the renderer in its plain state, because the later passes draw through it as well.
    m_renderer->BatchRoundSolids(false);
    m_renderer->SkipRepeatedSpheres(false);
    m_renderer->ForgetDrawnSpheres();
}

// Gives DrawElements a number to compare with that of its recording. Whatever else an element's
// drawing comes to depend on has to be mixed in here, or an outdated recording would be replayed.
std::uint64_t M139OglView::ElementPassKey() {
    // FNV-1a over everything the element pass reads besides the camera.
    std::uint64_t key = 14695981039346656037ull;
    const auto mix = [&key](const void* data, std::size_t size) {
        const auto* bytes = static_cast<const unsigned char*>(data);
        for (std::size_t i = 0; i < size; ++i)
            key = (key ^ bytes[i]) * 1099511628211ull;
    };
    const auto mixValue = [&mix](const auto& value) { mix(&value, sizeof value); };
    // A missing model counts as revision 0.
    mixValue(m_model != nullptr ? m_model->Revision() : 0);
    mixValue(m_draw.iDataIndex);
    mixValue(m_draw.iWireFrame);
    mixValue(m_draw.iSmooth);
    mixValue(m_draw.iTimeDomain);
    mixValue(m_draw.dOffset);
    mixValue(m_draw.dMinRadius);
    mixValue(m_draw.dPlotScale);
    mixValue(m_draw.dOpacity);
    mixValue(m_renderer->dSpherePixelsPerMetre);
    mixValue(m_draw.iStrikeMarkers);
    mixValue(m_continuousUpdate);
    mixValue(m_state.iModelMode);
    mixValue(m_state.iCurrentPage);
    // Walking the visible elements makes the key follow visibility too: an element that appears or
    // vanishes changes the sequence of mixed values.
    ForVisibleElements(false, [&](Electrode& element, int index) {
        const Electrode* address = &element;
        // The address tells apart two elements that take the same place in the model.
        mixValue(address);
        mixValue(index);
        mixValue(element.iSelected);
        mixValue(element.dGroundLevel);
    });
    return key;
}

void M139OglView::DeleteRecordedDrawing() {
    DeleteSceneList(m_elementList);
    // Zero is what DrawElements takes for having no recording.
    m_elementList = 0;
}

// Sets the data index and sizes that drawing and picking both rely on. It must run before
// ElementPassKey, which hashes them, and before ElementsNear, which uses the minimum radius.
void M139OglView::PrepareElementPass() {
    m_draw.iDataIndex = m_dataIndex;
    // A radius factor of 1 in a scene of radius 100 gives a minimum of 0.5.
    m_draw.dMinRadius = m_settings.dRadiusFactor * m_radius * 0.005;
    // The scene reaches at most half the box's diagonal from its centre.
    m_renderer->dSpherePixelsPerMetre =
        SceneProjection(SceneSetup()).LargestPixelsPerMetre(std::sqrt(3.0) * m_radius);
}

void M139OglView::DrawElements() {
    PrepareElementPass();
    BeginElementPass();
    const std::uint64_t key = ElementPassKey();
    if (!IsSceneList(m_elementList) || key != m_elementKey) {
        // With the cache emptied, the recording sets its first material itself instead of relying
        // on one that happened to be current.
        m_renderer->Materials().Forget();
        m_elementList = RecordSceneList(m_elementList, [this] { DrawElementsNow(nullptr, false); });
        m_elementKey = key;
    }
    if (m_elementList != 0) {
        CallSceneList(m_elementList);
    } else {
        // Without a list the elements are drawn directly, so the picture is complete but slower.
        DrawElementsNow(nullptr, false);
    }
    // The replay leaves the material of the last element set, whatever the cache remembers.
    m_renderer->Materials().Forget();
}

void M139OglView::DrawPlotFrames() {
    m_draw.dOpacity = m_settings.dOpacity;
    m_draw.dPlotScale = m_settings.dPlotScale;
    m_draw.dSpinAngle = m_spin;
    m_draw.dTiltAngle = m_tilt;
    m_draw.dScale1 = 1.0;
    // First pass over the frames: their joint extent is needed before one of them is drawn, as
    // Draw3D receives it in m_draw.
    Point3D low{kInfinity, kInfinity, kInfinity};
    Point3D high{-kInfinity, -kInfinity, -kInfinity};
    ForVisibleElements(true, [&](Electrode& element, int) {
        Point3D a{kInfinity, kInfinity, kInfinity};
        Point3D b{-kInfinity, -kInfinity, -kInfinity};
        element.GetExtent(a, b);
        low = {std::min(low.x, a.x), std::min(low.y, a.y), 0.0};
        high = {std::max(high.x, b.x), std::max(high.y, b.y), 0.0};
    });
    // The larger side of all frames together; 1.0 stands in when no frame has an extent.
    m_draw.dFrameExtent = low.x == kInfinity ? 1.0 : std::max(high.x - low.x, high.y - low.y);
    TakeSurfaceSettings();
    // Both passes draw the same frames and differ in material and in m_draw.iPass.
    const auto drawFrames = [&] {
        ForVisibleElements(true, [&](Electrode& element, int) {
            TranslateSceneZ(element.dGroundLevel);
            element.Draw3D(m_draw);
            TranslateSceneZ(-element.dGroundLevel);
        });
    };
    m_draw.iPass = 1;
    // The material first: it sets smooth shading, which the pass then chooses.
    if (m_draw.iWireFrame == 0)
        m_renderer->Materials().SetTranslucentMaterial(ColorRefArg(platform::Rgb(0, 192, 192)),
                                                       m_settings.dOpacity);
    BeginFramePass(m_draw.iWireFrame != 0, m_draw.iSmooth != 0);
    drawFrames();
    if (m_secondFramePass) {
        BeginSecondFramePass(m_settings.dOpacity < 0.99);
        m_draw.iPass = 2;
        m_renderer->Materials().SetTranslucentMaterial(ColorRefArg(platform::Rgb(200, 0, 0)),
                                                       0.75 * m_settings.dOpacity);
        drawFrames();
    }
}

// Copies colours, voltages and limits from the model for each picture, so edits there show at the
// next paint. Earth and conductor voltage share one limit, while touch and step limits are worked
// out from the model. Without a model the former values stay.
void M139OglView::TakeSurfaceSettings() {
    if (m_model == nullptr)
        return;
    m_draw.iSurfaceBands = m_model->iEnableSurfaceColors;
    for (std::size_t k = 0; k < 3; ++k)
        m_draw.surfaceColors[k] = m_model->surfaceColors[k];
    m_draw.dSurfaceVoltages[0] = m_model->dSurfaceVoltages[0];
    m_draw.dSurfaceVoltages[1] = m_model->dSurfaceVoltages[1];
    m_draw.dPermissibleVoltage[kEarthVoltage] = kEarthVoltageLimit;
    m_draw.dPermissibleVoltage[kTouchVoltage] = TouchVoltageLimit(*m_model);
    m_draw.dPermissibleVoltage[kStepVoltage] = StepVoltageLimit(*m_model);
    m_draw.dPermissibleVoltage[kConductorVoltage] = kEarthVoltageLimit;
}

void M139OglView::DrawSurfaces() {
    BeginSurfacePass();
    ForVisibleElements(false, [&](Electrode& element, int) {
        // Surfaces are lifted by the ground level even in continuous update, unlike the elements.
        TranslateSceneZ(element.dGroundLevel);
        element.Draw3DSurface(m_draw);
        TranslateSceneZ(-element.dGroundLevel);
    });
    m_renderer->Materials().Forget();
}

void M139OglView::DrawShielding() {
    if (!m_showShielding)
        return;
    const auto items = g_ShieldingAngle.GetItems();
    // Returns before the pass begins, so an empty list changes no drawing state.
    if (items->empty())
        return;
    BeginSurfacePass();
    m_renderer->Materials().SetTranslucentMaterial(ColorRefArg(platform::Rgb(128, 128, 192)),
                                                   m_settings.dOpacity);
    for (const auto& item : *items)
        render::DrawShieldTriangles(item->triangles, item->points.size() == 1);
    m_renderer->Materials().Forget();
}

void M139OglView::DrawDataRangeText() {
    if (m_settings.bUseText[0] == 0 || m_model == nullptr || m_renderer->iBitmapFontBuilt == 0)
        return;
    const auto& titles = m_model->vInterfaceDataTitles;
    // The index comes from a slider and may exceed the titles this model has.
    if (m_dataIndex < 0 || m_dataIndex >= static_cast<int>(titles.size()))
        return;
    m_renderer->DrawBitmapText(5, 25, m_width, m_height, titles[static_cast<std::size_t>(m_dataIndex)]);
    double low = kInfinity;
    double high = -kInfinity;
    for (Electrode* element : m_model->Elements()) {
        const double value = element->GetInterfaceValue();
        // Infinity means the element has no value; counting it would spoil the upper end of the
        // range.
        if (value == kInfinity)
            continue;
        low = std::min(low, value);
        high = std::max(high, value);
    }
    // If no element had a value, only the title appears.
    if (low != kInfinity)
        m_renderer->DrawBitmapText(5, 5, m_width, m_height,
                                   "Data Range: From " + FormatNumber(low) + " to " + FormatNumber(high));
}

void M139OglView::RebuildFonts() {
    if (m_settings.bUseText[0] != 0)
        m_renderer->BuildBitmapFont(nullptr);
    if (m_settings.bUseText[1] != 0)
        m_renderer->BuildOutlineFont(nullptr);
    else
        m_renderer->iOutlineFontBuilt = 0;
}

// ---- Picking and selection ----

std::vector<char> M139OglView::ElementsNear(int x, int y) {
    // Flags the elements whose projected box lies near the point. A flag too many only costs time
    // in the selection pass, but one too few would make an element impossible to pick, so doubtful
    // cases are flagged. The caller ensures a model.
    std::vector<char> near(static_cast<std::size_t>(m_model->GetElementCount()), 0);
    const SceneProjection camera(SceneSetup());
    // Solids reach out from the lines and points their boxes hold: conductors by their radius
    // (at least the drawn minimum), symbols and markers by up to a metre or so.
    const double margin = 1.0 + 4.0 * m_draw.dMinRadius + 0.01 * m_radius;
    constexpr double kPixels = 3.0;
    ForVisibleElements(false, [&](Electrode& element, int index) {
        Point3D low{kInfinity, kInfinity, kInfinity};
        Point3D high{-kInfinity, -kInfinity, -kInfinity};
        element.GetExtent(low, high);
        if (low.x == kInfinity) {
            near[static_cast<std::size_t>(index)] = 1;  // no box: it may be anywhere
            return;
        }
        const double lift = m_continuousUpdate ? 0.0 : element.dGroundLevel;
        double left = kInfinity, right = -kInfinity, top = kInfinity, bottom = -kInfinity;
        // The bits of corner choose the high or low side of x, y and z: corner 5 takes high x, low
        // y and high z. The margin always pushes outwards.
        for (int corner = 0; corner < 8; ++corner) {
            const Point3D p{(corner & 1 ? high.x : low.x) + (corner & 1 ? margin : -margin),
                            (corner & 2 ? high.y : low.y) + (corner & 2 ? margin : -margin),
                            (corner & 4 ? high.z : low.z) + lift + (corner & 4 ? margin : -margin)};
            double wx = 0.0, wy = 0.0;
            if (!camera.ToWindow(p, wx, wy)) {
                near[static_cast<std::size_t>(index)] = 1;  // reaches behind the camera
                return;
            }
            // The rectangle around the eight window points encloses the whole projected box.
            left = std::min(left, wx);
            right = std::max(right, wx);
            top = std::min(top, wy);
            bottom = std::max(bottom, wy);
        }
        near[static_cast<std::size_t>(index)] =
            x >= left - kPixels && x <= right + kPixels && y >= top - kPixels && y <= bottom + kPixels;
    });
    return near;
}

// Returns the nearest element under a window point, or null when there is no model, no usable
// context or no hit. A result other than null therefore also proves that m_model is set, which the
// callers rely on.
Electrode* M139OglView::PickElementAt(int x, int y) {
    platform::GlContext* context = m_window.Context();
    if (m_model == nullptr || context == nullptr || !context->MakeCurrent())
        return nullptr;
    PrepareElementPass();
    // Only the elements that may lie under the point go through the (slow) selection mode.
    const std::vector<char> near = ElementsNear(x, y);
    const auto hits = PickScene(SceneSetup(), x, y, 3, [&] {
        BeginElementPass();
        DrawElementsNow(&near, true);
        m_renderer->Materials().Forget();
    });
    context->DoneCurrent();
    const int nearest = NearestHit(hits);
    if (nearest < 0)
        return nullptr;
    const int name = hits[static_cast<std::size_t>(nearest)].name;
    // The name is the index given in DrawElementsNow; it is checked before it serves as an index
    // again.
    if (name < 0 || name >= m_model->GetElementCount())
        return nullptr;
    return m_model->Elements()[name];
}

void M139OglView::ClearSelection() {
    if (m_model != nullptr)
        m_model->DeselectAll();
}

// Adds to the current selection. Elements already selected are passed over, so vSelection gets no
// duplicates, and flag and list change together.
void M139OglView::SelectLayer(int layer) {
    ForVisibleElements(false, [&](Electrode& element, int) {
        if (element.iGndLayer != layer || element.iSelected)
            return;
        element.SetSelected(1);
        m_model->vSelection.push_back(&element);
    });
}

void M139OglView::SelectLayerForForm(int layer) {
    ForVisibleElements(false, [&](Electrode& element, int) {
        // Unlike SelectLayer, this also leaves out elements that cannot be edited in the current
        // state.
        if (element.iGndLayer != layer || element.iSelected || !element.IsEditable(m_state, 4, 0))
            return;
        element.SetSelected(1);
        m_model->vSelection.push_back(&element);
    });
}

void M139OglView::OnLayers() {
    if (m_model != nullptr)
        g_LayersForm.OpenFor(*m_model, *this, true);
}

// ---- Input ----

void M139OglView::StartDrag(int x, int y) {
    m_lastX = x;
    m_lastY = y;
    m_window.Capture(true);
}

void M139OglView::OnLButtonDown(int x, int y, int keys) {
    StartDrag(x, y);
    if (x < kBand && y < kBand) {
        // Steps through 0, 1, 2, 3 and back to 0. The press is then handled further, so it also
        // starts a zoom drag, or a pick with Control.
        g_ViewCornerCode = g_ViewCornerCode + 1 > 3 ? 0 : g_ViewCornerCode + 1;
        Repaint();
    }
    if ((keys & View3dKeys::kControl) != 0) {
        if (Electrode* element = PickElementAt(x, y)) {
            element->SetSelected(element->iSelected ? 0 : 1);
            // The list is built again from the flags, which keeps it in model order and in step
            // with them after either kind of toggle.
            m_model->vSelection.clear();
            for (Electrode* each : m_model->Elements())
                if (each->iSelected)
                    m_model->vSelection.push_back(each);
            Repaint();
            m_host.BroadcastToViews(2, 9);
        }
        m_window.SetCursor(View3dWindow::Cursor::Select);
    } else if ((keys & View3dKeys::kShift) != 0 || y < kBand) {
        m_zoomDrag = true;
        m_window.SetCursor(View3dWindow::Cursor::Zoom);
    } else {
        m_rotateDrag = true;
        m_window.SetCursor(View3dWindow::Cursor::Rotate);
    }
}

void M139OglView::OnRButtonDown(int x, int y, int keys) {
    StartDrag(x, y);
    if ((keys & View3dKeys::kShift) != 0 || y < kBand) {
        m_zoomDrag = true;
        m_window.SetCursor(View3dWindow::Cursor::Zoom);
    } else {
        m_panDrag = true;
        m_window.SetCursor(View3dWindow::Cursor::Pan);
    }
}

void M139OglView::OnButtonUp() {
    // Ends whatever drag is active, whichever button was released.
    m_rotateDrag = m_zoomDrag = m_panDrag = false;
    m_window.Capture(false);
}

void M139OglView::ClampZoom() {
    m_zoom = std::min(m_zoom, m_zoomUpper);
    m_zoom = std::max(m_zoom, m_zoomLower);
}

void M139OglView::OnMouseMove(int x, int y, int keys) {
    // Without a button held nothing is dragged. The mouse capture is given up here as well, which
    // covers a release the view was not told of.
    if ((keys & (View3dKeys::kLeftButton | View3dKeys::kRightButton)) == 0) {
        m_lastX = x;
        m_lastY = y;
        m_rotateDrag = m_panDrag = false;
        m_window.Capture(false);
        return;
    }
    const double dx = x - m_lastX;
    const double dy = y - m_lastY;
    m_lastX = x;
    m_lastY = y;
    if (m_rotateDrag) {
        // 0.18 degrees per pixel, so 1000 pixels make half a turn.
        m_spin = WrapDegrees(m_spin + 0.18 * dx);
        m_tilt = WrapDegrees(m_tilt + 0.18 * dy);
    } else if (m_zoomDrag) {
        // Scaled by the radius so that a drag feels alike in small and large models: 100 pixels
        // move the zoom by a thousandth of the radius.
        m_zoom += 1e-5 * dx * m_radius;
        ClampZoom();
    } else if (m_panDrag) {
        // Scene units per pixel, from the 30 units of picture height: at 600 pixels and a zoom
        // within 1 of zero, one pixel pans 0.05. Window y runs downwards, hence the minus below.
        const double k = std::max(1.0, std::fabs(m_zoom)) / (m_height / kFrameUnits);
        m_panX += k * dx;
        m_panY -= k * dy;
    } else {
        // A press that only picked an element starts no drag, so nothing is stored or repainted.
        return;
    }
    StoreCamera();
    Repaint();
}

void M139OglView::OnMouseWheel(int delta, int keys) {
    const double k = (keys & View3dKeys::kControl) != 0 ? 0.001 : 0.0001;
    // A wheel delta of 120 scales the zoom by 0.988, or by 0.88 with Control held.
    m_zoom *= 1.0 - delta * k;
    ClampZoom();
    StoreCamera();
    Repaint();
}

void M139OglView::OnLButtonDblClk(int x, int y, int keys) {
    // With Control the presses already toggle the selection, so no properties open.
    if ((keys & View3dKeys::kControl) != 0)
        return;
    if (Electrode* element = PickElementAt(x, y)) {
        // Repaints only when the edit reports a change by a value other than 0.
        if (EditElementProperties(*m_model, *element) != 0)
            Repaint();
    }
}

void M139OglView::OnTimer() {
    if (m_spinRotation)
        m_spin = m_spin + 0.25 > 180.0 ? m_spin + 0.25 - 360.0 : m_spin + 0.25;
    if (m_tiltRotation)
        m_tilt = m_tilt + 0.25 > 180.0 ? m_tilt + 0.25 - 360.0 : m_tilt + 0.25;
    if (m_lightRotation) {
        double& angle = m_settings.dLightAngle;
        angle += 0.1;
        if (angle > 2 * kPi)
            angle -= 2 * kPi;
    }
    // The timer is stopped here and not by the toggles, at the first tick that finds nothing left
    // to move.
    if (!m_spinRotation && !m_tiltRotation && !m_lightRotation && !m_continuousUpdate) {
        m_window.StopTimer();
        m_timerRunning = false;
        return;
    }
    Repaint();
}

void M139OglView::ShowPlotPage(int page, int quantity) {
    m_state.iCurrentPage = page;
    m_state.iPlotQuantity = quantity;
    Repaint();
}

void M139OglView::OnMmUpdateView(int target, int code) {
    // A plot page target packs page and quantity into one code, which is taken apart here.
    if (target == kPlotPageTarget) {
        ShowPlotPage(PageOfPlotPageCode(code), QuantityOfPlotPageCode(code));
    } else if (target == 6) {
        // Switches the lifting of elements off or on; the flag is part of ElementPassKey, so the
        // elements are recorded again.
        m_continuousUpdate = code == 1;
        Repaint();
    } else if (target == 0 || target == 2) {
        Repaint();
        if (code == 8 && g_DeveloperTree != 0)
            KyrMessageBox("Improper call to M139OglView-OnMmUpdateView(a=0 or 2, b=8)");
    }
}

// ---- Commands ----

void M139OglView::ZoomIn() {
    // A fixed step of 0.002 radii, equal to a zoom drag of 200 pixels; ZoomOut takes the same step
    // back unless a limit cut it short.
    m_zoom += 0.002 * m_radius;
    ClampZoom();
    StoreCamera();
    Repaint();
}

void M139OglView::ZoomOut() {
    m_zoom -= 0.002 * m_radius;
    ClampZoom();
    StoreCamera();
    Repaint();
}

void M139OglView::ZoomPage() {
    // Resets zoom and pan but leaves spin and tilt, so the model is fitted from the current
    // direction.
    FitSceneToModel();
    StoreCamera();
    Repaint();
}

void M139OglView::ToggleWireFrame() {
    m_draw.iWireFrame = m_draw.iWireFrame ? 0 : 1;
    // Wire frame and smooth shading exclude each other, yet both may be off: leaving wire frame
    // does not bring smooth shading back. ToggleSmooth mirrors this.
    if (m_draw.iWireFrame)
        m_draw.iSmooth = 0;
    Repaint();
}

void M139OglView::ToggleSmooth() {
    m_draw.iSmooth = m_draw.iSmooth ? 0 : 1;
    if (m_draw.iSmooth)
        m_draw.iWireFrame = 0;
    Repaint();
}

void M139OglView::ToggleTimeDomain() {
    m_draw.iTimeDomain = m_draw.iTimeDomain ? 0 : 1;
    Repaint();
}

void M139OglView::ToggleSecondFramePass() {
    m_secondFramePass = !m_secondFramePass;
    Repaint();
}

void M139OglView::ToggleMathModel() {
    int& mode = m_state.iModelMode;
    // Edit modes 1 to 3 switch between model modes 0 and 1, and edit mode 4 between 0 and 2. A
    // mode left over from another edit mode goes back to 0 first.
    if (g_KyrEditMode >= 1 && g_KyrEditMode <= 3)
        mode = mode == 0 ? 1 : 0;
    else if (g_KyrEditMode == 4)
        mode = mode == 0 ? 2 : 0;
    Repaint();
}

void M139OglView::ToggleRotation(bool& flag) {
    const bool was = flag;
    flag = !flag;
    // Starts the timer only if none is running. After a quick off and on it still runs, because
    // OnTimer has not yet stopped it, and the rotation simply goes on.
    if (!was && !m_timerRunning) {
        m_window.StartTimer(kTimerMilliseconds);
        m_timerRunning = true;
    }
}

void M139OglView::ToggleSpinRotation() {
    ToggleRotation(m_spinRotation);
}

void M139OglView::ToggleTiltRotation() {
    ToggleRotation(m_tiltRotation);
}

void M139OglView::ToggleLightRotation() {
    ToggleRotation(m_lightRotation);
}
