#pragma once

#include <string>

#include "platform/api/viewwindow.h"

class Electrode;
class M139Data;

namespace platform {
class GlContext;
}

/// What a 3-D view needs of the document that shows it; the document implements it (app/), tools
/// and tests serve a bare model. User-interface thread only.
class View3dHost {
public:
    virtual ~View3dHost() = default;
    /// The ground model of the case, or null while none is attached.
    virtual M139Data* GroundModel() = 0;
    /// The case name of the frame title ("SITE1").
    virtual std::string CaseName() const = 0;
    /// Sends (target, code) synchronously to the document's other views.
    virtual void BroadcastToViews(int target, int code) = 0;
    virtual void SetModified() = 0;
    /// The case's path without extension ("/cases/site1"); empty for a case never stored.
    virtual std::string CaseBasePath() const { return {}; }
    /// Asks how large a copy of the picture is to be: 0 as the window, 1 twice, 2 four times its
    /// size; -1 when the user cancels.
    virtual int AskBitmapSize() { return 0; }
    /// Asks where to write a bitmap file; empty when the user cancels.
    virtual std::string AskBitmapFilePath() { return {}; }
};

/// What a 3-D view needs of its window beyond every view's (repaints, capture, the rotation timer,
/// whose ticks call M139OglView::OnTimer, and the frame title): the cursor and the OpenGL context it
/// draws in. The widget implements it; tests record the calls.
class View3dWindow : public platform::ViewWindow {
public:
    enum class Cursor { Arrow, Select, Zoom, Rotate, Pan };

    virtual void SetCursor(Cursor cursor) = 0;
    /// The window's context, for picks outside a paint; null when it could not be made.
    virtual platform::GlContext* Context() = 0;
};
