#pragma once

#include <QCursor>

#include "editor/editorhost.h"

/// The editor's own cursor for each state of the view, drawn from its SVG pictures; the arrow of
/// the window for the plain selection mode.
QCursor EditorCursor(EditorWindow::Cursor cursor);
