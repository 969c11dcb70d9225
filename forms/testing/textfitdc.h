/*
 * Lets a test wrap a real drawing context, run the painting code on it and then compare each
 * recorded text box with its clip. Calls are forwarded one to one, so the picture is the one the
 * inner context would have made alone. Only the calls that affect text placement or clipping do
 * more than forward, and they keep the private fields in step with the inner context. Records pile
 * up in drawing order until Clear is called.
 */
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/api/dc.h"

namespace forms::testing {

/// A drawing context that draws through another one and keeps, for every text drawn, the box its
/// letters cover (measured in the font selected at the time: the advance, from below the room
/// for accents to the bottom of the descenders) and the clip rectangle it was drawn in, so that a
/// test can tell which texts come out cut.
class TextFitDc final : public platform::Dc {
public:
    // One record for each TextOut call with a non-empty text; the same text drawn twice gives two
    // records.
    struct Text {
        std::string text;
        // In the coordinates that were passed to TextOut, and not cut down to the clip: a text is
        // cut where this box reaches outside `clip`.
        platform::IntRect box;
        // Empty when no clip was set. For a polygon clip this is its bounding box, so a text cut
        // only by a slanted edge does not show as cut.
        std::optional<platform::IntRect> clip;
        // The height asked for in the last SelectFont, not a measured one; it stays at the default
        // font's height until a font is selected through this object.
        int fontHeight = 0;
    };

    // The inner context is held by reference and must outlive this object. A font, alignment or
    // clip it already has is not read back, so select them again through the wrapper before
    // drawing texts that are to be checked.
    explicit TextFitDc(platform::Dc& inner) : m_inner(inner) {}

    // The reference shows the live list: later TextOut calls add to it and Clear empties it, so
    // copy it to compare two paintings.
    const std::vector<Text>& Texts() const { return m_texts; }
    // Forgets the records only. Font, alignment and clips stay, because the inner context still
    // has them too.
    void Clear() { m_texts.clear(); }

    platform::Pen SelectPen(const platform::Pen& pen) override { return m_inner.SelectPen(pen); }
    platform::Brush SelectBrush(const platform::Brush& brush) override { return m_inner.SelectBrush(brush); }
    platform::Font SelectFont(const platform::Font& font) override;
    platform::Color SetTextColor(platform::Color color) override { return m_inner.SetTextColor(color); }
    platform::Color SetBkColor(platform::Color color) override { return m_inner.SetBkColor(color); }
    platform::BackgroundMode SetBkMode(platform::BackgroundMode mode) override {
        return m_inner.SetBkMode(mode);
    }
    unsigned SetTextAlign(unsigned flags) override;
    platform::RasterOp SetRop2(platform::RasterOp op) override { return m_inner.SetRop2(op); }
    platform::PolyFillMode SetPolyFillMode(platform::PolyFillMode mode) override {
        return m_inner.SetPolyFillMode(mode);
    }
    platform::ArcDirection SetArcDirection(platform::ArcDirection direction) override {
        return m_inner.SetArcDirection(direction);
    }
    platform::IntPoint MoveTo(int x, int y) override { return m_inner.MoveTo(x, y); }
    void LineTo(int x, int y) override { m_inner.LineTo(x, y); }
    void Polyline(std::span<const platform::IntPoint> points) override { m_inner.Polyline(points); }
    void Polygon(std::span<const platform::IntPoint> points) override { m_inner.Polygon(points); }
    void Rectangle(const platform::IntRect& rect) override { m_inner.Rectangle(rect); }
    void RoundRect(const platform::IntRect& rect, int w, int h) override { m_inner.RoundRect(rect, w, h); }
    void Ellipse(const platform::IntRect& rect) override { m_inner.Ellipse(rect); }
    void Arc(const platform::IntRect& rect, platform::IntPoint start, platform::IntPoint end) override {
        m_inner.Arc(rect, start, end);
    }
    void Chord(const platform::IntRect& rect, platform::IntPoint start, platform::IntPoint end) override {
        m_inner.Chord(rect, start, end);
    }
    void Pie(const platform::IntRect& rect, platform::IntPoint start, platform::IntPoint end) override {
        m_inner.Pie(rect, start, end);
    }
    void FillRect(const platform::IntRect& rect, platform::Color color) override {
        m_inner.FillRect(rect, color);
    }
    void SetPixel(int x, int y, platform::Color color) override { m_inner.SetPixel(x, y, color); }
    void DrawEdge(const platform::IntRect& rect, platform::EdgeStyle style, unsigned sides) override {
        m_inner.DrawEdge(rect, style, sides);
    }
    void GradientTriangles(std::span<const platform::TriVertex> vertices,
                           std::span<const std::array<int, 3>> triangles) override {
        m_inner.GradientTriangles(vertices, triangles);
    }
    void TextOut(int x, int y, std::string_view text) override;
    platform::IntSize GetTextExtent(std::string_view text) override { return m_inner.GetTextExtent(text); }
    platform::TextMetrics GetTextMetrics() override { return m_inner.GetTextMetrics(); }
    void StretchBlt(const platform::IntRect& dest, const platform::Image& image,
                    const platform::IntRect& source, platform::StretchMode mode) override {
        m_inner.StretchBlt(dest, image, source, mode);
    }
    void TransparentBlt(const platform::IntRect& dest, const platform::Image& image,
                        const platform::IntRect& source, platform::Color transparent) override {
        m_inner.TransparentBlt(dest, image, source, transparent);
    }
    void SetClipRect(std::optional<platform::IntRect> rect) override;
    void SetClipPolygon(std::span<const platform::IntPoint> points) override;
    void IntersectClipPolygon(std::span<const platform::IntPoint> points) override;
    void SaveClip() override;
    void RestoreClip() override;
    platform::DeviceCaps GetDeviceCaps() override { return m_inner.GetDeviceCaps(); }

private:
    platform::Dc& m_inner;
    std::vector<Text> m_texts;
    // The clip now in force as one rectangle, copied into each record; empty means unclipped.
    std::optional<platform::IntRect> m_clip;
    // A stack, so saves may nest. Its entries are optional because "no clip" is also a state to
    // come back to.
    std::vector<std::optional<platform::IntRect>> m_savedClips;
    platform::Font m_font;
    // Holds the whole flag word, horizontal and vertical bits together; TextOut separates them.
    unsigned m_align = platform::TextAlign::kLeft;
};

}  // namespace forms::testing
