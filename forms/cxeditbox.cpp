#include "forms/cxeditbox.h"

#include <algorithm>
#include <cmath>

#include "forms/cxdialog.h"
#include "forms/dfereader.h"
#include "forms/formcodes.h"
#include "forms/formdraw.h"
#include "forms/formwindow.h"
#include "forms/itemcontrol.h"
#include "forms/samplecontent.h"
#include "platform/api/dc.h"

bool CxEditBox::LoadFields(forms::DfeReader& r, int) {
    if (!(ReadDesignRect(r, true) && r.Colour(m_textColour) && r.Colour(m_backColour) &&
          r.Word(m_frameStyle) && r.Word(m_reserved) && r.Word(m_alignment) && r.Word(m_font.face) &&
          r.Word(m_font.weight) && r.Word(m_font.italic))) {
        return false;
    }
    r.OptionalWord(m_maxLength);
    r.OptionalWord(m_lineCount);
    r.OptionalWord(m_autoHScroll);
    r.OptionalWord(m_autoVScroll);
    r.OptionalWord(m_scrollBars);
    r.OptionalWord(m_upperCase);
    m_lineCount = std::max(1, m_lineCount);
    // Light grey, and every etched field, stand for the system button face.
    if (m_backColour == forms::kLightGrey || m_frameStyle == 1)
        m_backColour = forms::kButtonFaceColour;
    return r.Ok();
}

void CxEditBox::FillSample() {
    std::string sample = forms::SampleText(m_alignment, m_lineCount);
    if (m_maxLength > 0 && sample.size() > static_cast<std::size_t>(m_maxLength))
        sample.resize(static_cast<std::size_t>(m_maxLength));
    SetText(sample);
}

void CxEditBox::SetText(const char* text) {
    SetText(std::string(text != nullptr ? text : ""));
}

void CxEditBox::SetText(const std::string& text) {
    m_text = text;
    if (m_control != nullptr)
        m_control->SetText(m_text);
}

const std::string& CxEditBox::GetText() {
    if (m_control != nullptr)
        m_text = m_control->GetText();
    return m_text;
}

void CxEditBox::Enable(int enabled) {
    m_enabled = enabled;
    if (m_control != nullptr)
        m_control->SetEnabled(enabled != 0);
}

std::uint32_t CxEditBox::CurrentBackColour(std::uint32_t buttonFace) const {
    if (m_alarm)
        return 0x0000FF;
    return m_enabled ? m_backColour : buttonFace;
}

bool CxEditBox::Draw(platform::Dc* dc, const forms::FormTransform* t) {
    if (const auto done = forms::ShowItemControl(*this, m_control, dc, t))
        return *done;
    const platform::IntRect rect = forms::MapRect(m_design, *t);
    m_pixelRect = rect;
    const platform::IntRect inner = forms::Inflate(rect, -2);
    m_fontHeight = static_cast<int>((m_design.y2 - m_design.y1) * 0.85 * t->yScale / m_lineCount + 0.5);
    // In a small window the lines of that font stand taller than the field and lose their
    // descenders: the font then shrinks until the letters of a line fit with a pixel to spare
    // above and below. The room is taken from the field's unrounded height, the least its pixel
    // rectangle can have, so that fields of one height show one font wherever they stand.
    const int fieldHeight = static_cast<int>(std::abs(m_design.y2 - m_design.y1) * t->yScale);
    m_fontHeight = forms::FittingFontHeight(*dc, forms::ItemFont(m_font, m_fontHeight),
                                            (fieldHeight - 4) / m_lineCount - 2);
    const platform::Font font = forms::ItemFont(m_font, m_fontHeight);
    forms::DrawFrameEdge(*dc, rect, m_frameStyle);
    if (!t->renderToDevice) {
        m_control->SetColours(m_textColour, CurrentBackColour(forms::kButtonFaceColour));
        m_control->Place(inner, font);
        return true;
    }
    forms::FillSolid(*dc, inner, CurrentBackColour(forms::kButtonFaceColour));
    forms::DcScope scope(*dc);
    scope.Font(font);
    const platform::Color old = dc->SetTextColor(m_textColour);
    const platform::BackgroundMode oldMode = dc->SetBkMode(platform::BackgroundMode::Transparent);
    forms::DrawTextLines(*dc, inner, GetText(), m_alignment, m_lineCount);
    dc->SetBkMode(oldMode);
    dc->SetTextColor(old);
    return true;
}
