#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "forms/cxobject.h"

namespace platform {
class Dc;
struct Image;
}  // namespace platform

/// Owner-drawn area (kind 12): the owner paints it and takes its mouse input through callbacks.
class CxDrawBox : public CxObject {
public:
    /// (device context, form, owner, left, top, right, bottom in pixels).
    using PaintCallback = std::function<void(platform::Dc*, CxDialog*, void*, int, int, int, int)>;

    CxDrawBox() : CxObject(forms::ItemKind::DrawBox) {}

    /// Sets the meter value; true when it differs from the shown one by more than 0.001, so that the
    /// caller repaints.
    bool SetMeterValue(double value);

    std::uint32_t m_backColour = 0xFFFFFF;
    /// 4: the background becomes the button-face colour.
    int m_frameStyle = 3;
    int m_backgroundFilled = 1;
    PaintCallback m_onPaint;
    /// The second paint callback, with the box's id after the rectangle.
    std::function<void(platform::Dc*, CxDialog*, void*, int, int, int, int, int)> m_onPaintWithId;
    /// Mouse callbacks: (device context, form, owner, key flags, x, y).
    using MouseCallback = std::function<void(platform::Dc*, CxDialog*, void*, int, int, int)>;
    MouseCallback m_onLButtonDown;
    MouseCallback m_onLButtonUp;
    MouseCallback m_onRButtonDown;
    MouseCallback m_onRButtonUp;
    MouseCallback m_onLButtonDblClk;
    MouseCallback m_onRButtonDblClk;
    MouseCallback m_onMouseMove;
    /// (device context, form, owner, key flags, wheel delta, x, y).
    std::function<void(platform::Dc*, CxDialog*, void*, int, int, int, int)> m_onWheel;
    /// The meter: switch, style (0 level bar, 1 pointer bar, 2 pointer triangle, 3 needle gauge).
    int m_meterOn = 0;
    int m_meterStyle = 0;
    /// The box's picture, loaded by the owner (drawn stretched under the paint callbacks).
    const platform::Image* m_backgroundImage = nullptr;
    /// The rectangle inside the edge where the owner paints: the pixel rectangle less 3 pixels.
    platform::IntRect InnerRect() const;
    /// Draws the meter for the value in the inner rectangle.
    void DrawMeter(platform::Dc& dc, const platform::IntRect& inner, double value) const;
    /// Paint through an off-screen memory context filled with the background colour.
    int m_doubleBuffer = 1;
    int m_zoom = 0;
    double m_zoomScale = 1.0;
    double m_zoomOffsetX = 0.0;
    double m_zoomOffsetY = 0.0;
    /// Optional picture stretched into the box, inset by one pixel.
    std::string m_backgroundBitmap;
    double m_meterValue = 0.0;

protected:
    bool Paint(platform::Dc& dc, const forms::FormTransform& t, const platform::IntRect& rect) override;
    bool LoadFields(forms::DfeReader& reader, int version) override;
};
