#pragma once

#include <functional>
#include <map>

#include <QWidget>

class QLabel;
class QProgressBar;
class QPushButton;

/// The measurement bar under the menu: the Measure, PlayBack, STOP and Pause buttons with their
/// lamps, the link-state picture, and the fields of the gains, the case's function, the probe
/// status, the cursor coordinates and the status line. Controls are named after their ids
/// ("ctl1242").
class DialogBar final : public QWidget {
    Q_OBJECT
public:
    explicit DialogBar(QWidget* parent = nullptr);

    /// Called with the button's command id when a button is pressed.
    void SetButtonHandler(std::function<void(int)> handler) { m_onButton = std::move(handler); }

    /// The text field or picture of a control id; nullptr for other ids.
    QLabel* Field(int id) const;
    QPushButton* Button(int id) const;
    /// Shows a bitmap resource in a lamp or the link picture.
    void SetPicture(int control, int bitmap);
    /// The bitmap resource a lamp or the link picture shows (0 none).
    int PictureOf(int control) const;
    /// Puts the fields that speak of a case (function, probe status, coordinates, status) back to
    /// their names, as when no case was open.
    void ResetCaseFields();
    /// The overall progress of a measurement in place of the coordinates field: `percent` 0..100
    /// with `text` (step and time left) on the bar; a negative percent gives the field back.
    void ShowProgress(int percent, const QString& text);
    QProgressBar* Progress() const { return m_progress; }

private:
    QLabel* AddField(int id, const char* text, const char* tooltip);

    std::map<int, QLabel*> m_fields;
    std::map<int, QString> m_emptyTexts;
    QProgressBar* m_progress = nullptr;
    std::map<int, QPushButton*> m_buttons;
    std::map<int, int> m_pictures;
    std::function<void(int)> m_onButton;
};
