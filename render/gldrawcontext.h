#pragma once

#include <cstdint>

class GlRenderer;
struct GLUtesselator;

/// The record a 3-D view hands to every element's 3-D drawing: every value of the view that an
/// element reads while it draws, so that elements never reach back into the view itself. It lives
/// inside the view and is valid as long as the view.
struct GlDrawContext {
    /// 1 during the first plot-frame loop, 2 during the second.
    int iPass = 1;
    int iDataIndex = 0;
    int iWireFrame = 0;
    int iSmooth = 1;
    int iTimeDomain = 0;
    /// Phase angle of time-domain plots, radians.
    double dOffset = 0.0;
    /// Metres; elements raise the radii they pass to the cylinder and sphere primitives to it.
    double dMinRadius = 0.0;
    double dPlotScale = 0.5;
    /// Metres: larger planar side of the visible plot frames, 1.0 when there is none.
    double dFrameExtent = 1.0;
    double dScale1 = 1.0;
    double dScale2 = 1.0;
    double dScale3 = 1.0;
    double dScale4 = 1.0;
    double dOpacity = 0.8;
    /// 1 while the striking spheres of elements with a striking factor above 1 are shown.
    int iStrikeMarkers = 1;
    /// Degrees.
    double dSpinAngle = 0.0;
    /// Degrees.
    double dTiltAngle = -60.0;
    /// The ground model's colour bands of the plot-frame surfaces: ENABLE_SURFACE_COLORS, the
    /// SURFACE_COLORS (COLORREF, lowest band first) and the two SURFACE_VOLTAGES between them.
    int iSurfaceBands = 0;
    std::uint32_t surfaceColors[3] = {};
    double dSurfaceVoltages[2] = {};
    /// Volts, by plot quantity code: the permissible voltage of the plot frames' second pass.
    double dPermissibleVoltage[5] = {};
    GLUtesselator* pTess = nullptr;
    GlRenderer* pRenderer = nullptr;
};
