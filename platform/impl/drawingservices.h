#pragma once

namespace platform {

/// Installs the drawing-side backends: the image codec (Qt readers), the clipboard (QClipboard),
/// printing (Qt Print Support) and the off-screen OpenGL contexts (OSMesa). Call once at start-up,
/// after the QApplication exists.
void InstallDrawingServices();

}  // namespace platform
