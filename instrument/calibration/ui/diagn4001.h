#pragma once

#include <QDialog>

#include <memory>
#include <thread>

#include "instrument/calibration/diagn4001display.h"
#include "instrument/calibration/diagn4001worker.h"

class KyrDaq;
class QPainter;
class QTimer;

namespace Ui {
class Diagn4001;
}

/// The two-channel oscilloscope of the model 4001 unit: a worker acquires the red and the green
/// channel again and again (Diagn4001Worker); a 100 ms timer takes each record and redraws it as
/// time traces, averaged spectra or the averaged transfer red / green, in physical units. Buttons set
/// the relays, the input mode and the external CT gain; in the developer layout the unit's test
/// source can be driven. The window stores nothing.
class Diagn4001 final : public QDialog {
    Q_OBJECT
public:
    explicit Diagn4001(QWidget* parent = nullptr);
    ~Diagn4001() override;

    void OnTimer();
    void UpdateScaleTexts();
    void UpdateTimeBase();
    void SetUpdateLamp(int state);
    void SetChargedLamp(int state);

    void OnRun();
    void OnStop();
    void OnCharge();
    void OnHighVoltage();
    void OnModeChange();
    void OnRedChannelChange();
    void OnGreenChannelChange();
    void OnDisplayMode();
    void OnAveragesChange();
    void OnCtGain();
    void OnSourceDrive();
    void OnHScroll();
    void done(int result) override;

    const Diagn4001Worker& Worker() const { return m_worker; }
    const Diagn4001Display& Display() const { return m_display; }
    int UpdateLamp() const { return m_updateLamp; }
    int ChargedLamp() const { return m_chargedLamp; }
    /// True once a record has been prepared for drawing.
    bool PlotReady() const { return m_plotReady; }

private:
    void OnInitDialog();
    void StopWorker();
    void DrawPlot(QPainter& painter, const QRect& client);
    /// Units per raw count of every channel into the worker (the CT's follows the CT gain).
    void UpdateChannelFactors();
    /// Re-prepares the plot from the last record (a display change shows at once, even on Stop).
    void ReplotLastRecord();

    std::unique_ptr<Ui::Diagn4001> m_ui;
    std::unique_ptr<KyrDaq> m_daq;
    Diagn4001Worker m_worker;
    Diagn4001Display m_display;
    Diagn4001Worker::Record m_last;
    bool m_plotReady = false;
    bool m_closing = false;  ///< a close is waiting for the worker: later closes are ignored
    QTimer* m_timer = nullptr;
    int m_updateLamp = -1, m_chargedLamp = -1;
    std::thread m_thread;
};

/// Opens the diagnostics window of model 4001 modally (the Diagnostics command for that model);
/// returns when it has closed and its worker has ended.
int RunDiagnostics4001(QWidget* parent);
