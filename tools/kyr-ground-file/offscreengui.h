#pragma once

#include <memory>

class QGuiApplication;

/// The toolkit started without a display for the tool's pictures, with the image codec installed
/// while it lives. Only the toolkit's errors reach stderr: its notes about the environment are not
/// among the tool's lines.
class OffscreenGui {
public:
    OffscreenGui(int& argc, char** argv);
    ~OffscreenGui();
    OffscreenGui(const OffscreenGui&) = delete;
    OffscreenGui& operator=(const OffscreenGui&) = delete;

private:
    std::unique_ptr<QGuiApplication> m_app;
};
