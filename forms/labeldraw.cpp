#include "forms/labeldraw.h"

#include "forms/cxdialog.h"
#include "forms/formcodes.h"
#include "forms/formdraw.h"

namespace forms {

void DrawLabel(platform::Dc& dc, const platform::IntRect& rect, const std::string& text,
               const LabelStyle& style, int fontHeight, int margin) {
    std::uint32_t back = style.backColour;
    if (style.frameStyle == 1 || back == kLightGrey)
        back = kButtonFaceColour;
    if (style.fill)
        FillSolid(dc, rect, back);
    DrawFrameEdge(dc, rect, style.frameStyle);
    DcScope scope(dc);
    scope.Font(ItemFont(style.font, fontHeight));
    const int width = MarkupTextWidth(dc, text);
    const int m = style.marginFactor * margin;
    int x = rect.right - width - m;
    if (style.alignment == 0)
        x = rect.left + m;
    else if (style.alignment == 1)
        x = (rect.left + rect.right - width) / 2;
    const platform::Color oldColour = dc.SetTextColor(style.textColour);
    const platform::BackgroundMode oldMode = dc.SetBkMode(platform::BackgroundMode::Transparent);
    DrawMarkupText(dc, x, rect.top + margin, rect, text);
    dc.SetBkMode(oldMode);
    dc.SetTextColor(oldColour);
}

}  // namespace forms
