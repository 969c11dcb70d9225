#include "instrument/shownacquisition.h"

template <class From, class To>
void ShownAcquisition::Copy(const From& from, To& to) {
    to.DATE = from.DATE;
    to.calibr_mode = from.calibr_mode;
    to.iLoopIteration = from.iLoopIteration;
    to.iIteration = from.iIteration;
    to.nspchn = from.nspchn;
    to.nspchnCopy = from.nspchnCopy;
    to.nPowerOf2 = from.nPowerOf2;
    to.dDeltaT = from.dDeltaT;
    to.dDeltaF = from.dDeltaF;
    to.nBins = from.nBins;
    to.pRawBlock = from.pRawBlock;
    to.acquisitionHeader = from.acquisitionHeader;
    to.pFreqAxis = from.pFreqAxis;
    to.vTime = from.vTime;
    to.vWindowed = from.vWindowed;
    to.vPowerSum = from.vPowerSum;
    to.vAutoPower = from.vAutoPower;
    to.vCoherence = from.vCoherence;
    to.vCrossSpectrum = from.vCrossSpectrum;
    to.vTransfer = from.vTransfer;
    to.vTransferCorrected = from.vTransferCorrected;
    to.vTransferReduced = from.vTransferReduced;
    to.vCorrection = from.vCorrection;
    to.mProbeCouplingY = from.mProbeCouplingY;
    to.mProbeCouplingB = from.mProbeCouplingB;
    to.dIterResult = from.dIterResult;
    to.nIterResult = from.nIterResult;
    to.nReducedBins = from.nReducedBins;
    to.dReducedDeltaF = from.dReducedDeltaF;
    to.dUsableBins = from.dUsableBins;
    to.dReductionResidual = from.dReductionResidual;
    to.iReductionModel = from.iReductionModel;
    to.iMaxReductionOrder = from.iMaxReductionOrder;
    to.dProbeR = from.dProbeR;
    to.dProbeL = from.dProbeL;
    to.dProbeC = from.dProbeC;
    to.dProbeRho = from.dProbeRho;
    to.dProbeFitResidual = from.dProbeFitResidual;
    to.dProbeUsableFraction = from.dProbeUsableFraction;
    to.dProbeZ60 = from.dProbeZ60;
    to.dMeanCoherenceSq = from.dMeanCoherenceSq;
    to.dCurrentRms = from.dCurrentRms;
    to.dCurrentRmsA = from.dCurrentRmsA;
    to.iSignalQuality = from.iSignalQuality;
}

ShownAcquisition::ShownAcquisition(const KyrDaq& daq) {
    Copy(daq, *this);
}

void ShownAcquisition::RestoreTo(KyrDaq& daq) const {
    Copy(*this, daq);
}
