#pragma once

#include <QRect>

struct DiagnPlot;
class QPainter;

// The drawing kit of the diagnostics windows: grid, the two traces and the texts of a DiagnPlot on
// the painter of the window's plot control. Each keeps the painter's pen and font as it found them
// and leaves clipping to the caller.

/// Sets the plot rectangle (the client rectangle less 10 pixels each side) and draws the grid:
/// minor lines in dark grey, one tenth of a division apart, major lines in grey.
void DrawDiagnGrid(QPainter& painter, const QRect& client, DiagnPlot& plot);
/// The shown traces as polylines of at most about 1024 vertices, from the first point right of
/// the x minimum to the last one within the x maximum.
void DrawDiagnTraces(QPainter& painter, const DiagnPlot& plot);
/// The non-empty title (white) and trace texts (in their trace's colour), from 60 pixels above
/// the bottom of the plot rectangle down.
void DrawDiagnTexts(QPainter& painter, const DiagnPlot& plot);
