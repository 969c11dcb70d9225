#pragma once

#include <array>
#include <memory>
#include <thread>
#include <vector>

#include <QDialog>

#include "instrument/calibration/ui/dcmeter.h"

struct DcCalShared;
class QTimer;

namespace Ui {
class DcCal;
}

/// The DC offset window of model 2001: one needle meter per input channel showing its offset in
/// percent of full scale, live. A worker has the unit sample its inputs again and again; a 150 ms
/// timer moves the needles and lights the update lamp when a pass brought new data. The window
/// stores nothing. DcCal3001 and DcCal4001 are the windows of the other models.
class DcCal : public QDialog {
    Q_OBJECT
public:
    explicit DcCal(QWidget* parent = nullptr) : DcCal(2001, parent) {}
    ~DcCal() override;

    void OnTimer();
    void DrawMeters();
    void ShowOffsets();
    void SetUpdateLamp(int state);
    void OnGainChange();
    void OnRangeChange();
    void OnVoltageGainChange();
    void OnCurrentGainChange();
    void OnSpareGainChange();
    void OnResetAdc();
    void done(int result) override;

    int Model() const { return m_model; }
    int LampState() const { return m_lamp; }
    /// The meter range R (scale -R to +R) selected in the range list.
    double Range() const;
    DcMeter& Meter(int i) { return m_meters[static_cast<std::size_t>(i)]; }
    int MeterCount() const { return m_meterCount; }

protected:
    DcCal(int model, QWidget* parent);

private:
    void OnInitDialog();
    void StopWorker();

    int m_model;
    int m_meterCount;
    DcCalShared& m_shared;
    std::unique_ptr<Ui::DcCal> m_ui;
    std::array<DcMeter, 8> m_meters;
    std::vector<MeterControl*> m_controls;
    std::vector<double> m_ranges;
    QTimer* m_timer = nullptr;
    int m_lamp = -1;
    std::thread m_worker;
};

class DcCal3001 final : public DcCal {
    Q_OBJECT
public:
    explicit DcCal3001(QWidget* parent = nullptr) : DcCal(3001, parent) {}
};

class DcCal4001 final : public DcCal {
    Q_OBJECT
public:
    explicit DcCal4001(QWidget* parent = nullptr) : DcCal(4001, parent) {}
};
