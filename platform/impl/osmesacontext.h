#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/api/glcontext.h"

namespace platform {

/// An off-screen OpenGL 1.x compatibility context on OSMesa, drawing into memory: RGBA colour,
/// 32-bit depth where OSMesa offers it (else 24 or 16), 8-bit stencil. Code that calls gl*
/// functions directly must resolve them to libOSMesa (platform_impl links it ahead of the other
/// GL libraries).
class OsMesaContext final : public GlContext {
public:
    /// Null when OSMesa cannot make the context or the size is not positive, and when the
    /// process's address space has no room for it (the reason then in `refusal`, when given).
    /// The first context bounds the renderer's threads (BoundRendererThreads).
    static std::unique_ptr<OsMesaContext> Create(int width, int height, std::string* refusal = nullptr);
    ~OsMesaContext() override;
    OsMesaContext(const OsMesaContext&) = delete;
    OsMesaContext& operator=(const OsMesaContext&) = delete;

    bool MakeCurrent() override;
    void DoneCurrent() override;
    IntSize Size() const override { return {m_width, m_height}; }
    /// Finishes drawing and reads the colour buffer, top row first, as opaque pixels.
    Image ReadPixels() override;
    /// Depth-buffer bits of the context (0 before the first MakeCurrent).
    int DepthBits() const { return m_depthBits; }

private:
    OsMesaContext(void* context, int width, int height);

    void* m_context;  // OSMesaContext
    int m_width;
    int m_height;
    int m_depthBits = 0;
    std::vector<unsigned char> m_buffer;
};

/// Makes OSMesa contexts; a context the address space has no room for is refused with a message.
class OsMesaContextFactory final : public GlContextFactory {
public:
    std::unique_ptr<GlContext> CreateOffscreen(int width, int height) override;
};

}  // namespace platform
