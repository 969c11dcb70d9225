#include "forms/cxpolygon.h"

#include <algorithm>

#include "forms/dfereader.h"

bool CxPolygon::LoadFields(forms::DfeReader& r, int count) {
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
    const auto [minX, maxX] =
        std::minmax_element(m_vertices.begin(), m_vertices.end(), [](auto a, auto b) { return a.x < b.x; });
    const auto [minY, maxY] =
        std::minmax_element(m_vertices.begin(), m_vertices.end(), [](auto a, auto b) { return a.y < b.y; });
    m_design = {static_cast<double>(minX->x), static_cast<double>(minY->y), static_cast<double>(maxX->x),
                static_cast<double>(maxY->y)};
    return true;
}

void CxPolygon::SetOption(int value) {
    m_fillColour = static_cast<std::uint32_t>(value);
    m_lineColour = static_cast<std::uint32_t>(value);
}
