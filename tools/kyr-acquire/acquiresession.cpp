/*
 * Runs a case of the instrument without windows. The session installs hooks and a form runner that
 * accepts every form, Connect opens the link and finds the unit's serial number, NewCase or
 * OpenCase fills m_case, and Measure or PlayBack starts a run and blocks until its worker ends.
 * Connect has to come before NewCase, which copies the serial number Connect stored in a global.
 * NewCase and OpenCase replace the whole case object, so references taken from it earlier end
 * there. Transfers then reads the reduced results out of the case's daq.
 */
#include "tools/kyr-acquire/acquiresession.h"

#include <algorithm>
#include <chrono>
#include <mutex>
#include <thread>

#include "common/appdefaults.h"
#include "common/cformat.h"
#include "common/pathnames.h"
#include "elements/elementfactory.h"
#include "forms/cxdialog.h"
#include "forms/formrunner.h"
#include "instrument/acquisitionflags.h"
#include "instrument/casehooks.h"
#include "instrument/kyrcom.h"
#include "instrument/linkglobals.h"
#include "instrument/linkmonitor.h"
#include "instrument/measurementhooks.h"
#include "instrument/unitcommand.h"

namespace kyracquire {

/// Answers every form with OK and the values the program filled in, as a user pressing Enter.
class AcquireSession::AcceptingForms final : public forms::FormRunner {
public:
    int RunModal(CxDialog& form) override {
        // The lock lets Shown copy the list on one thread while a form is being answered on
        // another.
        std::lock_guard lock(m_mutex);
        m_shown.push_back(GetFileNamePart(form.m_formFilePath));
        return 1;
    }
    // The form is destroyed on return, as ownership came with the parameter, and it does not
    // appear in Shown.
    void ShowModeless(std::unique_ptr<CxDialog>) override {}
    std::vector<std::string> Shown() const {
        std::lock_guard lock(m_mutex);
        return m_shown;
    }

private:
    mutable std::mutex m_mutex;
    std::vector<std::string> m_shown;
};

namespace {

/// Writes the case's parameter file, model list and ground file, as the document's save does.
int SaveCase(KyrDaq& daq) {
    daq.hasModelFiles = 1;
    // The chain stops at the first write that fails: later files are not written, and earlier ones
    // stay on disk.
    return daq.WriteFileDT(daq.sFileDT) && daq.WriteModelList(daq.sFileNMF) &&
           daq.WriteGroundModelFile(daq.sFileGround);
}

}  // namespace

// The links are raw pointers between members of this one object, which is why the struct can be
// neither copied nor moved.
AcquireCase::AcquireCase() {
    daq.pAnal = &analysis;
    daq.pSlvr = &solver;
    daq.pM139Data = &ground;
    daq.pProbeElements = &ground;
    analysis.pKyrDaq = &daq;
    analysis.pSoil = &soil;
    analysis.pM139Data = &ground;
    analysis.pM139Slvr = &solver;
    ground.AttachSolver(&solver);
    solver.LinkCase(nullptr, &daq, &analysis);
    // Fetches the present hooks, replaces one and puts the set back, so that the others are kept.
    SolverHooks hooks = solver.Hooks();
    hooks.AnalysisBaseFrequency = [this] { return analysis.dBaseFreq; };
    solver.SetHooks(std::move(hooks));
}

AcquireCase::~AcquireCase() {
    // The model forgets its solver first: it would otherwise reach it as it goes.
    ground.AttachSolver(nullptr);
}

AcquireSession::AcquireSession() {
    InitAppDefaults();
    InitGroundElements();
    InstallCaseHooks({});
    MeasurementHooks hooks;
    hooks.saveCase = SaveCase;
    InstallMeasurementHooks(hooks);
    auto forms = std::make_unique<AcceptingForms>();
    // The raw pointer is taken before ownership moves to the form engine; it is valid until the
    // destructor removes the runner.
    m_forms = forms.get();
    forms::InstallFormRunner(std::move(forms));
    m_case = std::make_unique<AcquireCase>();
}

std::vector<std::string> AcquireSession::FormsShown() const {
    return m_forms->Shown();
}

AcquireSession::~AcquireSession() {
    // The worker is waited for first because it may still use the link, hooks and forms taken down
    // below. m_com itself is destroyed after this body, so the global pointer to it is cleared
    // here.
    m_case->daq.WaitForWorker();
    StopLinkMonitor();
    InstallMeasurementHooks({});
    forms::InstallFormRunner(nullptr);
    if (g_KyrCom == m_com.get())
        g_KyrCom = nullptr;
}

bool AcquireSession::Connect(const std::string& port, double timeScale, double timeoutScale) {
    iKyrComType = 1;
    m_com = std::make_unique<KyrCom>();
    g_KyrCom = m_com.get();
    m_com->SetTimeScale(timeScale);
    m_com->SetTimeoutScale(timeoutScale);
    m_com->SetConfiguredPortName(port);
    m_com->CheckPortChange();
    std::string status;
    if (!m_com->IsOpen() || !UnitCommand("RESET", kSendWithRetries) ||
        !UnitCommand("STATUS", kSendWithRetries, &status)) {
        m_error = "No KYR unit answers on " + port;
        return false;
    }
    if (!m_com->QueryUnitIdentity()) {
        m_error = "The unit on " + port + " does not answer ID";
        return false;
    }
    // With "SN:1234" in the reply, at + 3 skips the label and 1234 is read. A missing label gives
    // 0, which the check below refuses.
    const auto at = status.find("SN:");
    const int serial =
        at == std::string::npos ? 0 : common::LeadingInt(std::string_view(status).substr(at + 3));
    if (serial <= 0) {
        m_error = "The unit on " + port + " gave no serial number: " + status;
        return false;
    }
    g_EnteredSerialNumber = serial;
    g_CaseSerialNumber = serial;
    iUserKyrUnitID = g_DetectedUnitID.load();
    if (!SwitchToHighestRate()) {
        m_error = common::CFormat("The unit on %s does not answer at %d baud", port.c_str(),
                                  m_com->CurrentBaudRate());
        return false;
    }
    g_KyrDetected = 1;
    return true;
}

bool AcquireSession::SwitchToHighestRate() {
    int highest = m_com->CurrentBaudRate();
    // A zero entry ends the table. Starting from the current rate means the target is never lower
    // than it.
    for (int i = 0; m_com->GetBaudRateTableEntry(i) != 0; ++i)
        highest = std::max(highest, m_com->GetBaudRateTableEntry(i));
    m_com->SetTargetBaudRate(highest);
    return m_com->UpdateBaudRate() && UnitCommand("RESET", kSendWithRetries);
}

bool AcquireSession::NewCase(const std::string& basePath, int function) {
    m_case = std::make_unique<AcquireCase>();
    KyrDaq& daq = m_case->daq;
    iKyrFunction = function;
    daq.bNewCase = 1;
    daq.bStoredCase = 0;
    daq.BuildCaseFileNames(basePath);
    daq.pAnal->SetKyrModelSkipDefaults();
    daq.SetFunctionDefaults();
    g_CaseSerialNumber = g_EnteredSerialNumber;
    if (!daq.InitKyrDaq() || !daq.BuildCalibrationFileNames())
        return false;
    daq.CreateProbeElectrodes();
    BuildPlotQuantityNames();
    return SaveCase(daq) != 0;
}

bool AcquireSession::OpenCase(const std::string& parameterFile) {
    m_case = std::make_unique<AcquireCase>();
    return m_case->daq.OpenCase(parameterFile) != 0;
}

namespace {

// Only the result 1 counts as completed. Callers set iRunResult to 0 before starting, so an
// earlier success cannot be taken for this run's.
bool WaitForRun(KyrDaq& daq) {
    daq.WaitForWorker();
    return daq.iRunResult == 1;
}

}  // namespace

bool AcquireSession::Measure() {
    KyrDaq& daq = m_case->daq;
    daq.iRunResult = 0;
    daq.sRunErrorText.clear();
    daq.StartMeasurement();
    return WaitForRun(daq);
}

bool AcquireSession::PlayBack() {
    KyrDaq& daq = m_case->daq;
    daq.iRunResult = 0;
    daq.StartPlayBack();
    return WaitForRun(daq);
}

std::vector<TransferValue> AcquireSession::Transfers() const {
    const KyrDaq& daq = m_case->daq;
    std::vector<TransferValue> values;
    for (int k = 0; k < daq.nVoltageChannels && k < 6; ++k) {
        const auto& reduced = daq.vTransferReduced[static_cast<std::size_t>(k)];
        // Bin j lies at j times the bin width: with a width of 10 Hz, bin 3 is 30 Hz. The size
        // test guards against a count larger than the stored data.
        for (int j = 0; j < daq.nReducedBins && j < static_cast<int>(reduced.size()); ++j)
            values.push_back({g_ProbeShortNames[static_cast<std::size_t>(k)], j * daq.dReducedDeltaF,
                              reduced[static_cast<std::size_t>(j)]});
    }
    return values;
}

std::string FormatTransfer(const TransferValue& value) {
    return common::CFormat("XFER %s %.4f %.9e %.9e", value.probe.c_str(), value.frequency, value.ohms.real(),
                           value.ohms.imag());
}

}  // namespace kyracquire
