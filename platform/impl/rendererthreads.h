#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace platform {

/// What the process's address space leaves for the software OpenGL renderer (Mesa's llvmpipe, on
/// OSMesa off screen and in the windows of a machine without a graphics driver). The renderer
/// starts two threads a rasteriser thread (rasterising and compute), one rasteriser a processor
/// unless told, and every thread reserves its stack and a malloc arena: under an address-space
/// limit (ulimit -v) sixteen of them took 2.5 GB, and the process crashed inside the context's
/// creation or hung when a later thread could not start.
struct RendererBudget {
    /// Rasteriser threads that fit; 0 draws on the calling thread alone.
    int threads = 0;
    /// Why no context fits, or empty.
    std::string refusal;
};

/// The address space a process has and uses, in bytes.
struct AddressSpace {
    std::optional<std::uint64_t> limit;  ///< none: unlimited
    std::uint64_t used = 0;
    std::uint64_t stackPerThread = 0;
};

/// The budget of a context of `width` x `height` pixels in `space`, with `processors` to use.
/// Without a limit the renderer's own choice stands (`threads` is the processor count).
RendererBudget RendererBudgetFor(const AddressSpace& space, int processors, int width, int height);

/// The process's address-space limit, its present size and the stack a new thread reserves.
AddressSpace ProcessAddressSpace();

/// Why this process has no room for a context of `width` x `height` pixels, or empty.
std::string RendererRefusal(int width, int height);

/// Sets the renderer's thread count (LP_NUM_THREADS) to what the process's address space leaves
/// room for beside a picture of `width` x `height`, unless the user set it; without a limit the
/// renderer's own choice stands. The renderer reads it once, when the process's first OpenGL
/// context is made: call before then (the first call decides; later ones do nothing).
void BoundRendererThreads(int width, int height);

}  // namespace platform
