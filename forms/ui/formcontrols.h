#pragma once

#include <string>

#include <QAbstractButton>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScrollBar>

#include "forms/formwindow.h"

class CxButton;

namespace forms::ui {

/// The widget of an owner-drawn push button: the item paints its own face through the drawing
/// context. Its Qt parent owns it.
class OwnerDrawnButton final : public QAbstractButton {
public:
    OwnerDrawnButton(CxButton& item, QWidget* parent);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    CxButton& m_item;
};

/// A control held by one toolkit widget, which its Qt parent owns; it shows and hides with it.
template <class Control, class WidgetType>
class WidgetControl : public Control {
public:
    explicit WidgetControl(WidgetType* widget) : m_widget(widget) {}
    void SetShown(bool shown) override { m_widget->setVisible(shown); }
    WidgetType* Widget() const { return m_widget; }

protected:
    WidgetType* const m_widget;
};

/// A button: an owner-drawn push button, which is never checked, or a check box or radio
/// button of the toolkit.
class FormButton final : public WidgetControl<ButtonControl, QAbstractButton> {
public:
    using WidgetControl::WidgetControl;
    int GetCheck() override { return m_widget->isChecked() ? 1 : 0; }
    /// Push buttons are not checkable: the toolkit leaves them unchecked.
    void SetCheck(int checked) override { m_widget->setChecked(checked != 0); }
    void SetCaption(const std::string& caption) override;
    void SetEnabled(bool enabled) override { m_widget->setEnabled(enabled); }
    void Place(const platform::IntRect& rect, const platform::Font& font) override;
};

/// A one-line or several-line edit field.
class FormEdit final : public EditControl {
public:
    FormEdit(QLineEdit* line, QPlainTextEdit* text) : m_line(line), m_text(text) {}
    std::string GetText() override;
    void SetText(const std::string& text) override;
    void SetEnabled(bool enabled) override;
    void Place(const platform::IntRect& rect, const platform::Font& font) override;
    void SetShown(bool shown) override;
    void Activate() override;
    /// Background and text colours (0x00BBGGRR).
    void SetColours(std::uint32_t text, std::uint32_t back) override;
    /// From now on, text typed, pasted or inserted into the field turns to capitals (letters of
    /// the Windows-1252 code page; other characters stay as they are).
    void ConvertInputToCapitals();
    QWidget* Widget() const;

private:
    QLineEdit* m_line;
    QPlainTextEdit* m_text;
};

/// A drop-down list.
class FormList final : public WidgetControl<ListControl, QComboBox> {
public:
    using WidgetControl::WidgetControl;
    void Fill(std::span<const std::string> shownEntries) override;
    int GetCurSel() override { return m_widget->currentIndex(); }
    void SetCurSel(int index) override;
    void SetEnabled(bool enabled) override { m_widget->setEnabled(enabled); }
    void Place(const platform::IntRect& rect, const platform::Font& font) override;
};

/// A scroll bar of a table or grid.
class FormScrollBar final : public WidgetControl<ScrollBarControl, QScrollBar> {
public:
    using WidgetControl::WidgetControl;
    void SetScroll(int min, int max, int page, int position) override;
    int Thickness() const override;
    void Place(const platform::IntRect& rect, const platform::Font& font) override;
};

/// A plain child window (the OpenGL box's place).
class FormChild final : public WidgetControl<ChildControl, QWidget> {
public:
    using WidgetControl::WidgetControl;
    void Place(const platform::IntRect& rect, const platform::Font& font) override;
};

/// The toolkit font of a drawing-context font.
QFont ToQFont(const platform::Font& font);

/// The height of the field in which a list shows its chosen entry.
int EntryFieldHeight(const QComboBox& box);

}  // namespace forms::ui
