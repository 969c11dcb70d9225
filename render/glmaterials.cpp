/*
 * Turns a packed colour into fixed-function GL material state, with red in the low byte. Opaque
 * requests pass through a one-colour cache that skips repeated GL calls, while translucent ones
 * bypass and clear it. Both paths end in one helper that sets the face's material, and unlit
 * drawing sets only the current colour.
 */
#include "render/glmaterials.h"

#include <GL/gl.h>

namespace {

// Ambient passes 512 and diffuse 255, so a full channel gives about 0.498 ambient and 1.0 diffuse.
float Channel(int c, int shift, float divisor) {
    return static_cast<float>((c >> shift) & 0xFF) / divisor;
}

/// The lit material of `face`: its colours and the shininess every material here has.
void SetFaceMaterial(GLenum face, const GLfloat* ambient, const GLfloat* diffuse, const GLfloat* specular,
                     const GLfloat* emission) {
    glMaterialfv(face, GL_SPECULAR, specular);
    glMaterialf(face, GL_SHININESS, 10.0f);
    glMaterialfv(face, GL_AMBIENT, ambient);
    glMaterialfv(face, GL_DIFFUSE, diffuse);
    glMaterialfv(face, GL_EMISSION, emission);
}

}  // namespace

int GlMaterialCache::SetMaterial(int c) {
    if (c == m_lastColor)
        return c;
    const int former = m_lastColor;
    m_lastColor = c;
    const GLfloat ambient[4] = {Channel(c, 0, 512.0f), Channel(c, 8, 512.0f), Channel(c, 16, 512.0f), 1.0f};
    const GLfloat diffuse[4] = {Channel(c, 0, 255.0f), Channel(c, 8, 255.0f), Channel(c, 16, 255.0f), 1.0f};
    const GLfloat specular[4] = {0.5f, 0.5f, 0.5f, 1.0f};
    const GLfloat emission[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    glShadeModel(GL_SMOOTH);
    glEnable(GL_LIGHTING);
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
    SetFaceMaterial(GL_FRONT, ambient, diffuse, specular, emission);
    return former;
}

void GlMaterialCache::SetTranslucentMaterial(int c, double a) {
    // Clearing first makes the SetMaterial call below run in full even for the colour cached
    // before, which also switches blending off again. After a translucent material the next opaque
    // request likewise sets everything anew.
    m_lastColor = -1;
    if (a > 0.99) {
        SetMaterial(c);
        return;
    }
    const auto alpha = static_cast<float>(a);
    const GLfloat ambient[4] = {Channel(c, 0, 1024.0f), Channel(c, 8, 1024.0f), Channel(c, 16, 1024.0f),
                                alpha};
    const GLfloat diffuse[4] = {Channel(c, 0, 255.0f), Channel(c, 8, 255.0f), Channel(c, 16, 255.0f), alpha};
    const GLfloat specular[4] = {0.5f, 0.5f, 0.5f, alpha};
    const GLfloat emission[4] = {0.0f, 0.0f, 0.0f, alpha};
    glShadeModel(GL_SMOOTH);
    glEnable(GL_LIGHTING);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glEnable(GL_BLEND);
    glDepthMask(GL_TRUE);
    // The far side shows through the near one, so back faces must be drawn too.
    glDisable(GL_CULL_FACE);
    SetFaceMaterial(GL_FRONT_AND_BACK, ambient, diffuse, specular, emission);
}

void SetGlUnlitColor(int c) {
    glDisable(GL_LIGHTING);
    glColor3d(((c >> 0) & 0xFF) / 255.0, ((c >> 8) & 0xFF) / 255.0, ((c >> 16) & 0xFF) / 255.0);
}
