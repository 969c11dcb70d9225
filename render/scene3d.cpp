#include "render/scene3d.h"

#include <GL/gl.h>
#include <GL/glu.h>

#include <algorithm>
#include <string>

#include "common/statustext.h"
#include "render/glsolids.h"

namespace {

void SetEmission(float r, float g, float b) {
    const GLfloat emission[4] = {r, g, b, 1.0f};
    glMaterialfv(GL_FRONT_AND_BACK, GL_EMISSION, emission);
}

/// A lamp at the light: a glowing bulb on a short stem turned with the view's tilt.
void DrawLightMarker(double radius, double tilt) {
    glDisable(GL_BLEND);
    glEnable(GL_LIGHTING);
    glShadeModel(GL_SMOOTH);
    const double r = 0.015 * radius;
    GLUquadric* quadric = gluNewQuadric();
    gluQuadricDrawStyle(quadric, GLU_FILL);
    gluQuadricNormals(quadric, GLU_SMOOTH);
    SetEmission(1.0f, 1.0f, 0.5f);
    gluSphere(quadric, 2 * r, 12, 12);
    SetEmission(0.7f, 0.5f, 0.2f);
    glRotated(tilt, 1, 0, 0);
    gluCylinder(quadric, r, r, 4 * r, 12, 1);
    SetEmission(0.2f, 0.2f, 0.2f);
    glTranslated(0, 0, 4 * r);
    gluDisk(quadric, 0, r, 12, 1);
    gluDeleteQuadric(quadric);
    // The elements' materials set no emission of their own.
    SetEmission(0.0f, 0.0f, 0.0f);
}

}  // namespace

void MultiplyScenePerspective(const Scene3DSetup& setup) {
    const double aspect = static_cast<double>(setup.width) / std::max(1, setup.height);
    gluPerspective(setup.fieldOfView, aspect, 0.05 * setup.radius, 20 * setup.radius);
}

void LoadSceneModelView(const Scene3DSetup& setup) {
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glTranslated(setup.panX, setup.panY, setup.distance);
    glRotated(setup.tilt, 1, 0, 0);
    glRotated(setup.spin, 0, 0, 1);
    glTranslated(-setup.centre.x, -setup.centre.y, -setup.centre.z);
}

