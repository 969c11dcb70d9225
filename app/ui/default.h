#pragma once

#include <array>
#include <memory>
#include <string>

#include <QDialog>

class KyrDaq;
class M139Data;
class ProbeConfigurationFrame;

namespace Ui {
class Default;
}

/// Sets up a new case from a prepared parameter file: the user names the case, picks its function
/// and folder and clicks one of four drawings of the function's default probe configurations.
/// Configuration n of a function is the factory parameter file of the function's standard name
/// followed by n + 1 and ".PRM". OK reads the chosen file into the case; Cancel leaves the case,
/// the function and the study-case folder as they were.
class Default final : public QDialog {
    Q_OBJECT
public:
    static constexpr int kConfigurations = 4;

    explicit Default(KyrDaq& daq, QWidget* parent = nullptr);
    ~Default() override;

    /// Case name, folder and function list from the case and the application; draws the
    /// configurations of the current function. exec() calls it.
    void OnInitDialog();
    int exec() override;
    /// Checks the name, folder and function, then reads the selected configuration into the case;
    /// a failed check or read shows why and keeps the dialog open.
    void accept() override;

    // Handlers (public so that tests drive them as the controls do).
    void OnSelChangeFunction(int index);
    void OnBrowse();
    /// A click in frame n: selects it when its configuration was drawn.
    void OnClickFrame(int n);

    /// The configuration file of `function` (0 to 11) and configuration n (0 to 3).
    static std::string ConfigurationPath(int function, int n);
    bool IsDrawn(int n) const;
    /// The line that says no configuration of the listed function is installed; empty while one is.
    std::string MissingConfigurationsText() const;
    int Selected() const { return m_selected; }

private:
    /// Reads the configurations of the listed function, for drawing only, and selects the first.
    void LoadConfigurations();
    void ShowSelection();

    KyrDaq& m_daq;
    std::unique_ptr<Ui::Default> m_ui;
    std::array<ProbeConfigurationFrame*, kConfigurations> m_frames{};
    std::array<std::unique_ptr<M139Data>, kConfigurations> m_configurations;
    int m_selected = 0;
};
