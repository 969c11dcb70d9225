#pragma once

#include <memory>

#include "platform/api/geometrytypes.h"
#include "platform/api/image.h"

namespace platform {

/// An OpenGL 1.x (compatibility) context with its drawable: RGB 24-bit, depth 32-bit where
/// available, stencil 8-bit.
class GlContext {
public:
    virtual ~GlContext() = default;
    virtual bool MakeCurrent() = 0;
    virtual void DoneCurrent() = 0;
    virtual IntSize Size() const = 0;
    /// Reads the current colour buffer back, top row first.
    virtual Image ReadPixels() = 0;
};

/// Makes off-screen contexts (bitmap export, video frames, tests).
class GlContextFactory {
public:
    virtual ~GlContextFactory() = default;
    virtual std::unique_ptr<GlContext> CreateOffscreen(int width, int height) = 0;
};

}  // namespace platform
