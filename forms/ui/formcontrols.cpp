#include "forms/ui/formcontrols.h"

#include <memory>

#include <QPainter>
#include <QSignalBlocker>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QTextCursor>
#include <QValidator>

#include "common/ansitext.h"
#include "forms/cxbutton.h"
#include "forms/formdraw.h"
#include "platform/impl/qtdc.h"
#include "platform/impl/qtfont.h"
#include "platform/impl/qttext.h"

namespace forms::ui {

namespace {

QRect ToQRect(const platform::IntRect& r) {
    return QRect(r.left, r.top, std::max(0, r.Width()), std::max(0, r.Height()));
}

QColor ToQColor(std::uint32_t c) {
    return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF);
}

// The capital of a character when the code page has the character, else the character itself.
QChar Capital(QChar c) {
    const std::string byte = platform::FromQString(QString(c));
    if (byte.size() != 1 || platform::ToQString(byte) != QString(c))
        return c;
    const QString upper = platform::ToQString(std::string(1, common::AnsiToUpper(byte[0])));
    return upper.size() == 1 ? upper[0] : c;
}

// Turns whatever enters a one-line field into capitals; the length and cursor do not change.
class CapitalsValidator final : public QValidator {
public:
    using QValidator::QValidator;
    State validate(QString& input, int& /*position*/) const override {
        for (QChar& c : input)
            c = Capital(c);
        return Acceptable;
    }
};

}  // namespace

QFont ToQFont(const platform::Font& font) {
    // The very font the drawing context makes, so that a control's text has the size and face of
    // the texts painted around it.
    return platform::MakeQFont(font, nullptr);
}

OwnerDrawnButton::OwnerDrawnButton(CxButton& item, QWidget* parent) : QAbstractButton(parent), m_item(item) {
    setFocusPolicy(Qt::StrongFocus);
}

void FormButton::SetCaption(const std::string& caption) {
    m_widget->setText(platform::ToQString(caption));
}

void FormButton::Place(const platform::IntRect& rect, const platform::Font& font) {
    m_widget->setFont(ToQFont(font));
    m_widget->setGeometry(ToQRect(rect));
    // An owner-drawn face paints its caption in the new font.
    m_widget->update();
}

void OwnerDrawnButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    platform::QtDc dc(painter);
    const platform::IntRect rect{0, 0, width(), height()};
    forms::FillSolid(dc, rect, m_item.FaceColour());
    m_item.DrawFace(dc, rect, isDown());
}

std::string FormEdit::GetText() {
    return platform::FromQString(m_line != nullptr ? m_line->text() : m_text->toPlainText());
}

void FormEdit::SetText(const std::string& text) {
    const QString q = platform::ToQString(text);
    if (m_line != nullptr) {
        if (m_line->text() != q) {
            m_line->setText(q);
            // A text longer than the field shows its beginning, as a value is read.
            m_line->setCursorPosition(0);
        }
    } else if (m_text->toPlainText() != q) {
        m_text->setPlainText(q);
    }
}

QWidget* FormEdit::Widget() const {
    return m_line != nullptr ? static_cast<QWidget*>(m_line) : m_text;
}

void FormEdit::SetEnabled(bool enabled) {
    Widget()->setEnabled(enabled);
}

void FormEdit::Place(const platform::IntRect& rect, const platform::Font& font) {
    const QFont q = ToQFont(font);
    Widget()->setFont(q);
    Widget()->setGeometry(ToQRect(rect));
    if (m_line != nullptr) {
        // The line stands on the field's bottom (one pixel above it); lifting it by half the room
        // the letters leave centres them, whatever the font's room for accents.
        const int lift = std::max(0, (rect.Height() - q.pixelSize()) / 2 - 1);
        m_line->setTextMargins(0, 0, 0, lift);
    }
}

void FormEdit::SetShown(bool shown) {
    Widget()->setVisible(shown);
}

void FormEdit::Activate() {
    Widget()->setFocus();
    if (m_line != nullptr)
        m_line->selectAll();
    else
        m_text->selectAll();
}

void FormEdit::SetColours(std::uint32_t text, std::uint32_t back) {
    QPalette palette = Widget()->palette();
    palette.setColor(QPalette::Text, ToQColor(text));
    palette.setColor(QPalette::Base, ToQColor(back));
    Widget()->setPalette(palette);
}

void FormEdit::ConvertInputToCapitals() {
    if (m_line != nullptr) {
        m_line->setValidator(new CapitalsValidator(m_line));
        return;
    }
    // A several-line field has no validator: after each change the characters that are not yet
    // capitals are replaced one by one, so the user's cursor and selection stay where they were.
    QPlainTextEdit* edit = m_text;
    auto busy = std::make_shared<bool>(false);
    QObject::connect(edit, &QPlainTextEdit::textChanged, edit, [edit, busy] {
        if (*busy)
            return;
        *busy = true;
        QTextDocument* document = edit->document();
        const QString text = document->toPlainText();
        QTextCursor cursor(document);
        cursor.beginEditBlock();
        for (int i = 0; i < text.size(); ++i) {
            const QChar upper = Capital(text[i]);
            if (upper == text[i])
                continue;
            cursor.setPosition(i);
            cursor.setPosition(i + 1, QTextCursor::KeepAnchor);
            cursor.insertText(QString(upper));
        }
        cursor.endEditBlock();
        *busy = false;
    });
}

void FormList::Fill(std::span<const std::string> shownEntries) {
    const QSignalBlocker block(m_widget);
    m_widget->clear();
    for (const std::string& entry : shownEntries)
        m_widget->addItem(platform::ToQString(entry));
}

void FormList::SetCurSel(int index) {
    const QSignalBlocker block(m_widget);
    m_widget->setCurrentIndex(index);
}

void FormList::Place(const platform::IntRect& rect, const platform::Font& font) {
    m_widget->setGeometry(ToQRect(rect));
    // The entry shows inside the list's frame: in a small window the font shrinks until the
    // entry fits there whole.
    const int room = EntryFieldHeight(*m_widget);
    platform::Font fitting = font;
    QFont q = ToQFont(fitting);
    while (fitting.height > 1 && QFontMetrics(q).height() > room) {
        --fitting.height;
        q = ToQFont(fitting);
    }
    m_widget->setFont(q);
}

int EntryFieldHeight(const QComboBox& box) {
    QStyleOptionComboBox option;
    option.initFrom(&box);
    option.editable = box.isEditable();
    option.frame = box.hasFrame();
    return box.style()
        ->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, &box)
        .height();
}

void FormScrollBar::SetScroll(int min, int max, int page, int position) {
    const QSignalBlocker block(m_widget);
    m_widget->setRange(min, std::max(min, max - std::max(0, page)));
    m_widget->setPageStep(std::max(1, page));
    m_widget->setValue(position);
}

int FormScrollBar::Thickness() const {
    return m_widget->style()->pixelMetric(QStyle::PM_ScrollBarExtent);
}

void FormScrollBar::Place(const platform::IntRect& rect, const platform::Font&) {
    m_widget->setGeometry(ToQRect(rect));
    m_widget->update();
}

void FormChild::Place(const platform::IntRect& rect, const platform::Font&) {
    m_widget->setGeometry(ToQRect(rect));
}

}  // namespace forms::ui
