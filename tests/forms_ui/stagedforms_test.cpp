// Every form the build stages must look right on every screen the layout rules size it for: texts
// whole at the smallest and the largest window the layout gives, fields tall enough for their font,
// one font scale per form, sensible sizes on common screens, a readable footer, a window title,
// and no item on top of another when the form opens. The forms are taken from the staged
// installation, so a form added later is checked without a change here.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include <QComboBox>
#include <QImage>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QTextDocument>

#include "forms/cxbutton.h"
#include "forms/cxdialog.h"
#include "forms/cxeditbox.h"
#include "forms/cxlistbox.h"
#include "forms/cxstatbox.h"
#include "forms/formpreview.h"
#include "forms/itemkind.h"
#include "forms/testing/textfitdc.h"
#include "forms/ui/formcontrols.h"
#include "forms/ui/formdialog.h"
#include "forms/ui/formdriver.h"
#include "platform/api/services.h"
#include "platform/impl/drawingservices.h"
#include "platform/impl/qtdc.h"
#include "platform/testing/recordinguserinteraction.h"
#include "platform/testing/scopedservice.h"
#include "tests/platform/qtapplication.h"
#include "tests/platform/scopeddrawingservices.h"

namespace {

using forms::ItemKind;

struct Screen {
    const char* name;
    int width;
    int height;
};

// The window of a form grows with the screen until its size fraction or its largest width stops
// it, so these two give the smallest and the largest scale a form is laid out at.
constexpr Screen kSmallestScreen{"1024x768", 1024, 768};
constexpr Screen kLargestScreen{"3840x2160", 3840, 2160};
constexpr Screen kSizeExtremes[] = {kSmallestScreen, kLargestScreen};
// Laptop and desktop screens, on which a form's text must read well.
constexpr Screen kCommonScreens[] = {{"1366x768", 1366, 768}, {"1920x1080", 1920, 1080}};

// Body text on a common screen: at least the size of a menu's text, at most that of a heading.
constexpr int kSmallestBodyText = 12;
constexpr int kLargestBodyText = 22;
// One font scale: every text of the form's body within this ratio of the form's usual size.
constexpr double kFontSpread = 1.34;
// The footer names the form in a quieter size, but not in small print.
constexpr double kSmallestFooterShare = 0.7;
// Window title and menu bar, as the form window adds them to the client area.
constexpr int kWindowChrome = 50;

std::vector<std::string> StagedForms() {
    std::vector<std::string> names;
    const char* home = std::getenv("KYR_HOME");
    if (home == nullptr)
        return names;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(home)) {
        if (entry.is_regular_file() && entry.path().extension() == ".DFE")
            names.push_back(std::filesystem::relative(entry.path(), home).generic_string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

std::string TestName(const ::testing::TestParamInfo<std::string>& info) {
    std::string name = info.param.substr(0, info.param.size() - 4);
    for (char& c : name) {
        if (!std::isalnum(static_cast<unsigned char>(c)))
            c = '_';
    }
    return name;
}

std::string Describe(const CxObject& item) {
    std::string text = std::string(forms::ItemKindName(item.Kind())) + " " + std::to_string(item.m_id);
    if (item.Kind() == ItemKind::StatusBox)
        text += " \"" + static_cast<const CxStatBox&>(item).m_text + "\"";
    else if (item.Kind() == ItemKind::Button)
        text += " \"" + static_cast<const CxButton&>(item).m_caption + "\"";
    return text;
}

bool Inside(const platform::IntRect& inner, const platform::IntRect& outer) {
    return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
           inner.bottom <= outer.bottom;
}

std::string RectText(const platform::IntRect& r) {
    std::ostringstream s;
    s << "(" << r.left << "," << r.top << ")-(" << r.right << "," << r.bottom << ")";
    return s.str();
}

// Items that show a text the user reads: their fonts make the form's body. An item without area
// is kept only for its position in the list of its kind.
bool ShowsText(const CxObject& item) {
    const ItemKind kind = item.Kind();
    const DesignRect& d = item.m_design;
    return (kind == ItemKind::StatusBox || kind == ItemKind::TextBox || kind == ItemKind::EditBox ||
            kind == ItemKind::Button || kind == ItemKind::List) &&
           d.x1 != d.x2 && d.y1 != d.y2;
}

class StagedForm : public ::testing::TestWithParam<std::string> {
protected:
    void SetUp() override {
        m_form.m_formFilePath = (std::filesystem::path(std::getenv("KYR_HOME")) / GetParam()).string();
        m_form.m_programName = "WinKYR";
        ASSERT_TRUE(m_form.LoadForm()) << GetParam();
        forms::PrepareForPreview(m_form);
        ASSERT_TRUE(m_form.FitToVisibleItems()) << GetParam();
    }

    // The client area the form window gets on a screen (the layout's window less its chrome) and
    // the window transform for it.
    platform::IntRect LayOutFor(const Screen& screen) {
        const platform::IntRect window = m_form.Layout(screen.width, screen.height, true);
        m_form.m_transform.renderToDevice = 0;
        m_form.m_clientRect = {0, 0, window.Width(), window.Height() - kWindowChrome};
        m_form.ComputeWindowTransform();
        return m_form.m_clientRect;
    }

    // Draws every visible item with the window's transform as a copy of the form draws it (controls
    // as pictures) and keeps the texts each item drew.
    std::vector<std::pair<CxObject*, std::vector<forms::testing::TextFitDc::Text>>> DrawTexts(
        const Screen& screen) {
        const platform::IntRect client = LayOutFor(screen);
        m_form.m_transform.renderToDevice = 1;
        QImage image(std::max(1, client.Width()), std::max(1, client.Height()), QImage::Format_RGB32);
        QPainter painter(&image);
        platform::QtDc qtDc(painter);
        forms::testing::TextFitDc dc(qtDc);
        std::vector<std::pair<CxObject*, std::vector<forms::testing::TextFitDc::Text>>> drawn;
        for (const auto& item : m_form.Items()) {
            if (!item->m_visible || !item->IsLoaded() || !ShowsText(*item))
                continue;
            dc.Clear();
            item->Draw(&dc, &m_form.m_transform);
            drawn.emplace_back(item.get(), dc.Texts());
        }
        m_form.m_transform.renderToDevice = 0;
        return drawn;
    }

    // The font heights of the body texts in design units, by item.
    std::vector<std::pair<CxObject*, double>> BodyFonts() {
        std::vector<std::pair<CxObject*, double>> fonts;
        for (const auto& [item, texts] : DrawTexts(kLargestScreen)) {
            if (IsHeading(*item) || texts.empty())
                continue;
            int height = 0;
            for (const auto& t : texts)
                height = std::max(height, t.fontHeight);
            fonts.emplace_back(item, height / m_form.m_transform.yScale);
        }
        return fonts;
    }

    double UsualBodyFont() {
        std::vector<double> heights;
        for (const auto& [item, height] : BodyFonts())
            heights.push_back(height);
        if (heights.empty())
            return 0;
        std::nth_element(heights.begin(), heights.begin() + heights.size() / 2, heights.end());
        return heights[heights.size() / 2];
    }

    bool IsHeading(const CxObject& item) const {
        return &item == m_form.StatusBox(0) && m_form.StatusBox(0)->m_alignment == 1;
    }

    winkyr_test::ScopedDrawingServices m_drawing;
    platform::testing::ScopedService<platform::testing::RecordingUserInteraction> m_ui;
    CxDialog m_form;
};

TEST_P(StagedForm, CaptionsAndStaticTextsFitTheirItems) {
    for (const Screen& screen : kSizeExtremes) {
        for (const auto& [item, texts] : DrawTexts(screen)) {
            if (item->Kind() != ItemKind::StatusBox && item->Kind() != ItemKind::Button)
                continue;
            for (const auto& t : texts) {
                const platform::IntRect room = t.clip ? *t.clip : item->m_pixelRect;
                EXPECT_TRUE(Inside(t.box, room))
                    << Describe(*item) << " on " << screen.name << ": \"" << t.text << "\" covers "
                    << RectText(t.box) << " but has " << RectText(room);
            }
        }
    }
}

TEST_P(StagedForm, ControlsShowTheirTextWhole) {
    forms::ui::FormDriver driver(m_form);
    forms::ui::FormDialog& window = driver.Window();
    for (const Screen& screen : kSizeExtremes) {
        const platform::IntRect client = LayOutFor(screen);
        const int menu = window.height() - window.Canvas()->height();
        window.resize(client.Width(), client.Height() + menu);
        forms::ui::FormDriver::ProcessEvents();
        ASSERT_EQ(window.Canvas()->size(), QSize(client.Width(), client.Height()));
        window.Canvas()->Buffer();  // paints, which places the controls
        for (int i = 0; CxEditBox* box = m_form.EditBox(i); ++i) {
            if (!box->m_visible || !ShowsText(*box))
                continue;
            auto* edit = static_cast<forms::ui::FormEdit*>(box->m_control);
            const QFontMetrics fm(edit->Widget()->font());
            if (auto* line = qobject_cast<QLineEdit*>(edit->Widget())) {
                // The letters span the font's em; the line stands on the field's bottom.
                const int em = line->font().pixelSize();
                EXPECT_LE(em, line->height()) << Describe(*box) << " on " << screen.name << ": its font is "
                                              << em << " pixels tall, the field " << line->height();
                EXPECT_TRUE(line->alignment() & Qt::AlignBottom) << Describe(*box);
            } else {
                auto* text = qobject_cast<QPlainTextEdit*>(edit->Widget());
                ASSERT_NE(text, nullptr);
                const int needed = box->m_lineCount * fm.lineSpacing() +
                                   2 * static_cast<int>(text->document()->documentMargin());
                EXPECT_LE(needed, text->viewport()->height())
                    << Describe(*box) << " on " << screen.name << ": " << box->m_lineCount << " lines need "
                    << needed << " pixels, the field has " << text->viewport()->height();
            }
        }
        for (int i = 0; CxListBox* list = m_form.ListBox(i); ++i) {
            if (!list->m_visible)
                continue;
            QComboBox* box = static_cast<forms::ui::FormList*>(list->m_control)->Widget();
            EXPECT_LE(QFontMetrics(box->font()).height(), forms::ui::EntryFieldHeight(*box))
                << Describe(*list) << " on " << screen.name;
        }
        for (int i = 0; CxButton* button = m_form.Button(i); ++i) {
            if (!button->m_visible ||
                (button->m_buttonType != CxButton::kCheckBox &&
                 button->m_buttonType != CxButton::kRadioFirst && button->m_buttonType != CxButton::kRadio))
                continue;
            QAbstractButton* widget = static_cast<forms::ui::FormButton*>(button->m_control)->Widget();
            EXPECT_LE(widget->sizeHint().width(), widget->width())
                << Describe(*button) << " on " << screen.name << ": the caption needs "
                << widget->sizeHint().width() << " pixels, the button is " << widget->width();
        }
    }
}

TEST_P(StagedForm, UsesOneFontScale) {
    const double usual = UsualBodyFont();
    for (const auto& [item, height] : BodyFonts()) {
        EXPECT_TRUE(height <= usual * kFontSpread && height * kFontSpread >= usual)
            << Describe(*item) << ": a font of " << height << " design units where the form's texts are "
            << usual;
    }
}

TEST_P(StagedForm, FieldsOfOneHeightShareOneFont) {
    // Fields of one design and one font style stand at different pixel offsets; the rounding of
    // their rectangles must not give some of them a smaller font.
    for (const Screen& screen : kCommonScreens) {
        std::map<std::tuple<double, int, int, int, int>, std::pair<const CxEditBox*, int>> first;
        for (const auto& [item, texts] : DrawTexts(screen)) {
            if (item->Kind() != ItemKind::EditBox)
                continue;
            const auto* box = static_cast<const CxEditBox*>(item);
            const auto key = std::make_tuple(std::abs(box->m_design.y2 - box->m_design.y1), box->m_font.face,
                                             box->m_font.weight, box->m_font.italic, box->m_lineCount);
            const auto [seen, added] = first.try_emplace(key, box, box->m_fontHeight);
            EXPECT_EQ(box->m_fontHeight, seen->second.second)
                << Describe(*box) << " and " << Describe(*seen->second.first) << " on " << screen.name;
        }
    }
}

TEST_P(StagedForm, ReadsWellOnCommonScreens) {
    const double usual = UsualBodyFont();
    for (const Screen& screen : kCommonScreens) {
        LayOutFor(screen);
        const double pixels = usual * m_form.m_transform.yScale;
        EXPECT_GE(pixels, kSmallestBodyText) << "on " << screen.name;
        EXPECT_LE(pixels, kLargestBodyText) << "on " << screen.name;
        if (m_form.m_footerMode >= 1 && m_form.m_footerMode <= 3) {
            const double footer = 0.8 * m_form.m_footerRect.Height();
            EXPECT_GE(footer, kSmallestFooterShare * pixels)
                << "on " << screen.name << ": the footer's text is " << footer << " pixels, the form's "
                << pixels;
        }
    }
}

TEST_P(StagedForm, NamesItsWindow) {
    // The title shows the form's heading: status box 0, a centred text.
    EXPECT_NE(m_form.WindowTitle(), m_form.m_programName + " - " + m_form.m_formName);
}

TEST_P(StagedForm, ShowsNoItemOnTopOfAnotherWhenItOpens) {
    // Shapes and pictures may frame other items; items with a window or a text must not meet.
    std::vector<const CxObject*> shown;
    for (const auto& item : m_form.Items()) {
        const ItemKind kind = item->Kind();
        if (item->m_visible && item->IsLoaded() && kind != ItemKind::Rectangle && kind != ItemKind::Ellipse &&
            kind != ItemKind::Polygon && kind != ItemKind::Picture)
            shown.push_back(item.get());
    }
    for (std::size_t i = 0; i < shown.size(); ++i) {
        for (std::size_t j = i + 1; j < shown.size(); ++j) {
            const DesignRect& a = shown[i]->m_design;
            const DesignRect& b = shown[j]->m_design;
            const bool meet = std::min(std::max(a.x1, a.x2), std::max(b.x1, b.x2)) >
                                  std::max(std::min(a.x1, a.x2), std::min(b.x1, b.x2)) &&
                              std::min(std::max(a.y1, a.y2), std::max(b.y1, b.y2)) >
                                  std::max(std::min(a.y1, a.y2), std::min(b.y1, b.y2));
            EXPECT_FALSE(meet) << Describe(*shown[i]) << " and " << Describe(*shown[j]) << " overlap";
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Installation, StagedForm, ::testing::ValuesIn(StagedForms()), TestName);

}  // namespace
