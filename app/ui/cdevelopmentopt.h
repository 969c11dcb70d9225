#pragma once

#include <memory>

#include <QDialog>

class KyrAnal;
class KyrDaq;
class M139Data;

namespace Ui {
class CDevelopmentOpt;
}

/// The analysis and acquisition switches of the active case that the ordinary forms do not show:
/// estimation models run, measurement steps skipped, estimation parameters, series expansion and
/// discretisation of the ground model, source waveform, calibration, probe model, window, filter,
/// raw-data copy switches and factors, soil method. For developers only.
class CDevelopmentOpt final : public QDialog {
    Q_OBJECT
public:
    CDevelopmentOpt(KyrDaq& daq, KyrAnal& analysis, M139Data& model, QWidget* parent = nullptr);
    ~CDevelopmentOpt() override;

    void OnInitDialog();
    int exec() override;
    /// Stores the values; "Invalid Parameter" and the dialog stays open when a list has no
    /// selection (the values stored before that check stay stored).
    void accept() override;

private:
    std::unique_ptr<Ui::CDevelopmentOpt> m_ui;
    KyrDaq& m_daq;
    KyrAnal& m_analysis;
    M139Data& m_model;
};
