#include "forms/testing/cuttexts.h"

#include <sstream>

#include "forms/cxdialog.h"
#include "forms/itemkind.h"
#include "forms/testing/textfitdc.h"

namespace forms::testing {
namespace {

bool Inside(const platform::IntRect& inner, const platform::IntRect& outer) {
    return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
           inner.bottom <= outer.bottom;
}

void Print(std::ostream& out, const platform::IntRect& r) {
    out << "(" << r.left << "," << r.top << ")-(" << r.right << "," << r.bottom << ")";
}

bool FilledByCode(ItemKind kind) {
    return kind == ItemKind::StatusBox || kind == ItemKind::TextBox || kind == ItemKind::Table ||
           kind == ItemKind::EditGrid || kind == ItemKind::DrawBox;
}

}  // namespace

std::string CutTexts(CxDialog& form, platform::Dc& measuring) {
    // Drawn as a copy of the window draws them, so that the window's own controls stay as placed.
    FormTransform transform = form.m_transform;
    transform.renderToDevice = 1;
    TextFitDc dc(measuring);
    std::ostringstream cut;
    for (const auto& item : form.Items()) {
        if (!item->m_visible || !item->IsLoaded() || !FilledByCode(item->Kind()))
            continue;
        dc.Clear();
        item->Draw(&dc, &transform);
        for (const TextFitDc::Text& text : dc.Texts()) {
            const platform::IntRect room = text.clip ? *text.clip : item->m_pixelRect;
            if (Inside(text.box, room))
                continue;
            cut << ItemKindName(item->Kind()) << " " << item->m_id << ": \"" << text.text << "\" covers ";
            Print(cut, text.box);
            cut << " but has ";
            Print(cut, room);
            cut << "\n";
        }
    }
    return cut.str();
}

}  // namespace forms::testing
