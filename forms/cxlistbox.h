#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "forms/cxobject.h"
#include "forms/formdraw.h"

namespace forms {
class ListControl;
}

/// Drop-down list (kind 14).
class CxListBox : public CxObject {
public:
    CxListBox() : CxObject(forms::ItemKind::List) {}

    /// Replaces the entries, refills the control and selects the index.
    void SetItems(const std::vector<std::string>& entries, int index);
    void SetItems(const char* const* entries, int count, int index);
    /// The selection, from the control while it exists; -1 none.
    int GetCurSel();
    /// Keeps the index and selects it in the control (-1 shows no entry).
    void SetCurSel(int index);
    /// The selected entry's text; empty without selection.
    std::string GetSelectedText();
    void Enable(int enabled);
    /// The texts the control shows: every entry with one blank in front.
    std::vector<std::string> ShownEntries() const;

    std::uint32_t m_textColour = 0;
    std::uint32_t m_backColour = 0xFFFFFF;
    forms::FontCodes m_font;
    /// Alignment of the shown entry on a copied or printed form.
    int m_alignment = 0;
    std::vector<std::string> m_entries;
    int m_curSel = -1;
    FormCallback m_onSelChange;
    forms::ListControl* m_control = nullptr;
    /// Font height and pixel rectangle of the last Draw.
    int m_fontHeight = 12;
    platform::IntRect m_lastRect;

    /// Fills demonstration content for previewing a form design.
    void FillSample() override;

    bool Draw(platform::Dc* dc, const forms::FormTransform* transform) override;

protected:
    bool LoadFields(forms::DfeReader& reader, int version) override;
};
