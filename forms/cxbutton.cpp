/*
 * Loads, draws and keeps the state of a form button: push button, check box or radio button. When
 * a window is drawn, Draw only hands the child control its caption, enabled flag, rectangle and
 * font; when rendering to a device, it paints a picture from the item's own fields. DrawFace takes
 * its font height from m_fontHeight, which Draw sets beforehand. The checked state is read from
 * the control while there is one and from m_checked otherwise.
 */
#include "forms/cxbutton.h"

#include "forms/cxdialog.h"
#include "forms/dfereader.h"
#include "forms/formcodes.h"
#include "forms/formdraw.h"
#include "forms/formwindow.h"
#include "platform/api/dc.h"

// The reads follow the order of the words in the record, so a field cannot be moved without
// changing the file format. The chain stops at the first read that fails, and the fields after it
// keep their earlier values.
bool CxButton::LoadFields(forms::DfeReader& r, int) {
    return ReadDesignRect(r, true) && r.Colour(m_backColour) && r.Colour(m_textColour) &&
           r.Word(m_buttonType) && r.Word(m_frameStyle) && r.Word(m_fontFace) && r.Word(m_fontWeight) &&
           r.Word(m_alignment) && r.Word(m_flags) && r.Text(m_caption);
}

int CxButton::GetCheck() const {
    return m_control != nullptr ? m_control->GetCheck() : m_checked;
}

void CxButton::SetCheck(int checked) {
    // Stored even while a control exists, because GetCheck falls back on it once m_control is
    // null.
    m_checked = checked;
    if (m_control != nullptr)
        m_control->SetCheck(checked);
}

std::string CxButton::ShownCaption() const {
    std::string shown;
    shown.reserve(m_caption.size());
    // The second '&' of a pair is skipped by the i++ below: "A&&B" gives "A&B", "&Open" gives
    // "Open", and a lone '&' at the end is dropped.
    for (std::size_t i = 0; i < m_caption.size(); ++i) {
        if (m_caption[i] != '&')
            shown.push_back(m_caption[i]);
        else if (i + 1 < m_caption.size() && m_caption[i + 1] == '&')
            shown.push_back(m_caption[i++]);
    }
    return shown;
}

std::uint32_t CxButton::FaceColour() const {
    // A disabled button loses its own colour too, and light grey from the record is also shown as
    // the button face.
    if (UsesButtonFace() || !m_enabled)
        return forms::kButtonFaceColour;
    return m_backColour == forms::kLightGrey ? forms::kButtonFaceColour : m_backColour;
}

std::uint32_t CxButton::CaptionColour() const {
    return m_enabled ? m_textColour : 0x808080;
}

bool CxButton::Draw(platform::Dc* dc, const forms::FormTransform* t) {
    if (!m_visible) {
        // The control outlives the hiding, so it is disabled and shrunk to an empty rectangle.
        // Having nothing to draw counts as success, even for an item that was not loaded.
        if (m_control != nullptr) {
            m_control->SetEnabled(false);
            m_control->Place({0, 0, 0, 0}, {});
        }
        return true;
    }
    if (!m_loaded || dc == nullptr || t == nullptr)
        return false;
    // Without a window a copied form still shows the button from the item's own state.
    if (m_control == nullptr && !t->renderToDevice)
        return false;
    const platform::IntRect rect = forms::MapRect(m_design, *t);
    m_pixelRect = rect;
    const double factor = m_frameStyle == 3 ? 0.8 : 0.7;
    // The caption takes 70% of the scaled design height, or 80% with frame style 3, rounded to the
    // nearest pixel. A design height of 20 at yScale 1.5 gives 21 + 0.5, cut to 21; style 3 gives
    // 24.
    m_fontHeight = static_cast<int>((m_design.y2 - m_design.y1) * factor * t->yScale + 0.5);
    const platform::Font font = forms::ItemFont({m_fontFace, m_fontWeight, IsItalic()}, m_fontHeight);
    if (!t->renderToDevice) {
        // The control gets the raw caption with its '&' marks, while the painted picture uses
        // ShownCaption.
        m_control->SetCaption(m_caption);
        m_control->SetEnabled(m_enabled != 0);
        m_control->Place(rect, font);
        return true;
    }
    forms::DcScope scope(*dc);
    scope.Font(font);
    const platform::Color oldText = dc->SetTextColor(CaptionColour());
    const platform::Color oldBack = dc->SetBkColor(FaceColour());
    scope.Pen(forms::kNullPen);
    scope.Brush({platform::BrushStyle::Solid, FaceColour(), platform::HatchStyle::Horizontal});
    if (m_buttonType == kCheckBox || m_buttonType == kRadioFirst || m_buttonType == kRadio) {
        // The mark is a square of 15 scaled pixels, centred vertically: for top 10, bottom 30 and
        // factor 1, it runs from (40 - 15) / 2 = 12 to 27.
        const int d = static_cast<int>(15 * t->pixelFactor);
        const int top = (rect.top + rect.bottom - d) / 2;
        const platform::IntRect mark{rect.left, top, rect.left + d, top + d};
        const bool radio = m_buttonType != kCheckBox;
        scope.Pen({platform::PenStyle::Solid, 0, 0});
        scope.Brush({platform::BrushStyle::Solid, 0xFFFFFF, platform::HatchStyle::Horizontal});
        radio ? dc->Ellipse(mark) : dc->Rectangle(mark);
        // GetCheck asks a live control first, so a copied form shows the current tick even before
        // the values are collected.
        if (GetCheck()) {
            const platform::IntRect inner = forms::Inflate(mark, -static_cast<int>(4 * t->pixelFactor));
            scope.Brush({platform::BrushStyle::Solid, 0, platform::HatchStyle::Horizontal});
            radio ? dc->Ellipse(inner) : dc->Rectangle(inner);
        }
        const platform::IntRect textRect{rect.left + 2 * d, rect.top, rect.right, rect.bottom};
        const platform::BackgroundMode oldMode = dc->SetBkMode(platform::BackgroundMode::Opaque);
        dc->SetClipRect(textRect);
        // The text starts 15% of the height below the top: top 100 and bottom 140 give 21 + 85 =
        // 106.
        dc->TextOut(textRect.left, static_cast<int>(0.15 * rect.bottom + 0.85 * rect.top), ShownCaption());
        dc->SetClipRect(std::nullopt);
        dc->SetBkMode(oldMode);
    } else {
        // DrawFace paints only the edge and the caption, so the face has to be filled first.
        forms::FillSolid(*dc, rect, FaceColour());
        DrawFace(*dc, rect, false);
    }
    dc->SetBkColor(oldBack);
    dc->SetTextColor(oldText);
    return true;
}

