// Exchange of the soil settings and measurements between the case's ground model (feet and inches,
// as its file keeps them) and the soil object (metres). Both directions hold the model's soil lock.

#include <algorithm>

#include "common/lengthunits.h"
#include "ground/m139data.h"
#include "soil/csoil.h"
#include "soil/soiltrialmodel.h"

namespace {

/// Rows a block can give: its count, but never more than any of its row lists holds.
template <class... Lists>
std::size_t RowCount(int rows, const Lists&... lists) {
    return std::min({static_cast<std::size_t>(std::max(rows, 0)), lists.size()...});
}

}  // namespace

int CSoil::LoadSoilMeasurements() {
    if (pM139Data == nullptr)
        return 1;
    const GroundModelData data = pM139Data->CopyModelData();
    vSoilLayers = data.vSoilLayers;
    vTestLayers = data.vSoilGenModel;
    nSoilLayers = data.soilControls.nInterpretationLayers;
    nSyntheticLayers = data.soilControls.nSyntheticLayers;
    iUseStoredModel = data.soilControls.iUseStoredModel;
    iOptimizationMethod = data.iOptimizationMethod;
    iSoilKernelMode = data.iSoilAlgControl2;
    dSoilTolerance = data.dSoilAlgTolerance;
    dMaxRhoFactor = data.dSoilStateLimits[0];
    dMinRhoFactor = data.dSoilStateLimits[1];
    dMaxHeightFactor = data.dSoilStateLimits[2];
    dMinHeightFactor = data.dSoilStateLimits[3];
    // The private solver follows the case's analysis options; its complex-image controls keep the
    // case's range-search switch (the other controls are reset for every trial soil).
    pTrialModel->options = data.options;
    pTrialModel->controls = data.soilControls;
    pTrialModel->controls.SetDefaultSoilControls();

    auto resize = [this](std::size_t rows) {
        nSoilMeas = static_cast<int>(rows);
        vSoilMeas.resize(rows);
        for (CSoilMeasurement& m : vSoilMeas)
            m.pSoil = this;
    };
    switch (iSoilDataCode) {
        case 1: {
            const WennerSoilData& w = data.wenner;
            dAnalysisFrequency = w.dFrequency;
            iInducedVoltageCorrection = w.iInducedVoltage;
            dLeadSeparation = w.dLeadSeparation * kMetresPerFoot;
            dProbeDiameter = w.dProbeDiameter * kMetresPerInch;
            dProbeLength = w.dProbeLength * kMetresPerFoot;
            const std::size_t rows =
                RowCount(w.nRows, w.vSpacing, w.vProbeLength, w.vResistance, w.vResistivity, w.vMark);
            resize(rows);
            for (std::size_t i = 0; i < rows; ++i) {
                CSoilMeasurement& m = vSoilMeas[i];
                m.dRawOhms = w.vResistance[i];
                m.dRawRho = w.vResistivity[i];
                m.dSpacing = w.vSpacing[i] * kMetresPerFoot;
                m.dCurrentSpacing = 3.0 * m.dSpacing;
                m.dLength = w.vProbeLength[i] * kMetresPerFoot;
                m.dDiameter = dProbeDiameter;
                m.iExcluded = w.vMark[i];
            }
            break;
        }
        case 2: {
            const DrivenRodSoilData& d = data.drivenRod;
            dAnalysisFrequency = d.dFrequency;
            iInducedVoltageCorrection = d.iInducedVoltage;
            dLeadSeparation = d.dLeadSeparation * kMetresPerFoot;
            double* electrodes[3] = {dDrivenRod, dDrivenVoltageProbe, dDrivenCurrentReturn};
            for (std::size_t e = 0; e < 3; ++e) {
                electrodes[e][0] = d.dX[e] * kMetresPerFoot;
                electrodes[e][1] = d.dY[e] * kMetresPerFoot;
                electrodes[e][2] = d.dRodLength[e] * kMetresPerFoot;
                electrodes[e][3] = d.dDiameter[e] * kMetresPerInch;
            }
            const std::size_t rows = RowCount(d.nRows, d.vRodLength, d.vResistance, d.vResistivity, d.vMark);
            resize(rows);
            for (std::size_t i = 0; i < rows; ++i) {
                CSoilMeasurement& m = vSoilMeas[i];
                m.dRawOhms = d.vResistance[i];
                m.dRawRho = d.vResistivity[i];
                m.dLength = d.vRodLength[i] * kMetresPerFoot;
                // The rod's diameter, so that the mean diameter of the records is the rod's.
                m.dDiameter = dDrivenRod[3];
                m.iExcluded = d.vMark[i];
            }
            break;
        }
        case 4: {
            const SchlumbergerSoilData& s = data.schlumberger;
            dAnalysisFrequency = s.dFrequency;
            iInducedVoltageCorrection = s.iInducedVoltage;
            dLeadSeparation = s.dLeadSeparation * kMetresPerFoot;
            dProbeDiameter = s.dProbeDiameter * kMetresPerInch;
            dProbeLength = s.dProbeLength * kMetresPerFoot;
            const std::size_t rows = RowCount(s.nRows, s.vFirstDistance, s.vSecondDistance, s.vResistance,
                                              s.vResistivity, s.vProbeLength, s.vMark);
            resize(rows);
            for (std::size_t i = 0; i < rows; ++i) {
                CSoilMeasurement& m = vSoilMeas[i];
                m.dRawOhms = s.vResistance[i];
                m.dRawRho = s.vResistivity[i];
                m.dSpacing = s.vFirstDistance[i] * kMetresPerFoot;
                m.dCurrentSpacing = s.vSecondDistance[i] * kMetresPerFoot;
                m.dLength = s.vProbeLength[i] * kMetresPerFoot;
                m.dDiameter = dProbeDiameter;
                m.iExcluded = s.vMark[i];
            }
            break;
        }
        default:
            // Instrument records are stored by the measurement analysis itself.
            break;
    }
    return 1;
}

