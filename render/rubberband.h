#pragma once

#include "platform/api/geometrytypes.h"

namespace platform {
class Dc;
}

/// The fixed corner of the editor's rectangle selection and the corner drawn last (UI thread only).
extern platform::IntPoint g_RubberBandAnchor;
extern platform::IntPoint g_RubberBandCorner;

/// Inverting (NOTXOR) dashed rectangle between the anchor and a corner. start != 0 sets the anchor
/// and corner to the point and draws nothing; a move erases the band drawn last and draws the one to
/// the point; a null point only erases.
void DrawRubberBand(platform::Dc& dc, const platform::IntPoint* point, int start);
