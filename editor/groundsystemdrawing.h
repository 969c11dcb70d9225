#pragma once

#include <array>
#include <string>
#include <vector>

#include "platform/api/geometrytypes.h"
#include "render/glyphstate.h"

class M139Data;
class M139Slvr;
struct EditorViewState;
struct SoilLayer;
struct ViewTransform;

namespace platform {
class Dc;
struct Image;
}  // namespace platform

namespace editor {

/// Fixed colours of the editor's picture.
namespace colors {
inline constexpr platform::Color kSky = platform::Rgb(128, 192, 225);
inline constexpr platform::Color kGround = platform::Rgb(255, 235, 225);
inline constexpr platform::Color kSoilEven = platform::Rgb(240, 220, 210);
inline constexpr platform::Color kGrid = platform::Rgb(255, 255, 255);
inline constexpr platform::Color kFrame = platform::Rgb(127, 127, 127);
inline constexpr platform::Color kInfo = platform::Rgb(128, 128, 128);
inline constexpr platform::Color kAxes = platform::Rgb(0, 192, 0);
/// The lines that stand for the background's bands on white paper.
inline constexpr platform::Color kPaperLine = platform::Rgb(128, 128, 128);
}  // namespace colors

/// What one drawing of the ground system reads besides the projection: everything may be absent.
struct DrawingSources {
    M139Data* model = nullptr;
    M139Slvr* solver = nullptr;
    const EditorViewState* state = nullptr;  ///< visibility of the view; defaults when null
    VectorGlyph logo;                        ///< the title box's logo; empty: none
    /// The model's title-box picture when the model uses one: null draws the text title box, an
    /// empty picture (it could not be loaded) leaves the box out.
    const platform::Image* titleImage = nullptr;
    bool showTitleBlock = true;  ///< drawing frame and title box
};

/// The title texts of the drawing frame: 0 the program, 1 date, 2 number, 3 title, 4-6 notes.
std::array<std::string, 7> TitleTexts(const M139Data* model);

/// Where the drawing frame left room for the drawing.
struct FrameLayout {
    platform::IntRect inner{};
    int boxWidth = 0;
    int boxHeight = 0;
};

/// The whole picture of an editor view in this order: background, frame and title box, pictures,
/// grid, elements, axes and information lines, developer diagnostics, current markers. The
/// projection must have a positive scale (fit it first) and its clip rectangle set.
void DrawGroundSystem(platform::Dc& dc, ViewTransform& view, const DrawingSources& sources);

/// Sky, ground and soil bands over the client rectangle of the projection; on paper (printing
/// flag set) white, with lines where the bands below the top begin.
void DrawBackground(platform::Dc& dc, const ViewTransform& view, const std::vector<SoilLayer>* soil);

/// The drawing frame with zone marks, the title box and the scale bar, with unit size `a` pixels;
/// leaves the clip polygon around the drawing area.
FrameLayout DrawDrawingFrame(platform::Dc& dc, const ViewTransform& view, double a,
                             const std::array<std::string, 7>& texts, VectorGlyph logo,
                             const platform::Image* image, double imageFactor);

/// The scale bar's step in display units for `pixelsPerUnit` and an inner frame width, rounded to
/// 5, 10 or 50 above 10, 50 and 250 units.
int ScaleBarStep(double pixelsPerUnit, int innerWidth);

/// The white grid of the plan and perspective views (never printed).
void DrawGrid(platform::Dc& dc, const ViewTransform& view);

/// The elements visible in the projection: solid passes, then outlines, plot scales last.
void DrawElements(platform::Dc& dc, const ViewTransform& view, M139Data& model, const EditorViewState& state);

/// Developer drawing: a black line across the closest approach of every visible element with a
/// point list to every other visible element with a solid model.
void DrawClearances(platform::Dc& dc, const ViewTransform& view, M139Data& model,
                    const EditorViewState& state);

/// With the developer layout and the diagnostics switch of the extended ground-model options: the
/// clearances, then the solver's image-method comparison; otherwise nothing.
void DrawDeveloperDiagnostics(platform::Dc& dc, const ViewTransform& view, M139Data* model, M139Slvr& solver,
                              const EditorViewState& state);

/// The axis indicator and the grid and model lines (screen only, with a solver).
void DrawAxesAndInfo(platform::Dc& dc, const ViewTransform& view, M139Slvr& solver, const M139Data* model);

}  // namespace editor
