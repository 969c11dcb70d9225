#pragma once

#include <cstdint>
#include <string>

#include "forms/cxobject.h"
#include "forms/formdraw.h"

namespace forms {
class EditControl;
}

/// Edit field (kind 5). The text is kept in the item and in step with the control while it exists.
class CxEditBox : public CxObject {
public:
    CxEditBox() : CxObject(forms::ItemKind::EditBox) {}

    /// Stores the text (null = empty) and shows it in the control while it exists.
    void SetText(const char* text);
    void SetText(const std::string& text);
    /// The text, read back from the control first while it exists.
    const std::string& GetText();
    /// Stores the enabled flag and enables or disables the control.
    void Enable(int enabled);
    /// The alarm flag paints the background red.
    void SetAlarm(int alarm) { m_alarm = alarm; }
    /// Red while the alarm is set, else the item's background when enabled, button face when not.
    std::uint32_t CurrentBackColour(std::uint32_t buttonFace) const;

    std::uint32_t m_textColour = 0;
    std::uint32_t m_backColour = 0xFFFFFF;
    int m_frameStyle = 3;
    int m_reserved = 0;
    int m_alignment = 0;
    forms::FontCodes m_font;
    /// Optional words: applied when above 0.
    int m_maxLength = 0;
    /// At least 1; above 1 the field takes several lines and the Enter key.
    int m_lineCount = 1;
    int m_autoHScroll = 0;
    int m_autoVScroll = 0;
    int m_scrollBars = 0;
    int m_upperCase = 0;
    std::string m_text;
    int m_alarm = 0;
    FormCallback m_onChange;
    forms::EditControl* m_control = nullptr;
    /// Font height of the last Draw, in pixels.
    int m_fontHeight = 12;

    bool Draw(platform::Dc* dc, const forms::FormTransform* transform) override;
    void FillSample() override;

protected:
    bool LoadFields(forms::DfeReader& reader, int version) override;
};
