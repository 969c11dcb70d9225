#pragma once

#include "platform/api/geometrytypes.h"

namespace platform {
class Dc;
}
struct ViewTransform;

/// Outline of a conductor of half-width r pixels between two screen points: two parallel lines and a
/// circle at each end, clipped to the view; a segment under one pixel gives one circle.
void DrawThickSegment(platform::Dc& dc, double x1, double y1, double x2, double y2, double r,
                      const ViewTransform& view);
/// Connector symbol of size |s| (four arms and a centre circle); a negative s adds an outer ring.
void DrawConnectorSymbol(platform::Dc& dc, const ViewTransform& view, double x, double y, double s);
/// Node-interface symbol with up to two text lines (either may be null), in the current text colour.
void DrawNodeSymbol(platform::Dc& dc, const ViewTransform& view, double x, double y, const char* text1,
                    const char* text2);
/// Pig-tail symbol of size factor s.
void DrawPigMark(platform::Dc& dc, const ViewTransform& view, double x, double y, double s);
/// Circle of radius r screen pixels (times the pixel factor, as its label's font) with a bold label
/// in the given text colour.
void DrawLabeledCircle(platform::Dc& dc, const ViewTransform& view, double x, double y, double r,
                       const char* text, platform::Color color);
/// Filled triangle based on p1 pointing toward p2, size pixels long; nothing when p2 is within half
/// a pixel of p1.
void DrawDirectionTriangle(platform::Dc& dc, platform::IntPoint p1, platform::IntPoint p2, double size,
                           platform::Color color);
/// Zigzag line between two screen points with a step of about 2s pixels, clipped to the view.
void DrawZigzagLine(platform::Dc& dc, const ViewTransform& view, double x1, double y1, double x2, double y2,
                    double s);
/// Filled lightning bolt 64 pixels high centred on (x, y); the black pen stays selected.
void DrawLightningBolt(platform::Dc& dc, int x, int y, platform::Color color);
void DrawLightningBoltSized(platform::Dc& dc, int x, int y, platform::Color color, int size);
