#pragma once

#include <cstdint>
#include <string>

#include "forms/cxobject.h"
#include "forms/formdraw.h"

/// Static text set by the owner (kind 4); the record holds only its appearance.
class CxTextBox : public CxObject {
public:
    CxTextBox() : CxObject(forms::ItemKind::TextBox) {}

    /// Sets the text and redraws the item only when the text changed.
    void SetTextAndRedraw(const std::string& text);

    std::uint32_t m_textColour = 0;
    std::uint32_t m_backColour = 0xC0C0C0;
    /// 4: neither background nor edge is painted.
    int m_frameStyle = 3;
    int m_reserved = 0;
    int m_alignment = 0;
    forms::FontCodes m_font;
    std::string m_text;
    /// Paint through an off-screen memory context.
    int m_useMemoryDc = 0;
    /// Font height and margin of the last Draw with a transform, for redraws without one.
    int m_fontHeight = 12;
    int m_margin = 1;

    bool Draw(platform::Dc* dc, const forms::FormTransform* transform) override;
    void FillSample() override;

protected:
    bool LoadFields(forms::DfeReader& reader, int version) override;
};