int CSoil::StoreSoilMeasurements() {
    if (pM139Data == nullptr)
        return 1;
    {
        auto lock = pM139Data->LockSoilData();
        GroundModelData& data = *pM139Data;
        data.iSoilModelType = iSoilDataCode;
        data.vSoilLayers = vSoilLayers;
        data.soilControls.nInterpretationLayers = nSoilLayers;
        data.soilControls.nSyntheticLayers = nSyntheticLayers;
        data.soilControls.iUseStoredModel = iUseStoredModel;
        data.iOptimizationMethod = iOptimizationMethod;
        data.iSoilAlgControl2 = iSoilKernelMode;
        data.dSoilAlgTolerance = dSoilTolerance;
        data.dSoilStateLimits = {dMaxRhoFactor, dMinRhoFactor, dMaxHeightFactor, dMinHeightFactor};
        const int rows = static_cast<int>(vSoilMeas.size());
        switch (iSoilDataCode) {
            case 1: {
                WennerSoilData& w = data.wenner;
                w.dFrequency = dAnalysisFrequency;
                w.iInducedVoltage = iInducedVoltageCorrection;
                w.dLeadSeparation = dLeadSeparation * kFeetPerMetre;
                w.dProbeDiameter = dProbeDiameter * kInchesPerMetre;
                w.dProbeLength = dProbeLength * kFeetPerMetre;
                w.nRows = rows;
                w.vSpacing.clear();
                w.vProbeLength.clear();
                w.vResistance.clear();
                w.vResistivity.clear();
                w.vMark.clear();
                for (const CSoilMeasurement& m : vSoilMeas) {
                    w.vSpacing.push_back(m.dSpacing * kFeetPerMetre);
                    w.vProbeLength.push_back(m.dLength * kFeetPerMetre);
                    w.vResistance.push_back(m.dRawOhms);
                    w.vResistivity.push_back(m.dRawRho);
                    w.vMark.push_back(m.iExcluded);
                }
                break;
            }
            case 2: {
                DrivenRodSoilData& d = data.drivenRod;
                d.dFrequency = dAnalysisFrequency;
                d.iInducedVoltage = iInducedVoltageCorrection;
                d.dLeadSeparation = dLeadSeparation * kFeetPerMetre;
                const double* electrodes[3] = {dDrivenRod, dDrivenVoltageProbe, dDrivenCurrentReturn};
                for (std::size_t e = 0; e < 3; ++e) {
                    d.dX[e] = electrodes[e][0] * kFeetPerMetre;
                    d.dY[e] = electrodes[e][1] * kFeetPerMetre;
                    d.dRodLength[e] = electrodes[e][2] * kFeetPerMetre;
                    d.dDiameter[e] = electrodes[e][3] * kInchesPerMetre;
                }
                d.nRows = rows;
                d.vRodLength.clear();
                d.vResistance.clear();
                d.vResistivity.clear();
                d.vMark.clear();
                for (const CSoilMeasurement& m : vSoilMeas) {
                    d.vRodLength.push_back(m.dLength * kFeetPerMetre);
                    d.vResistance.push_back(m.dRawOhms);
                    d.vResistivity.push_back(m.dRawRho);
                    d.vMark.push_back(m.iExcluded);
                }
                break;
            }
            case 4: {
                SchlumbergerSoilData& s = data.schlumberger;
                s.dFrequency = dAnalysisFrequency;
                s.iInducedVoltage = iInducedVoltageCorrection;
                s.dLeadSeparation = dLeadSeparation * kFeetPerMetre;
                s.dProbeDiameter = dProbeDiameter * kInchesPerMetre;
                s.dProbeLength = dProbeLength * kFeetPerMetre;
                s.nRows = rows;
                s.vFirstDistance.clear();
                s.vSecondDistance.clear();
                s.vResistance.clear();
                s.vResistivity.clear();
                s.vProbeLength.clear();
                s.vMark.clear();
                for (const CSoilMeasurement& m : vSoilMeas) {
                    s.vFirstDistance.push_back(m.dSpacing * kFeetPerMetre);
                    s.vSecondDistance.push_back(m.dCurrentSpacing * kFeetPerMetre);
                    s.vResistance.push_back(m.dRawOhms);
                    s.vResistivity.push_back(m.dRawRho);
                    s.vProbeLength.push_back(m.dLength * kFeetPerMetre);
                    s.vMark.push_back(m.iExcluded);
                }
                break;
            }
            default:
                break;
        }
    }
    pM139Data->bModified = 1;
    if (pM139Data->SetDocumentModified)
        pM139Data->SetDocumentModified();
    return 1;
}
