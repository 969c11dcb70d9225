/*
 * Gives a KyrDaq its unit-dependent state and owns the life of its buffers. InitKyrDaq turns the
 * global serial number into hardware constants, channel layout and sampling rate; AllocateBuffers
 * then sizes the sample and spectrum arrays from these, so it has to run afterwards, and again
 * whenever the model or the sample count changes. ClearBuffers zeroes the data of a run without
 * changing any size. Status lines pass between threads through a queue under its own mutex.
 */
#include "instrument/kyrdaq.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <thread>

#include "common/appdefaults.h"
#include "common/appglobals.h"
#include "common/messagebox.h"
#include "ground/groundsnapshot.h"
#include "instrument/acquisitionflags.h"
#include "instrument/caseelectrodes.h"
#include "instrument/kyrcom.h"
#include "instrument/linkhooks.h"
#include "solver/m139slvr.h"

namespace {

/// Hardware constants of one range of serial numbers; a zero keeps the default.
struct UnitConstants {
    int firstSerial, lastSerial, model;
    double voltsPerCount, ampsPerCount, ctAmpsPerCount, adcInputResistance;
    double dividerSeries, dividerShunt, testLoad, testLoadScale;
};

// Only the eight constants of this row are read. Its serial range and model stay zero and are
// never matched, because the search covers kUnitTable alone.
constexpr UnitConstants kDefaults = {0,       0,      0,    0.00592254, 0.00071452, 0.00071452,
                                     1000000, 475000, 9760, 48700,      1.0};

// The ranges are inclusive, do not overlap and cover 1 to 96 without a gap. Serial 7, for example,
// takes 0.0015235 A per count, shunt 1540, test load 10000 and scale 0.1, and keeps the default
// 0.00592254 V per count and series 475000. A real value of zero cannot be expressed here.
constexpr UnitConstants kUnitTable[] = {
    {1, 6, 2001, 0, 0, 0, 0, 0, 0, 0, 0},
    {7, 7, 2001, 0, 0.0015235, 0, 0, 0, 1540, 10000, 0.1},
    {8, 13, 2001, 0, 0.00150915, 0, 0, 0, 1580, 10000, 0.1},
    {14, 14, 2001, 0, 0, 0, 0, 0, 0, 0, 0},
    {15, 15, 2001, 0, 0.00150915, 0, 0, 0, 1580, 10000, 0.1},
    {16, 19, 2001, 0, 0, 0, 0, 0, 0, 0, 0},
    {20, 20, 2001, 0.00657274, 0.00074279, 0, 0, 0, 0, 0, 0},
    {21, 35, 2001, 0, 0, 0, 0, 0, 0, 0, 0},
    {36, 36, 3001, 0.0047698, 0.0005894, 0.0005894, 0, 100000, 1530, 88600, 0},
    {37, 38, 3001, 0.004615, 0.0005894, 0.0005894, 0, 100000, 1530, 88600, 0},
    {39, 41, 3001, 0.004615, 0.0005894, 0.0005894, 520000, 100000, 1530, 88600, 0},
    {42, 50, 3001, 0.004615, 0.0006148, 0.0006148, 520000, 100000, 1530, 88600, 0},
    {51, 96, 4001, 2.0086e-05, 4.9961e-06, 2.012e-07, 523000, 100080, 1575, 20000, 0},
};

void Take(double& field, double value) {
    if (value != 0)
        field = value;
}

}  // namespace

KyrDaq::KyrDaq() {
    iSignalQuality.fill(1);
    dChannelFactor.fill(1.0);
    dChannelFactorB.fill(1.0);
    g_bBusy = 0;
    g_bPauseRequested = 0;
    g_bStopRequested = 0;
    ResetBufferPointers();
}

KyrDaq::~KyrDaq() {
    // Both waits come before the release, since a worker may still be using the buffers;
    // destroying a std::thread that is still joinable would also end the program.
    WaitForWorker();
    WaitForTestKitWorker();
    FreeBuffers();
}

