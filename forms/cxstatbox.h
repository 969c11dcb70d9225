#pragma once

#include <cstdint>
#include <string>

#include "forms/cxobject.h"
#include "forms/formdraw.h"

/// Labelled status box (kind 6): a text from the record that the owner may replace.
class CxStatBox : public CxObject {
public:
    CxStatBox() : CxObject(forms::ItemKind::StatusBox) {}

    std::uint32_t m_textColour = 0;
    std::uint32_t m_backColour = 0xC0C0C0;
    /// Above 3: neither background nor edge is painted.
    int m_frameStyle = 3;
    int m_alignment = 0;
    forms::FontCodes m_font;
    std::string m_text;

protected:
    bool Paint(platform::Dc& dc, const forms::FormTransform& t, const platform::IntRect& rect) override;
    bool LoadFields(forms::DfeReader& reader, int version) override;
};
