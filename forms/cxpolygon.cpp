/*
 * Loads a list of vertices with its drawing attributes and paints it as a closed polygon or an
 * open polyline. Loading keeps the vertices in design units and derives their bounding box from
 * them. Drawing maps them through the transform into the pixel list, notes the pixel bounds, and
 * then draws either two engraved outlines or the plain shape.
 */
#include "forms/cxpolygon.h"

#include <algorithm>
#include <climits>

#include "forms/dfereader.h"
#include "forms/formdraw.h"
#include "platform/api/dc.h"

bool CxPolygon::LoadFields(forms::DfeReader& r, int count) {
    // Filled locally first, so a record that breaks off early leaves the old vertices in place.
    std::vector<platform::IntPoint> vertices(static_cast<std::size_t>(count));
    for (auto& v : vertices) {
        if (!r.Word(v.x) || !r.Word(v.y))
            return false;
    }
    if (!(r.Colour(m_fillColour) && r.Colour(m_lineColour) && r.Word(m_lineWidth) && r.Word(m_filled) &&
          r.Word(m_engraved))) {
        return false;
    }
    m_vertices = std::move(vertices);
    m_points.assign(m_vertices.size(), {});
    // Needs at least one vertex: for an empty list the search returns end iterators, which are
    // dereferenced below.
    const auto [minX, maxX] =
        std::minmax_element(m_vertices.begin(), m_vertices.end(), [](auto a, auto b) { return a.x < b.x; });
    const auto [minY, maxY] =
        std::minmax_element(m_vertices.begin(), m_vertices.end(), [](auto a, auto b) { return a.y < b.y; });
    // Vertices (10,40), (30,20) and (20,60) give the rectangle 10, 20, 30, 60.
    m_design = {static_cast<double>(minX->x), static_cast<double>(minY->y), static_cast<double>(maxX->x),
                static_cast<double>(maxY->y)};
    return true;
}

void CxPolygon::SetOption(int value) {
    m_fillColour = static_cast<std::uint32_t>(value);
    m_lineColour = static_cast<std::uint32_t>(value);
}

bool CxPolygon::Draw(platform::Dc* dc, const forms::FormTransform* t) {
    if (!m_visible)
        return true;
    if (!m_loaded || dc == nullptr || t == nullptr || m_vertices.empty())
        return false;
    m_points.resize(m_vertices.size());
    // Starts inverted so that the first point replaces all four sides.
    platform::IntRect box{INT_MAX, INT_MAX, INT_MIN, INT_MIN};
    for (std::size_t i = 0; i < m_vertices.size(); ++i) {
        m_points[i] = {t->X(m_vertices[i].x), t->Y(m_vertices[i].y)};
        box.left = std::min(box.left, m_points[i].x);
        box.top = std::min(box.top, m_points[i].y);
        box.right = std::max(box.right, m_points[i].x);
        box.bottom = std::max(box.bottom, m_points[i].y);
    }
    m_pixelRect = forms::Inflate(box, 2);
    forms::DcScope scope(*dc);
    const auto outline = [&](std::span<const platform::IntPoint> points) {
        if (m_filled)
            dc->Polygon(points);
        else
            dc->Polyline(points);
    };
    if (m_engraved) {
        // Polygon fills with the selected brush, so a closed engraved outline needs the hollow one
        // to stay empty.
        scope.Brush(forms::kHollowBrush);
        scope.Pen({platform::PenStyle::Solid, 0, 0x808080});
        outline(m_points);
        std::vector<platform::IntPoint> moved = m_points;
        for (auto& p : moved) {
            p.x += 1;
            p.y += 1;
        }
        // White comes second and therefore covers the grey where both outlines meet.
        scope.Pen({platform::PenStyle::Solid, 0, 0xFFFFFF});
        outline(moved);
        return true;
    }
    scope.Pen({platform::PenStyle::Solid, m_lineWidth, m_lineColour});
    if (m_filled) {
        scope.Brush({platform::BrushStyle::Solid, m_fillColour, platform::HatchStyle::Horizontal});
        dc->Polygon(m_points);
    } else {
        dc->Polyline(m_points);
    }
    return true;
}