int KyrDaq::InitKyrDaq() {
    // All defaults are loaded first, so a second call for another serial number keeps nothing of
    // the previous unit where its row holds zeros.
    dVoltsPerCount = kDefaults.voltsPerCount;
    dAmpsPerCount = kDefaults.ampsPerCount;
    dCtAmpsPerCount = kDefaults.ctAmpsPerCount;
    dAdcInputResistance = kDefaults.adcInputResistance;
    dDividerSeries = kDefaults.dividerSeries;
    dDividerShunt = kDefaults.dividerShunt;
    dTestLoad = kDefaults.testLoad;
    dTestLoadScale = kDefaults.testLoadScale;
    iAdcHighLimit = 32000;
    iAdcLowLimit = 15000;

    const UnitConstants* unit = nullptr;
    for (const UnitConstants& row : kUnitTable)
        if (g_CaseSerialNumber >= row.firstSerial && g_CaseSerialNumber <= row.lastSerial)
            unit = &row;
    // On this exit the constants already hold the defaults, while the model and channel layout are
    // still those from before the call.
    if (unit == nullptr) {
        KyrMessageBox("Invalid Serial Number");
        return 0;
    }
    iCaseKyrUnitID = unit->model;
    Take(dVoltsPerCount, unit->voltsPerCount);
    Take(dAmpsPerCount, unit->ampsPerCount);
    Take(dCtAmpsPerCount, unit->ctAmpsPerCount);
    Take(dAdcInputResistance, unit->adcInputResistance);
    Take(dDividerSeries, unit->dividerSeries);
    Take(dDividerShunt, unit->dividerShunt);
    Take(dTestLoad, unit->testLoad);
    Take(dTestLoadScale, unit->testLoadScale);

    NotifyConnectionStatus(0);

    // A channel index of -1 means the model has no such channel, so users of these indices must
    // test for it before indexing.
    switch (iCaseKyrUnitID) {
        case 2001:
            nChannels = 8, nChannelsAll = 9, iCurrentChannel = -1, iCtChannel = -1, nGainSteps = 8;
            SAMPLING_RATE = 8192.0;
            break;
        case 3001:
            nChannels = 7, nChannelsAll = 8, iCurrentChannel = 6, iCtChannel = -1, nGainSteps = 4;
            SAMPLING_RATE = 8192.0;
            break;
        case 4001:
            nChannels = 8, nChannelsAll = 8, iCurrentChannel = 6, iCtChannel = 7, nGainSteps = 1;
            SAMPLING_RATE = 6655.92;
            break;
        default:
            KyrMessageBox("Undefined iCaseKyrUnitID in KyrDaq::InitKyrDaq()");
            return 0;
    }
    nVoltageChannels = 6;
    nMatrixDim = 3;

    // A rate that is already set is kept; only a target of zero is replaced by the model's own.
    if (g_KyrCom != nullptr && g_KyrCom->TargetBaudRate() == 0)
        g_KyrCom->SetTargetBaudRate(iCaseKyrUnitID == 4001 ? 213389 : 131072);
    // The test keeps -1 from becoming a huge array index in the cast. Function 9, the
    // oscilloscope, marks the current channel as unused.
    if (iCurrentChannel >= 0)
        PROBE_USED_FLAG[static_cast<std::size_t>(iCurrentChannel)] = iKyrFunction == 9 ? 0 : 1;
    return 1;
}

int KyrDaq::AllocateBuffers() {
    FreeBuffers();
    // The code is 1-based, and the clamp keeps the table lookup below, at code minus one, within
    // its entries.
    NOISE_BW_CODE = std::clamp(NOISE_BW_CODE, 1, g_NoiseBandwidthCount);
    // A case file may carry any power: keep the shift defined and the buffers within reason.
    NSAM_POWER_OF_2 = std::clamp(NSAM_POWER_OF_2, 4, 20);
    // With power 10 at 8192 Hz, N is 1024 and the bin spacing 8 Hz. In the bin count, 1 of the 1.5
    // adds the bin at 0 Hz and 0.5 rounds to nearest: a bandwidth of 1000 Hz would give 126 bins,
    // 0 to 125.
    nPowerOf2 = NSAM_POWER_OF_2;
    nspchn = 1 << NSAM_POWER_OF_2;
    nspchnCopy = nspchn;
    dDeltaT = 1.0 / SAMPLING_RATE;
    dDeltaF = 1.0 / (nspchn * dDeltaT);
    nBins = static_cast<int>(g_NoiseBandwidthTable[NOISE_BW_CODE - 1] / dDeltaF + 1.5);

    const auto n = static_cast<std::size_t>(nspchn);
    const auto m = static_cast<std::size_t>(nBins);
    pRawBlock.assign(n * static_cast<std::size_t>(nChannels), 0);
    pBridgeSequence.assign(n, 0);
    pScratch.assign(n, 0.0);
    pFreqAxis.assign(m, 0.0);
    // Every possible channel gets its arrays whatever the model, whereas the raw block holds just
    // nChannels blocks of N samples.
    for (int c = 0; c < kChannels; ++c) {
        const auto i = static_cast<std::size_t>(c);
        vTime[i].assign(n, 0.0);
        vWindowed[i].assign(n, 0.0);
        vPowerSum[i].assign(m, 0.0);
        vAutoPower[i].assign(m, 0.0);
        vCoherence[i].assign(m, 0.0);
        vCrossSpectrum[i].assign(m, Complex{});
        vTransfer[i].assign(m, Complex{});
        vTransferCorrected[i].assign(m, Complex{});
        vTransferReduced[i].assign(m, Complex{});
        // Factors start at one, and the coupling matrices below at identity, so that data pass
        // unchanged until a calibration fills them in.
        vCorrection[i].assign(m, Complex{1.0, 0.0});
        dProbeR[i] = dProbeC[i] = dProbeFitResidual[i] = dProbeUsableFraction[i] = 0;
    }
    for (CouplingMatrix* matrix : {&mProbeCouplingY, &mProbeCouplingB})
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c)
                (*matrix)[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)].assign(
                    m, r == c ? Complex{1.0, 0.0} : Complex{});
    return 1;
}

