/*
 * Draws with fixed-function OpenGL into off-screen contexts and checks the pixels read back. A
 * context is created, made current, drawn to, read and then released; GL calls made before
 * MakeCurrent would have no context to act on. ReadPixels gives 0xAARRGGBB values with the top row
 * first, the reverse of GL's row order.
 */
#include <gtest/gtest.h>

#include <GL/gl.h>

#include "platform/api/services.h"
#include "platform/impl/osmesacontext.h"
#include "tests/platform/scopeddrawingservices.h"

namespace {

using platform::Image;
using platform::OsMesaContext;

TEST(OsMesaContext, ClearsAndDrawsATriangleReadBackTopRowFirst) {
    auto context = OsMesaContext::Create(64, 48);
    ASSERT_NE(context, nullptr);
    ASSERT_TRUE(context->MakeCurrent());
    EXPECT_GE(context->DepthBits(), 24);
    GLint stencil = 0;
    glGetIntegerv(GL_STENCIL_BITS, &stencil);
    EXPECT_EQ(stencil, 8);

    glViewport(0, 0, 64, 48);
    glClearColor(0.0f, 0.0f, 1.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(0, 64, 0, 48, -1, 1);  // y up: GL row 0 is the bottom
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glColor3ub(255, 0, 0);
    glBegin(GL_TRIANGLES);  // fixed-function immediate mode: a compatibility context
    glVertex2f(0, 0);
    glVertex2f(32, 0);
    glVertex2f(0, 24);
    glEnd();
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));

    const Image image = context->ReadPixels();
    ASSERT_EQ(image.width, 64);
    ASSERT_EQ(image.height, 48);
    // Image row 46 of 48 is GL row 48 - 1 - 46 = 1, where the triangle reaches from x = 0 to about
    // x = 30, so x = 2 is red and x = 60 is not.
    EXPECT_EQ(image.Pixel(2, 46), 0xFFFF0000u) << "the triangle sits in the bottom-left corner";
    EXPECT_EQ(image.Pixel(2, 1), 0xFF0000FFu) << "top row first: the top is still the clear colour";
    EXPECT_EQ(image.Pixel(60, 46), 0xFF0000FFu);
    context->DoneCurrent();
}

TEST(OsMesaContext, RefusesEmptySizes) {
    EXPECT_EQ(OsMesaContext::Create(0, 10), nullptr);
    EXPECT_EQ(OsMesaContext::Create(10, -1), nullptr);
}

TEST(DrawingServices, InstallsContextsThatDrawOffScreen) {
    // Declared before the context, so that the context is destroyed first, while these services
    // are still in place.
    winkyr_test::ScopedDrawingServices drawing;
    auto context = platform::GetGlContextFactory().CreateOffscreen(8, 8);
    ASSERT_NE(context, nullptr) << "the stand-in makes none";
    ASSERT_TRUE(context->MakeCurrent());
    glClearColor(0.0f, 1.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    EXPECT_EQ(context->ReadPixels().Pixel(7, 7), 0xFF00FF00u);
    context->DoneCurrent();
}

}  // namespace
