#pragma once

#include <cstdint>

#include "forms/cxobject.h"

/// Rectangle (kind 8). The design rectangle keeps its words as they stand.
class CxRectangle : public CxObject {
public:
    CxRectangle() : CxObject(forms::ItemKind::Rectangle) {}

    std::uint32_t m_fillColour = 0xFFFFFF;
    std::uint32_t m_lineColour = 0;
    /// 4: a thin solid line in the line colour.
    int m_frameStyle = 4;
    int m_filled = 0;

protected:
    bool Paint(platform::Dc& dc, const forms::FormTransform& t, const platform::IntRect& rect) override;
    bool LoadFields(forms::DfeReader& reader, int version) override;
};