void CxButton::DrawFace(platform::Dc& dc, const platform::IntRect& rect, bool pressed) {
    if (pressed)
        dc.DrawEdge(rect, platform::EdgeStyle::Sunken, platform::EdgeSides::kRect);
    else
        forms::DrawFrameEdge(dc, rect, m_frameStyle);
    forms::DcScope scope(dc);
    const platform::Font font = forms::ItemFont({m_fontFace, m_fontWeight, IsItalic()}, m_fontHeight);
    scope.Font(font);
    const platform::Color oldText = dc.SetTextColor(CaptionColour());
    const platform::Color oldBack = dc.SetBkColor(FaceColour());
    const platform::BackgroundMode oldMode = dc.SetBkMode(platform::BackgroundMode::Opaque);
    const platform::IntRect inner = forms::Inflate(rect, -3);
    const std::string caption = ShownCaption();
    const std::size_t tilde = caption.find('~');
    const std::size_t caret = caption.find('^');
    // A marker splits the caption only when text stands before it; at index 0 it is printed like
    // any other character. If both markers qualify, '~' wins.
    const bool lowered = tilde != std::string::npos && tilde >= 1;
    const bool raised = !lowered && caret != std::string::npos && caret >= 1;
    const int e = (rect.bottom - rect.top) / 8;
    int y = rect.top + e;
    if (lowered || raised) {
        const std::size_t at = lowered ? tilde : caret;
        const std::string first = caption.substr(0, at);
        const std::string second = caption.substr(at + 1);
        const int w1 = first.empty() ? 0 : dc.GetTextExtent(first).cx;
        const platform::IntSize size2 = second.empty() ? platform::IntSize{} : dc.GetTextExtent(second);
        const int left = inner.left;
        const int right = inner.right;
        const int g = (inner.bottom - inner.top) / 32;
        // x0 is the seam between the two parts, placed so that the pair is centred, with both
        // widths measured in the full-size font. With left 0, right 100, w1 30 and a second width
        // of 10, x0 is 60 and the pair spans 30 to 70.
        const int x0 = left + (right + w1 - size2.cx - left) / 2;
        if (pressed)
            y += 2;
        // Right alignment makes the x of the first part its right edge, so it ends g pixels before
        // the seam.
        const unsigned oldAlign = dc.SetTextAlign(platform::TextAlign::kRight);
        dc.SetClipRect(inner);
        dc.TextOut(x0 - g, y, first);
        dc.SetTextAlign(platform::TextAlign::kLeft);
        platform::Font small = font;
        small.height = static_cast<int>(font.height * 0.75);
        dc.SelectFont(small);
        // A lowered part drops by half its measured height; a raised one rises by 4g, about an
        // eighth of the inner height (8 pixels for a height of 64, where g is 2).
        const int y2 = lowered ? y + size2.cy / 2 : y - 4 * g;
        // The clip starts at the seam, so the opaque background of the second part cannot cover
        // the first.
        dc.SetClipRect(platform::IntRect{x0, inner.top, inner.right, inner.bottom});
        dc.TextOut(x0 + g, y2, second);
        dc.SetClipRect(std::nullopt);
        dc.SetTextAlign(oldAlign);
    } else {
        // Any alignment other than 0 or 2 is centred. The meaning of x changes with the alignment:
        // left edge, middle or right edge of the text.
        int x = (rect.left + rect.right) / 2;
        unsigned align = platform::TextAlign::kCenter;
        if (m_alignment == 0) {
            x = rect.left + e;
            align = platform::TextAlign::kLeft;
        } else if (m_alignment == 2) {
            x = rect.right - e;
            align = platform::TextAlign::kRight;
        }
        if (pressed) {
            x += 2;
            y += 2;
        }
        const unsigned oldAlign = dc.SetTextAlign(align);
        dc.SetClipRect(inner);
        dc.TextOut(x, y, caption);
        dc.SetClipRect(std::nullopt);
        dc.SetTextAlign(oldAlign);
    }
    dc.SetBkMode(oldMode);
    dc.SetBkColor(oldBack);
    dc.SetTextColor(oldText);
}
