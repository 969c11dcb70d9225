#pragma once

namespace platform {

/// Lets the process keep up to 64 MB of freed memory instead of handing it back to the system at
/// once. Mesa's software renderer allocates and frees buffers of megabytes in every frame; handed
/// back each time, they come again as fresh zeroed pages, which cost a busy machine as much as
/// the drawing itself. Called when an OpenGL context is made; only the first call does anything.
void KeepFreedMemoryForRendering();

}  // namespace platform
