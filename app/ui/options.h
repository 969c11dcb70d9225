#pragma once

#include <memory>

#include <QDialog>

class QTimer;

namespace Ui {
class Options;
}

/// The application-wide settings: units, the editor's grid, snaps and symbol size, display and
/// sound switches, playback delay, speech, and the link to the unit. The link type, baud rate,
/// voice and speaking rate act at once; the rest is stored on OK, which also writes the
/// configuration file and starts or stops the link monitor. A one-second timer shows the unit
/// found on USB.
class Options final : public QDialog {
    Q_OBJECT
public:
    explicit Options(QWidget* parent = nullptr);
    ~Options() override;

    void OnInitDialog();
    int exec() override;
    void accept() override;

    void OnLinkNone();
    void OnLinkSerial();
    void OnLinkUsb();
    void OnSelChangeBaudRate(int index);
    void OnSelChangeSpeech(int index);
    void OnRate(int rate);
    void OnTimer();
    void FillBaudRateList();

private:
    /// Refuses link changes while a measurement runs ("Busy..."); true when refused.
    bool RefuseWhileBusy();
    /// Starts the link monitor on link type `type` (1 serial, 2 USB) unless refused.
    void UseLink(int type);
    void ShowLinkType();

    std::unique_ptr<Ui::Options> m_ui;
    QTimer* m_timer = nullptr;
    double m_shownGridSpacing = 0.0;  ///< the grid spacing as the dialog opened with it
    /// Whether the lengths were shown in feet when the dialog opened (the snap sizes are typed in
    /// the units they were shown in).
    bool m_shownEnglish = true;
};

/// What "None (Disabled)" does to the link: monitor stopped, port closed, no unit detected.
void DisableUnitLink();
