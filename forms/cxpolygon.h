#pragma once

#include <cstdint>
#include <vector>

#include "forms/cxobject.h"
#include "platform/api/geometrytypes.h"

/// Polygon or polyline (kind 10): at least two vertices in design units; the design rectangle is
/// their bounding box.
class CxPolygon : public CxObject {
public:
    CxPolygon() : CxObject(forms::ItemKind::Polygon) {}

    /// Sets the fill and the line colour.
    void SetOption(int value) override;

    std::vector<platform::IntPoint> m_vertices;
    /// Pixel positions of the vertices, as long as the vertex list.
    std::vector<platform::IntPoint> m_points;
    std::uint32_t m_fillColour = 0xFFFFFF;
    std::uint32_t m_lineColour = 0;
    int m_lineWidth = 1;
    /// Closed polygon when set, open polyline when not.
    int m_filled = 0;
    /// Outline drawn in grey and once more in white one pixel right and down, without fill.
    int m_engraved = 0;

    bool Draw(platform::Dc* dc, const forms::FormTransform* transform) override;

protected:
    bool LoadFields(forms::DfeReader& reader, int version) override;
    bool AcceptsVersion(int version) const override { return version >= 2; }
};
