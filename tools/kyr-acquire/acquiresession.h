#pragma once

#include <complex>
#include <memory>
#include <string>
#include <vector>

#include "analysis/kyranal.h"
#include "ground/m139data.h"
#include "instrument/kyrdaq.h"
#include "soil/csoil.h"
#include "solver/m139slvr.h"

class KyrCom;

namespace kyracquire {

/// The objects of one case, linked to each other as a document links its own.
struct AcquireCase {
    M139Slvr solver;
    M139Data ground;
    CSoil soil{nullptr, nullptr, &ground};
    KyrAnal analysis;
    KyrDaq daq;

    AcquireCase();
    ~AcquireCase();
    AcquireCase(const AcquireCase&) = delete;
    AcquireCase& operator=(const AcquireCase&) = delete;
};

/// One value of a probe's reduced transfer impedance.
struct TransferValue {
    std::string probe;     ///< "1Y" .. "3B"
    double frequency = 0;  ///< Hz
    std::complex<double> ohms;
};

/// A case measured or played back without windows: the program's tables, a channel on a serial
/// device, and one case whose forms are answered with their defaults. The caller installs the
/// user-interaction and serial-port services first.
class AcquireSession {
public:
    AcquireSession();
    ~AcquireSession();
    AcquireSession(const AcquireSession&) = delete;
    AcquireSession& operator=(const AcquireSession&) = delete;

    /// Opens the device at `port`, identifies the unit, whose serial number becomes the one entered,
    /// and moves the link to the highest rate of the baud-rate table (the link monitor keeps it there).
    /// `timeScale` scales the link's waits and `timeoutScale` its time-outs (1 in use, see
    /// KyrCom::SetTimeoutScale). False with `Error()` when no unit answers.
    bool Connect(const std::string& port, double timeScale = 1.0, double timeoutScale = 1.0);
    /// A new case at `basePath` (folder and name, no extension) of instrument function `function`
    /// with its default set-up and probe electrodes, written to disk.
    bool NewCase(const std::string& basePath, int function);
    /// Opens a stored case from its parameter file.
    bool OpenCase(const std::string& parameterFile);
    /// Runs the Measure command, or the playback, and waits for its worker; true when it completed.
    bool Measure();
    bool PlayBack();
    /// The reduced transfer impedances of the six probes.
    std::vector<TransferValue> Transfers() const;

    /// The file names of the forms the session answered, in order.
    std::vector<std::string> FormsShown() const;

    KyrDaq& Daq() { return m_case->daq; }
    AcquireCase& Case() { return *m_case; }
    const std::string& Error() const { return m_error; }

private:
    /// Switches the unit and the host to the table's highest rate; true when the unit answers there.
    bool SwitchToHighestRate();

    class AcceptingForms;
    AcceptingForms* m_forms = nullptr;  ///< installed form runner, owned by the form engine
    std::unique_ptr<AcquireCase> m_case;
    std::unique_ptr<KyrCom> m_com;
    std::string m_error;
};

/// The output line of one value: "XFER <probe> <frequency Hz> <real ohms> <imaginary ohms>".
std::string FormatTransfer(const TransferValue& value);

}  // namespace kyracquire
