#pragma once

#include <cstdint>
#include <string>

#include "forms/cxobject.h"
#include "platform/api/geometrytypes.h"

namespace forms {
class ButtonControl;
}

/// Push button, check box or radio button (kind 1).
class CxButton : public CxObject {
public:
    /// Button types of record word r13.
    enum Type { kPush = 0, kCheckBox = 1, kRadioFirst = 2, kRadio = 3, kOk = 4, kCancel = 5 };

    CxButton() : CxObject(forms::ItemKind::Button) {}

    bool IsItalic() const { return (m_flags & 1) != 0; }
    /// Flag bit 1: the background is the button-face colour instead of the record's colour.
    bool UsesButtonFace() const { return (m_flags & 2) != 0; }
    /// The checked state, from the control while it exists.
    int GetCheck() const;
    /// Keeps the checked state and shows it in the control while it exists.
    void SetCheck(int checked);

    std::uint32_t m_backColour = 0xC0C0C0;
    std::uint32_t m_textColour = 0;
    int m_buttonType = kPush;
    int m_frameStyle = 2;
    int m_fontFace = 0;
    int m_fontWeight = 0;
    int m_alignment = 1;
    int m_flags = 0;
    std::string m_caption;
    int m_checked = 0;
    FormCallback m_onClick;
    /// Repaint the whole form after the click callback.
    int m_redrawAfterClick = 1;
    /// The child control while the form window exists; owned by the window.
    forms::ButtonControl* m_control = nullptr;
    /// Caption font height of the last Draw, in pixels.
    int m_fontHeight = 12;

    /// Paints the button face: edge, caption (in two parts around one '~' or '^'), in the caption
    /// font; the control's own painting and the picture of a copied form both use it.
    void DrawFace(platform::Dc& dc, const platform::IntRect& rect, bool pressed);
    /// The caption as a button control shows it: "&&" stands for one '&', and a single '&' only
    /// marks the access key, so it is left out.
    std::string ShownCaption() const;
    /// The colours the button shows: background (button face when flagged) and text (grey when
    /// disabled).
    std::uint32_t FaceColour() const;
    std::uint32_t CaptionColour() const;

    bool Draw(platform::Dc* dc, const forms::FormTransform* transform) override;

protected:
    bool LoadFields(forms::DfeReader& reader, int version) override;
};
