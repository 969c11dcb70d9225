#pragma once

#include <memory>
#include <thread>
#include <vector>

#include <QDialog>

#include "instrument/calibration/diagndisplay.h"
#include "instrument/calibration/diagnplot.h"

class KyrDaq;
class QTimer;
struct DiagnShared;

namespace Ui {
class Diagn;
}

/// The diagnostics window of models 2001 and 3001: the unit as a two-channel oscilloscope for
/// service work. A worker sets the unit's relays, gains and input mode and acquires again and
/// again; a 100 ms timer shows the red and the green channel as time traces, averaged spectra or
/// the magnitude or phase of their averaged transfer function. The channel and mode lists follow
/// the model of the current case's unit (a model 4001 case runs that model's variant). The window
/// stores nothing.
class Diagn final : public QDialog {
    Q_OBJECT
public:
    explicit Diagn(QWidget* parent = nullptr);
    ~Diagn() override;

    void OnTimer();
    /// Brings the latest acquisition into the plot; false while there is none.
    bool PreparePlot();
    void UpdateScaleTexts();
    void SetUpdateLamp(int state);
    void SetChargedLamp(int state);
    void done(int result) override;

    // Control handlers.
    void OnProbeB();
    void OnCharge();
    void OnHighVoltage();
    void OnResetAdc();
    void OnVoltageGainChange();
    void OnCurrentGainChange();
    void OnSpareGainChange();
    void OnRedChannelChange();
    void OnGreenChannelChange();
    void OnModeChange();
    void OnDisplayMode();
    void OnAveragesChange();
    void OnHScroll();
    void OnRunStop();

    /// The case unit's model the lists and the acquisition loop follow.
    int Model() const { return m_model; }
    const DiagnPlot& Plot() const { return m_plot; }
    bool PlotShown() const { return m_plotShown; }
    /// Acquisitions brought into the plot since the window opened.
    int PlotCount() const { return m_plotCount; }
    const DiagnDisplay& Display() const { return m_display; }
    int UpdateLamp() const { return m_updateLamp; }
    int ChargedLamp() const { return m_chargedLamp; }
    int TimeBase() const { return m_timeBase; }
    double VerticalScale() const { return m_scale; }

private:
    void OnInitDialog();
    void FillLists();
    void Shutdown();

    std::unique_ptr<Ui::Diagn> m_ui;
    std::unique_ptr<KyrDaq> m_daq;
    DiagnShared& m_shared;
    int m_model = 0;
    std::vector<int> m_timeBases;
    int m_timeBase = 1;
    double m_scale = 100;
    DiagnDisplay m_display;
    DiagnPlot m_plot;
    bool m_plotShown = false;
    int m_plotSamples = 0;
    int m_plotCount = 0;  ///< record length of the acquisition plotted
    QTimer* m_timer = nullptr;
    int m_updateLamp = 0, m_chargedLamp = 0;
    std::thread m_worker;
};
