#pragma once

#include <memory>
#include <string>

#include <QDialog>

class KyrDaq;
class QTimer;

namespace Ui {
class GainCal;
}

/// The gain calibration of model 2001: steps the operator through the two test-kit procedures of
/// the window's own KyrDaq, which run on a worker and post their report lines; a 250 ms timer takes
/// the lines, and once the worker has ended shows the next instructions, picture and speech.
class GainCal final : public QDialog {
    Q_OBJECT
public:
    /// The connection pictures: connect the kit, disconnect it, completed, failed.
    enum Picture { kConnect = 262, kDisconnect = 263, kCompleted = 264, kFailed = 265 };

    explicit GainCal(QWidget* parent = nullptr);
    ~GainCal() override;

    void OnInitDialog();
    void OnContinue();
    void OnStop();
    void OnTimer();
    void OnShowConstants();
    /// Exit and the window's close: refused with "Working, Please Wait..." while a worker runs.
    void reject() override;

    int iStep = 0;  ///< 0 ready, 1 stage 1 started, 2 waiting for stage 2, 3 stage 2 started, 4 done
    std::unique_ptr<KyrDaq> pCalDaq;
    int Picture() const { return m_picture; }
    std::string Instructions() const;
    std::string ReportText() const;

private:
    void SetInstructions(const std::string& text);
    void SetPicture(int picture);
    void ShowFirstInstructions();

    std::unique_ptr<Ui::GainCal> m_ui;
    QTimer* m_timer = nullptr;
    int m_picture = 0;
};
