#pragma once

#include <memory>
#include <vector>

#include <QDialog>
#include <QImage>

#include "forms/formwindow.h"
#include "platform/impl/pointerwidget.h"

class CxDialog;
class CxEditTable;
class QTimer;
class QButtonGroup;

namespace forms::ui {

class FormCanvas;
class FormEdit;

/// The window of one form: a dialog with the menu bar (Copy, Print, Help) over a canvas that is the
/// form's client area. Child controls are toolkit widgets placed by the items' Draw; everything else
/// is painted through the drawing context into a back buffer, where cursors are drawn in NOTXOR.
class FormDialog final : public QDialog, public FormWindow {
public:
    /// Builds the window for a loaded form (start-up steps: timer, items, controls, caption, layout).
    explicit FormDialog(CxDialog& form, QWidget* parent = nullptr);
    ~FormDialog() override;

    CxDialog& Form() { return m_form; }
    FormCanvas* Canvas() { return m_canvas; }
    /// The grid whose cell editor has the focus, or nullptr.
    CxEditTable* GridWithFocus() const;
    /// Runs a key through the form's own handling first; true when it was used up.
    bool HandleFormKey(int qtKey);

    // FormWindow.
    void RedrawItem(CxObject& item, bool invalidate) override;
    void InvalidateForm() override;
    void EndDialog(int result) override;
    void StopTimer() override;
    void LayoutWindow() override;
    void PaintNow(const std::function<void(platform::Dc&)>& paint) override;
    void CopyForm() override;

    /// Whether the dialog ended through the form's OK or Cancel handling.
    bool Ended() const { return m_ended; }

protected:
    void accept() override;
    void reject() override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void CreateControls();
    void PlaceWindow(bool firstPlacement);

    CxDialog& m_form;
    FormCanvas* m_canvas = nullptr;
    QTimer* m_timer = nullptr;
    std::vector<std::unique_ptr<ChildControl>> m_controls;
    std::vector<std::pair<CxEditTable*, FormEdit*>> m_cellEditors;
    bool m_ended = false;
};

/// The client area of a form window.
class FormCanvas final : public platform::PointerWidget<QWidget> {
public:
    FormCanvas(CxDialog& form, QWidget* parent);
    /// Paints the whole form into the back buffer on the next paint.
    void Invalidate();
    /// Paints `paint` into the back buffer at once (the buffer is brought up to date first).
    void PaintNow(const std::function<void(platform::Dc&)>& paint);
    /// The buffer as painted last (for tests and the copy).
    const QImage& Buffer();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void OnPointer(const platform::PointerInput& input) override;

private:
    void RenderIfDirty();
    CxDialog& m_form;
    QImage m_buffer;
    bool m_dirty = true;
    platform::Dc* m_activeDc = nullptr;
};

}  // namespace forms::ui
