#pragma once

#include <QString>
#include <QTimer>
#include <QWidget>

#include <string>

#include "platform/api/viewwindow.h"
#include "platform/impl/frametitle.h"
#include "platform/impl/pointerwidget.h"

namespace platform {

/// The widget of a view's window: the mouse as PointerInput and the ViewWindow services every view
/// window gives alike. `Window` is the view's own window interface (a ViewWindow); the widget adds
/// what that interface asks beyond these and connects the timer's ticks to its view.
template <class Widget, class Window>
class ViewWindowWidget : public PointerWidget<Widget>, public Window {
public:
    explicit ViewWindowWidget(QWidget* parent) : PointerWidget<Widget>(parent) {}

    void Invalidate() override { this->update(); }
    void Capture(bool on) override {
        if (on)
            this->grabMouse();
        else
            this->releaseMouse();
    }
    void StartTimer(int milliseconds) override { m_viewTimer.start(milliseconds); }
    void StopTimer() override { m_viewTimer.stop(); }
    /// The title of the frame that holds the view (with the frame's number among its document's
    /// windows), and the view's own.
    void SetFrameTitle(const std::string& title) override {
        const QString text = QString::fromStdString(title);
        // The view's own first: a sub-window takes up the title its widget changes to.
        this->setWindowTitle(text);
        if (QWidget* frame = this->parentWidget())
            frame->setWindowTitle(NumberedFrameTitle(*frame, text));
    }

protected:
    QTimer m_viewTimer;
};

}  // namespace platform
