#pragma once

#include "instrument/kyrdaq.h"

/// What the case views and the probe reports show of a case's acquisition: the buffers and their
/// sizes, the iteration statistics, and the results of the reduction and the probe correction. A
/// measurement keeps a copy when it starts and puts it back when it does not complete, so that a
/// failed or stopped run leaves the views showing the case's data rather than its cleared buffers.
class ShownAcquisition {
public:
    explicit ShownAcquisition(const KyrDaq& daq);
    void RestoreTo(KyrDaq& daq) const;

private:
    /// The one list of the fields, for both directions.
    template <class From, class To>
    static void Copy(const From& from, To& to);

    decltype(KyrDaq::DATE) DATE{};
    decltype(KyrDaq::calibr_mode) calibr_mode{};
    decltype(KyrDaq::iLoopIteration) iLoopIteration{};
    decltype(KyrDaq::iIteration) iIteration{};
    decltype(KyrDaq::nspchn) nspchn{};
    decltype(KyrDaq::nspchnCopy) nspchnCopy{};
    decltype(KyrDaq::nPowerOf2) nPowerOf2{};
    decltype(KyrDaq::dDeltaT) dDeltaT{};
    decltype(KyrDaq::dDeltaF) dDeltaF{};
    decltype(KyrDaq::nBins) nBins{};
    decltype(KyrDaq::pRawBlock) pRawBlock;
    decltype(KyrDaq::acquisitionHeader) acquisitionHeader;
    decltype(KyrDaq::pFreqAxis) pFreqAxis;
    decltype(KyrDaq::vTime) vTime;
    decltype(KyrDaq::vWindowed) vWindowed;
    decltype(KyrDaq::vPowerSum) vPowerSum;
    decltype(KyrDaq::vAutoPower) vAutoPower;
    decltype(KyrDaq::vCoherence) vCoherence;
    decltype(KyrDaq::vCrossSpectrum) vCrossSpectrum;
    decltype(KyrDaq::vTransfer) vTransfer;
    decltype(KyrDaq::vTransferCorrected) vTransferCorrected;
    decltype(KyrDaq::vTransferReduced) vTransferReduced;
    decltype(KyrDaq::vCorrection) vCorrection;
    decltype(KyrDaq::mProbeCouplingY) mProbeCouplingY;
    decltype(KyrDaq::mProbeCouplingB) mProbeCouplingB;
    decltype(KyrDaq::dIterResult) dIterResult{};
    decltype(KyrDaq::nIterResult) nIterResult{};
    decltype(KyrDaq::nReducedBins) nReducedBins{};
    decltype(KyrDaq::dReducedDeltaF) dReducedDeltaF{};
    decltype(KyrDaq::dUsableBins) dUsableBins{};
    decltype(KyrDaq::dReductionResidual) dReductionResidual{};
    decltype(KyrDaq::iReductionModel) iReductionModel{};
    decltype(KyrDaq::iMaxReductionOrder) iMaxReductionOrder{};
    decltype(KyrDaq::dProbeR) dProbeR{};
    decltype(KyrDaq::dProbeL) dProbeL{};
    decltype(KyrDaq::dProbeC) dProbeC{};
    decltype(KyrDaq::dProbeRho) dProbeRho{};
    decltype(KyrDaq::dProbeFitResidual) dProbeFitResidual{};
    decltype(KyrDaq::dProbeUsableFraction) dProbeUsableFraction{};
    decltype(KyrDaq::dProbeZ60) dProbeZ60{};
    decltype(KyrDaq::dMeanCoherenceSq) dMeanCoherenceSq{};
    decltype(KyrDaq::dCurrentRms) dCurrentRms{};
    decltype(KyrDaq::dCurrentRmsA) dCurrentRmsA{};
    decltype(KyrDaq::iSignalQuality) iSignalQuality{};
};
