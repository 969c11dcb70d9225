#pragma once

/// How far, in screen pixels, a click may lie from an element's drawn line, outline, handle or
/// vertex and still pick it. Every element's HitTest measures with it; a symbol drawn larger than
/// it (a rod's rings, a connector's square) is picked anywhere on the symbol as well.
inline constexpr int kPickTolerancePixels = 8;
