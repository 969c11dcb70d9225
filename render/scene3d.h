#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "geometry/point3d.h"

/// Camera and light of one frame of the 3-D view, in the values the view keeps.
struct Scene3DSetup {
    int width = 1;
    int height = 1;
    /// Scene centre and radius R, metres.
    Point3D centre;
    double radius = 1.0;
    /// Vertical field of view, degrees.
    double fieldOfView = 45.0;
    /// Camera distance along z (negative: the model lies in front of the camera).
    double distance = -3.5;
    double panX = 0.0;
    double panY = 0.0;
    /// Degrees, about z and about x.
    double spin = 0.0;
    double tilt = -60.0;
    double ambient = 0.2;
    double diffuse = 1.0;
    double specular = 1.0;
    /// Light position in eye coordinates.
    Point3D light;
    /// Clear colour.
    float background[3] = {0.0f, 0.0f, 0.0f};
    bool showLight = true;
};

/// Clears the frame and sets viewport, projection, model-view and light 0 of the setup; draws the
/// light marker when asked. The model-view matrix is left as the camera's.
void SetUpScene3D(const Scene3DSetup& setup);
/// The camera of the setup as the model-view matrix.
void LoadSceneModelView(const Scene3DSetup& setup);
/// The perspective of the setup (field of view, aspect, 0.05 R to 20 R) multiplied into the
/// current matrix.
void MultiplyScenePerspective(const Scene3DSetup& setup);

/// Drawing states of the passes of a frame.
/// Solid elements: smooth shading, lighting on, no blending or culling, depth writes.
void BeginElementPass();
/// Translucent surfaces: like the element pass with alpha blending.
void BeginSurfacePass();
/// Plot frames: white smoothed lines for the wire frame, else translucent lit faces; `smooth`
/// chooses the shading of the faces.
void BeginFramePass(bool wireFrame, bool smooth);
/// The second plot-frame pass: flat lit faces, blended only when `blend`.
void BeginSecondFramePass(bool blend);
/// Lighting on with smooth or flat shading.
void BeginShadedPass(bool smooth);
/// Shifts the model-view matrix by dz metres along z.
void TranslateSceneZ(double dz);
/// The selection name of what is drawn next.
void LoadSelectionName(int name);

/// One record of the selection buffer.
struct SelectionHit {
    std::uint32_t minDepth = 0;
    std::uint32_t maxDepth = 0;
    int name = -1;
};

/// The hit records of `draw` in a pick region of `size` x `size` pixels centred at window pixel
/// (x, y) (rows from the top) under the camera of `setup`. A buffer too small for the hits is enlarged and
/// the drawing picked again, so that a crowded spot still yields every hit.
std::vector<SelectionHit> PickScene(const Scene3DSetup& setup, int x, int y, int size,
                                    const std::function<void()>& draw, std::size_t initialWords = 512);
/// Index into `hits` of the nearest hit (smallest minimum depth, the first among equals); -1 when
/// there is none.
int NearestHit(const std::vector<SelectionHit>& hits);

struct GLUtesselator;

/// The drawing tessellator of a 3-D view (begin, vertex and end go to OpenGL); its errors go to
/// the status bar as "OGL Error: <what>". Release it with DeleteViewTessellator.
GLUtesselator* NewViewTessellator();
void DeleteViewTessellator(GLUtesselator* tess);

/// Waits until the current context has drawn everything it was given.
void FinishScene();
/// Shows image rows y0 .. y0 + band height - 1 (counted from the bottom) of a width x height
/// picture in the current context's drawable, which is one band high: printing renders a large
/// picture band by band.
void SetSceneBandViewport(int width, int height, int y0);
/// Reads the lower-left width x height pixels of the current context's read buffer as 24-bit
/// rows of blue, green and red, bottom row first and no padding, into `bgr`.
void ReadSceneBgr(int width, int height, std::uint8_t* bgr);
/// The OpenGL renderer of the current context ("llvmpipe (LLVM 15.0.6, 256 bits)").
std::string SceneRendererName();

/// Records `draw` into a display list of the current context and returns its name: `list` when
/// it still names one of this context, else a new one. Drawing a recorded list costs far less
/// than drawing its primitives one by one.
unsigned RecordSceneList(unsigned list, const std::function<void()>& draw);
/// True when `list` names a display list of the current context.
bool IsSceneList(unsigned list);
void CallSceneList(unsigned list);
void DeleteSceneList(unsigned list);
