#pragma once

#include <string>

#include "platform/api/printing.h"
#include "platform/api/viewwindow.h"

class CSoil;
class M139Data;
class M139Slvr;

/// What an editor view needs of the document that shows it: the document implements it (app/), so
/// that the editor never includes the application. User-interface thread only.
class EditorHost {
public:
    virtual ~EditorHost() = default;

    /// The ground model of the case, or null while none is attached.
    virtual M139Data* GroundModel() = 0;
    /// The case's solver, or null.
    virtual M139Slvr* Solver() = 0;
    /// The case name of the frame title ("SITE1").
    virtual std::string CaseName() const = 0;
    /// Sends (target, code) synchronously to every view of the document, `sender` excluded
    /// (nullptr: all, the sender included).
    virtual void BroadcastToViews(const void* sender, int target, int code) = 0;
    /// Sets the document's modified flag.
    virtual void SetModified() = 0;
    /// The grounding-system name dialog (a double click beside every element); the host's dialog.
    /// May do nothing.
    virtual void EditSystemName() {}
    /// Opens a 3-D view of the document's ground model; may do nothing.
    virtual void Open3DView() {}
    /// Reads the case's saved ground model into `scratch`, a model of its own: 1 when read, 0
    /// after the reader's message, -1 when the case has never been saved.
    virtual int ReadSavedGroundModel(M139Data& /*scratch*/) { return -1; }
    /// The program's page set-up (Print Setup) that printing starts from.
    virtual platform::PageSetup PrintPageSetup() const { return {}; }
    /// The case's fault current (amperes), which a solution of the editor lets flow into the
    /// grounding system with every group tied; 0 when the host has none.
    virtual double FaultCurrent() const { return 0.0; }
    /// The case's fault current form; false when the host has none.
    virtual bool EditFaultCurrent() { return false; }
    /// The soil interpretation of the case, whose forms edit the model's soil; null without one.
    virtual CSoil* Soil() { return nullptr; }
};

/// What an editor view needs of its window beyond every view's (repaints, capture, the flash
/// timer, whose ticks call M139View::OnFlashTimer, and the frame title): an immediate repaint, the
/// cursor and the right-click menu. The widget implements it; tests record the calls.
class EditorWindow : public platform::ViewWindow {
public:
    /// The cursors the view shows; the widget maps them to its pictures.
    enum class Cursor {
        Arrow,
        Insert,
        ZoomRectangle,
        SelectRectangle,
        Pan,
        Rotate,
        EndVertices,
        ModeGroup,
        ModeType,
        ModeLayer,
        ModeDepth,
        ModeSize
    };

    /// Repaints at once.
    virtual void UpdateNow() = 0;
    virtual void SetCursor(Cursor cursor) = 0;
    /// The view's right-click menu at the client point; with `afterDoubleClickTime` it opens only
    /// when no second click follows within the desktop's double-click time. May do nothing.
    virtual void ShowContextMenu(int /*x*/, int /*y*/, bool /*afterDoubleClickTime*/) {}
};
