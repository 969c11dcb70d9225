/*
 * Renders OpenGL in software into a memory buffer that the context object owns. Create checks size
 * and memory, prepares the renderer and tries depth sizes; MakeCurrent then binds the buffer,
 * which must happen before any drawing, and ReadPixels converts it to an Image. The factory wraps
 * Create and shows the reason when memory was the obstacle.
 */
#include "platform/impl/osmesacontext.h"

#include <GL/osmesa.h>

#include <cstdio>
#include <string>
#include <utility>

#include "common/messagebox.h"
#include "platform/impl/rendererthreads.h"
#include "platform/impl/renderingmemory.h"

namespace platform {

std::unique_ptr<OsMesaContext> OsMesaContext::Create(int width, int height, std::string* refusal) {
    // A size out of range gives null and leaves `refusal` untouched, so the factory shows no
    // message for it.
    if (width <= 0 || height <= 0 || width > 16384 || height > 16384)
        return nullptr;
    // Refused before the renderer is asked: short of address space it crashes while it starts its
    // threads, instead of answering null.
    if (std::string fault = RendererRefusal(width, height); !fault.empty()) {
        if (refusal != nullptr)
            *refusal = std::move(fault);
        return nullptr;
    }
    // Both preparations have to precede the creation of the context below.
    BoundRendererThreads(width, height);
    KeepFreedMemoryForRendering();
    // The deepest depth buffer OSMesa grants, always with an 8-bit stencil.
    for (int depth : {32, 24, 16}) {
        // Plain new, since the constructor is private and make_unique could not reach it.
        if (OSMesaContext context = OSMesaCreateContextExt(OSMESA_RGBA, depth, 8, 0, nullptr))
            return std::unique_ptr<OsMesaContext>(new OsMesaContext(context, width, height));
    }
    return nullptr;
}

// Four bytes a pixel, 1,228,800 for 640 by 480. The buffer is not resized later, so the address
// given to OSMesa stays valid.
OsMesaContext::OsMesaContext(void* context, int width, int height)
    : m_context(context),
      m_width(width),
      m_height(height),
      m_buffer(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4) {}

OsMesaContext::~OsMesaContext() {
    auto* context = static_cast<OSMesaContext>(m_context);
    // Unbound first, so that no destroyed context stays current; the buffer goes last, after this
    // body has run.
    if (OSMesaGetCurrentContext() == context)
        DoneCurrent();
    OSMesaDestroyContext(context);
}

bool OsMesaContext::MakeCurrent() {
    if (!OSMesaMakeCurrent(static_cast<OSMesaContext>(m_context), m_buffer.data(), GL_UNSIGNED_BYTE, m_width,
                           m_height))
        return false;
    // A gl* call that reaches no context (the GLVND library bound ahead of libOSMesa) answers null.
    if (glGetString(GL_VERSION) == nullptr) {
        // Static, so the hint is printed once per process however many contexts fail.
        static bool told = false;
        if (!told)
            std::fputs("OpenGL calls do not reach OSMesa: link libOSMesa ahead of libOpenGL\n", stderr);
        told = true;
        DoneCurrent();
        return false;
    }
    GLint depth = 0;
    // The granted depth can be queried only while the context is current.
    glGetIntegerv(GL_DEPTH_BITS, &depth);
    m_depthBits = depth;
    return true;
}

void OsMesaContext::DoneCurrent() {
    // Leaves the binding alone when another context is current.
    if (OSMesaGetCurrentContext() == static_cast<OSMesaContext>(m_context))
        OSMesaMakeCurrent(nullptr, nullptr, GL_UNSIGNED_BYTE, 0, 0);
}

Image OsMesaContext::ReadPixels() {
    // glFinish acts on whichever context is current, so it is skipped when that is not this one;
    // the buffer is then copied as it stands.
    if (OSMesaGetCurrentContext() == static_cast<OSMesaContext>(m_context))
        glFinish();
    Image image;
    image.width = m_width;
    image.height = m_height;
    image.pixels.resize(static_cast<std::size_t>(m_width) * static_cast<std::size_t>(m_height));
    // The buffer holds R, G, B, A bytes with the bottom row first.
    for (int y = 0; y < m_height; ++y) {
        // Flips the picture: at height 480, output row 0 comes from buffer row 479.
        const unsigned char* row = m_buffer.data() + static_cast<std::size_t>(m_height - 1 - y) * m_width * 4;
        std::uint32_t* out = image.pixels.data() + static_cast<std::size_t>(y) * m_width;
        for (int x = 0; x < m_width; ++x) {
            const unsigned char* p = row + static_cast<std::size_t>(x) * 4;
            // Bytes 10, 20, 30 (hex) become 0xFF102030; the stored alpha is dropped.
            out[x] = 0xFF000000u | (std::uint32_t{p[0]} << 16) | (std::uint32_t{p[1]} << 8) | p[2];
        }
    }
    return image;
}

std::unique_ptr<GlContext> OsMesaContextFactory::CreateOffscreen(int width, int height) {
    std::string refusal;
    auto context = OsMesaContext::Create(width, height, &refusal);
    if (!refusal.empty())
        KyrMessageBox(refusal);
    return context;
}

}  // namespace platform