void SetUpScene3D(const Scene3DSetup& setup) {
    const auto a = static_cast<GLfloat>(setup.ambient);
    const auto d = static_cast<GLfloat>(setup.diffuse);
    const auto s = static_cast<GLfloat>(setup.specular);
    const GLfloat ambient[4] = {a, a, a, 1.0f};
    const GLfloat diffuse[4] = {d, d, d, 1.0f};
    const GLfloat specular[4] = {s, s, s, 1.0f};
    glClearColor(setup.background[0], setup.background[1], setup.background[2], 1.0f);

    LoadSceneModelView(setup);

    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    MultiplyScenePerspective(setup);
    glViewport(0, 0, setup.width, setup.height);
    glDepthMask(GL_TRUE);
    glEnable(GL_DEPTH_TEST);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    glTranslated(setup.light.x, setup.light.y, setup.light.z);
    const GLfloat origin[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    glLightfv(GL_LIGHT0, GL_AMBIENT, ambient);
    glLightfv(GL_LIGHT0, GL_DIFFUSE, diffuse);
    glLightfv(GL_LIGHT0, GL_SPECULAR, specular);
    glLightfv(GL_LIGHT0, GL_POSITION, origin);
    glEnable(GL_LIGHT0);
    if (setup.showLight)
        DrawLightMarker(setup.radius, setup.tilt);
    glPopMatrix();
}

void BeginShadedPass(bool smooth) {
    glShadeModel(smooth ? GL_SMOOTH : GL_FLAT);
    glEnable(GL_LIGHTING);
    glEnable(GL_LIGHT0);
}

void BeginElementPass() {
    BeginShadedPass(true);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    glDepthMask(GL_TRUE);
}

void BeginSurfacePass() {
    BeginElementPass();
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
}

void BeginFramePass(bool wireFrame, bool smooth) {
    if (wireFrame) {
        glLineWidth(1.0f);
        glDisable(GL_LIGHTING);
        glDisable(GL_LIGHT0);
        glColor3d(1.0, 1.0, 1.0);
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glEnable(GL_LINE_SMOOTH);
        glHint(GL_LINE_SMOOTH_HINT, GL_NICEST);
    } else {
        glShadeModel(smooth ? GL_SMOOTH : GL_FLAT);
    }
}

void BeginSecondFramePass(bool blend) {
    BeginShadedPass(false);
    if (blend)
        glEnable(GL_BLEND);
    else
        glDisable(GL_BLEND);
}

void TranslateSceneZ(double dz) {
    glTranslated(0, 0, dz);
}

void LoadSelectionName(int name) {
    glLoadName(static_cast<GLuint>(name));
}

std::vector<SelectionHit> PickScene(const Scene3DSetup& setup, int x, int y, int size,
                                    const std::function<void()>& draw, std::size_t initialWords) {
    // The camera of the frame the user clicked into.
    glViewport(0, 0, setup.width, setup.height);
    GLint viewport[4] = {0, 0, setup.width, setup.height};
    LoadSceneModelView(setup);
    std::vector<GLuint> buffer(std::max<std::size_t>(initialWords, 4));
    GLint count = -1;
    for (;;) {
        glSelectBuffer(static_cast<GLsizei>(buffer.size()), buffer.data());
        glRenderMode(GL_SELECT);
        glInitNames();
        glPushName(static_cast<GLuint>(-1));
        glMatrixMode(GL_PROJECTION);
        glPushMatrix();
        glLoadIdentity();
        gluPickMatrix(x, viewport[3] - y, size, size, viewport);
        MultiplyScenePerspective(setup);
        glMatrixMode(GL_MODELVIEW);
        draw();
        glMatrixMode(GL_PROJECTION);
        glPopMatrix();
        glMatrixMode(GL_MODELVIEW);
        glFlush();
        count = glRenderMode(GL_RENDER);
        // A negative count says the records did not fit: pick again with room for all of them.
        if (count >= 0 || buffer.size() >= (std::size_t{1} << 26))
            break;
        buffer.resize(buffer.size() * 4);
    }
    std::vector<SelectionHit> hits;
    std::size_t at = 0;
    for (GLint i = 0; i < count && at + 3 <= buffer.size(); ++i) {
        const GLuint names = buffer[at];
        SelectionHit hit;
        hit.minDepth = buffer[at + 1];
        hit.maxDepth = buffer[at + 2];
        if (names > 0 && at + 3 + names <= buffer.size())
            hit.name = static_cast<int>(buffer[at + 3 + names - 1]);
        hits.push_back(hit);
        at += 3 + names;
    }
    return hits;
}

int NearestHit(const std::vector<SelectionHit>& hits) {
    int best = -1;
    for (std::size_t i = 0; i < hits.size(); ++i) {
        if (best < 0 || hits[i].minDepth < hits[static_cast<std::size_t>(best)].minDepth)
            best = static_cast<int>(i);
    }
    return best;
}

namespace {

void ReportTessellationError(unsigned int code) {
    const auto* text = reinterpret_cast<const char*>(gluErrorString(code));
    SetStatusText(std::string("OGL Error: ") + (text != nullptr ? text : "?"));
}

}  // namespace

GLUtesselator* NewViewTessellator() {
    return NewDrawTessellator(&ReportTessellationError);
}

void DeleteViewTessellator(GLUtesselator* tess) {
    if (tess != nullptr)
        gluDeleteTess(tess);
}

void FinishScene() {
    glFinish();
}

void SetSceneBandViewport(int width, int height, int y0) {
    glViewport(0, -y0, width, height);
}

void ReadSceneBgr(int width, int height, std::uint8_t* bgr) {
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_BGR, GL_UNSIGNED_BYTE, bgr);
}

std::string SceneRendererName() {
    const auto* name = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    return name != nullptr ? name : "";
}

unsigned RecordSceneList(unsigned list, const std::function<void()>& draw) {
    if (!IsSceneList(list))
        list = glGenLists(1);
    if (list == 0)
        return 0;
    glNewList(list, GL_COMPILE);
    draw();
    glEndList();
    return list;
}

bool IsSceneList(unsigned list) {
    return list != 0 && glIsList(list) == GL_TRUE;
}

void CallSceneList(unsigned list) {
    glCallList(list);
}

void DeleteSceneList(unsigned list) {
    if (IsSceneList(list))
        glDeleteLists(list, 1);
}
