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

/// A push button.
class FormPushButton final : public ButtonControl {
public:
    explicit FormPushButton(OwnerDrawnButton* button) : m_button(button) {}
    int GetCheck() override { return 0; }
    void SetCheck(int /*checked*/) override {}
    void SetCaption(const std::string& caption) override;
    void SetEnabled(bool enabled) override { m_button->setEnabled(enabled); }
    void Place(const platform::IntRect& rect, const platform::Font& font) override;
    void SetShown(bool shown) override { m_button->setVisible(shown); }
    QAbstractButton* Widget() const { return m_button; }

private:
    OwnerDrawnButton* m_button;
};

/// A check box or radio button of the toolkit.
class FormCheckButton final : public ButtonControl {
public:
    explicit FormCheckButton(QAbstractButton* button) : m_button(button) {}
    int GetCheck() override { return m_button->isChecked() ? 1 : 0; }
    void SetCheck(int checked) override { m_button->setChecked(checked != 0); }
    void SetCaption(const std::string& caption) override;
    void SetEnabled(bool enabled) override { m_button->setEnabled(enabled); }
    void Place(const platform::IntRect& rect, const platform::Font& font) override;
    void SetShown(bool shown) override { m_button->setVisible(shown); }
    QAbstractButton* Widget() const { return m_button; }

private:
    QAbstractButton* m_button;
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
class FormList final : public ListControl {
public:
    explicit FormList(QComboBox* box) : m_box(box) {}
    void Fill(std::span<const std::string> shownEntries) override;
    int GetCurSel() override { return m_box->currentIndex(); }
    void SetCurSel(int index) override;
    void SetEnabled(bool enabled) override { m_box->setEnabled(enabled); }
    void Place(const platform::IntRect& rect, const platform::Font& font) override;
    void SetShown(bool shown) override { m_box->setVisible(shown); }
    QComboBox* Widget() const { return m_box; }

private:
    QComboBox* m_box;
};

/// A scroll bar of a table or grid.
class FormScrollBar final : public ScrollBarControl {
public:
    explicit FormScrollBar(QScrollBar* bar) : m_bar(bar) {}
    void SetScroll(int min, int max, int page, int position) override;
    int Thickness() const override;
    void Place(const platform::IntRect& rect, const platform::Font& font) override;
    void SetShown(bool shown) override { m_bar->setVisible(shown); }

private:
    QScrollBar* m_bar;
};

/// A plain child window (the OpenGL box's place).
class FormChild final : public ChildControl {
public:
    explicit FormChild(QWidget* widget) : m_widget(widget) {}
    void Place(const platform::IntRect& rect, const platform::Font& font) override;
    void SetShown(bool shown) override { m_widget->setVisible(shown); }

private:
    QWidget* m_widget;
};

/// The toolkit font of a drawing-context font.
QFont ToQFont(const platform::Font& font);

/// The height of the field in which a list shows its chosen entry.
int EntryFieldHeight(const QComboBox& box);

}  // namespace forms::ui
