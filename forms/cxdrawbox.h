#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "forms/cxobject.h"

namespace platform {
class Dc;
}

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
    bool LoadFields(forms::DfeReader& reader, int version) override;
};
