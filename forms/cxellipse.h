#pragma once

#include <cstdint>

#include "forms/cxobject.h"

/// Ellipse, chord or arc (kind 9, version 4), inscribed in the design rectangle; the arc runs
/// counter-clockwise from its start point to its end point (design coordinates).
class CxEllipse : public CxObject {
public:
    CxEllipse() : CxObject(forms::ItemKind::Ellipse) {}

    int m_arcStartX = 0;
    int m_arcStartY = 0;
    int m_arcEndX = 0;
    int m_arcEndY = 0;
    std::uint32_t m_fillColour = 0xFFFFFF;
    std::uint32_t m_lineColour = 0;
    int m_reserved = 0;
    int m_filled = 0;
    /// 0 the whole ellipse; otherwise a chord when filled, an open arc when not.
    int m_arc = 0;

protected:
    bool Paint(platform::Dc& dc, const forms::FormTransform& t, const platform::IntRect& rect) override;
    bool LoadFields(forms::DfeReader& reader, int version) override;
    bool AcceptsVersion(int version) const override { return version == 4; }
};