void KyrDaq::FreeBuffers() {
    ResetBufferPointers();
}

void KyrDaq::ResetBufferPointers() {
    nspchn = nspchnCopy = nBins = 0;
    // Swapping with an empty temporary gives the memory back; clear() would leave the capacity
    // allocated.
    auto release = [](auto& v) { std::decay_t<decltype(v)>().swap(v); };
    release(pRawBlock);
    release(pBridgeSequence);
    release(pScratch);
    release(pFreqAxis);
    for (int c = 0; c < kChannels; ++c) {
        const auto i = static_cast<std::size_t>(c);
        release(vTime[i]);
        release(vWindowed[i]);
        release(vPowerSum[i]);
        release(vAutoPower[i]);
        release(vCoherence[i]);
        release(vCrossSpectrum[i]);
        release(vTransfer[i]);
        release(vTransferCorrected[i]);
        release(vTransferReduced[i]);
        release(vCorrection[i]);
    }
    for (CouplingMatrix* matrix : {&mProbeCouplingY, &mProbeCouplingB})
        for (auto& row : *matrix)
            for (auto& element : row)
                release(element);
}

// The correction factors, probe coupling and frequency axis are left alone, so calibration results
// survive the start of a new accumulation. Sizes stay too; empty buffers are simply skipped.
int KyrDaq::ClearBuffers() {
    std::fill(pRawBlock.begin(), pRawBlock.end(), std::int16_t{0});
    iGainExponent.fill(0);
    for (int c = 0; c < kChannels; ++c) {
        const auto i = static_cast<std::size_t>(c);
        for (auto* v : {&vTime[i], &vWindowed[i], &vPowerSum[i], &vAutoPower[i], &vCoherence[i]})
            std::fill(v->begin(), v->end(), 0.0);
        for (auto* v : {&vCrossSpectrum[i], &vTransfer[i], &vTransferCorrected[i], &vTransferReduced[i]})
            std::fill(v->begin(), v->end(), Complex{});
    }
    // Only the first statistics plane is reset, and only for the channels of the current model.
    for (int c = 0; c < std::min(nChannelsAll, kChannels); ++c)
        for (auto& row : dIterResult[0])
            row[static_cast<std::size_t>(c)] = 0;
    nIterResult = 0;
    return 1;
}

// Codes 0 to 2 are fixed ranges. Code 3 inverts the sense resistance, so 0.01 gives 100; a
// resistance of zero or less gives 1 instead of a division by zero.
double KyrDaq::GetExternalCtScale() const {
    switch (EXTERNAL_CT_GAIN_CODE) {
        case 0:
            return 1000.0;
        case 1:
            return 100.0;
        case 2:
            return 10.0;
        case 3:
            return CUR_SENSE_RESISTANCE > 0 ? 1.0 / CUR_SENSE_RESISTANCE : 1.0;
        default:
            return 1.0;
    }
}

void KyrDaq::PostDaqStatus(const std::string& text) {
    // Queued rather than held in one slot: a window that reads late loses no line of the report.
    std::lock_guard lock(m_statusMutex);
    m_statusLines.push_back(text);
}

// The empty test and the removal share one lock, so no other reader can take the line in between.
// When false is returned, `text` is unchanged.
bool KyrDaq::TakeDaqStatus(std::string& text) {
    std::lock_guard lock(m_statusMutex);
    if (m_statusLines.empty())
        return false;
    text = std::move(m_statusLines.front());
    m_statusLines.pop_front();
    return true;
}

void KyrDaq::ClearGroundElements() {
    if (pM139Data != nullptr)
        ClearCaseElectrodes(*pM139Data);
}

int KyrDaq::CheckFunctionCode() const {
    if (iKyrFunction >= 0 && iKyrFunction < g_FunctionCount)
        return 1;
    KyrMessageBox("Undefined iKyrFunction");
    return 0;
}
