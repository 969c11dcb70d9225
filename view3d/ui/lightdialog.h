#pragma once

#include <QDialog>

#include <memory>

class QCheckBox;
class QLabel;
class QSlider;
class View3dWidget;

namespace Ui {
class LightDialog;
}

/// The light dialog of a 3-D view: every slider move and check box click changes the view's
/// setting at once and repaints it, so there is nothing to cancel; OK or the close box keep it.
class LightDialog final : public QDialog {
    Q_OBJECT
public:
    explicit LightDialog(View3dWidget& view, QWidget* parent = nullptr);
    ~LightDialog() override;

    /// The slider and the text of a control id (null for other ids).
    QSlider* Slider(int control) const;
    QLabel* Text(int control) const;
    QCheckBox* Check(int control) const;
    /// "Default Settings": the view's defaults, its shading and light checks taken again.
    void RestoreDefaults();

private:
    void SetSliderPositions();
    void UpdateTexts();
    void TakeChecks(bool withText);
    void OnCheck(int control, bool on);

    View3dWidget& m_view;
    std::unique_ptr<Ui::LightDialog> m_ui;
};
