// Exchange of the soil settings and measurements between the case's ground model (feet and inches,
// as its file keeps them) and the soil object (metres). Both directions hold the model's soil lock.

#include <algorithm>
#include <array>
#include <vector>

#include "common/lengthunits.h"
#include "ground/m139data.h"
#include "soil/csoil.h"
#include "soil/soiltrialmodel.h"

namespace {

/// One column of a soil data block's rows: the block's list, in feet where `feet`, and the
/// measurement's field in metres (else the value as it stands).
template <class Block>
struct RowColumn {
    // Pointers to members, so one table row serves both loading and storing: LoadRows reads the
    // list into the field and StoreRows writes the field back to the list.
    std::vector<double> Block::*list;
    double CSoilMeasurement::*field;
    bool feet;
};

// The table's length is part of the type, so the row functions deduce it from the table they are
// given.
template <class Block, std::size_t N>
using RowColumns = std::array<RowColumn<Block>, N>;

// A column added to one of these tables is both loaded and stored. Loading also cuts the rows to
// the new list's length, so a case whose list is empty would load no rows.
constexpr RowColumns<WennerSoilData, 4> kWennerColumns{{
    {&WennerSoilData::vSpacing, &CSoilMeasurement::dSpacing, true},
    {&WennerSoilData::vProbeLength, &CSoilMeasurement::dLength, true},
    {&WennerSoilData::vResistance, &CSoilMeasurement::dRawOhms, false},
    {&WennerSoilData::vResistivity, &CSoilMeasurement::dRawRho, false},
}};
// No probe length beside the rod length: dLength is the depth driven, and the two auxiliary
// electrodes have lengths of their own in the block's settings.
constexpr RowColumns<DrivenRodSoilData, 3> kDrivenRodColumns{{
    {&DrivenRodSoilData::vRodLength, &CSoilMeasurement::dLength, true},
    {&DrivenRodSoilData::vResistance, &CSoilMeasurement::dRawOhms, false},
    {&DrivenRodSoilData::vResistivity, &CSoilMeasurement::dRawRho, false},
}};
// Both distances come from the block, so dCurrentSpacing is read here, where the Wenner case
// derives it.
constexpr RowColumns<SchlumbergerSoilData, 5> kSchlumbergerColumns{{
    {&SchlumbergerSoilData::vFirstDistance, &CSoilMeasurement::dSpacing, true},
    {&SchlumbergerSoilData::vSecondDistance, &CSoilMeasurement::dCurrentSpacing, true},
    {&SchlumbergerSoilData::vResistance, &CSoilMeasurement::dRawOhms, false},
    {&SchlumbergerSoilData::vResistivity, &CSoilMeasurement::dRawRho, false},
    {&SchlumbergerSoilData::vProbeLength, &CSoilMeasurement::dLength, true},
}};

/// The block's settings that every method has: meter frequency, induced-voltage option, lead
/// separation.
template <class Block>
void LoadMeterSettings(CSoil& soil, const Block& block) {
    // Frequency and correction option pass unchanged; the lead separation alone needs converting,
    // so 10 feet becomes 3.048 m.
    soil.dAnalysisFrequency = block.dFrequency;
    soil.iInducedVoltageCorrection = block.iInducedVoltage;
    soil.dLeadSeparation = block.dLeadSeparation * kMetresPerFoot;
}

// The reverse of LoadMeterSettings; a setting added to one belongs in the other too, or it is lost
// between loading and storing.
template <class Block>
void StoreMeterSettings(const CSoil& soil, Block& block) {
    block.dFrequency = soil.dAnalysisFrequency;
    block.iInducedVoltage = soil.iInducedVoltageCorrection;
    block.dLeadSeparation = soil.dLeadSeparation * kFeetPerMetre;
}

/// The common probe of the four-probe methods: diameter in inches, length in feet.
template <class Block>
void LoadProbe(CSoil& soil, const Block& block) {
    // Two different units in one block: a diameter of 0.625 inches becomes 0.015875 m, while a
    // length of 1 foot becomes 0.3048 m. Swapping the factors would be wrong by a factor of 12.
    soil.dProbeDiameter = block.dProbeDiameter * kMetresPerInch;
    soil.dProbeLength = block.dProbeLength * kMetresPerFoot;
}

// The reverse of LoadProbe, with the diameter back in inches and the length in feet.
template <class Block>
void StoreProbe(const CSoil& soil, Block& block) {
    block.dProbeDiameter = soil.dProbeDiameter * kInchesPerMetre;
    block.dProbeLength = soil.dProbeLength * kFeetPerMetre;
}

/// The block's rows as measurements: as many as its count says and every list holds. Fields the
/// columns do not name keep their defaults.
template <class Block, std::size_t N>
void LoadRows(CSoil& soil, const Block& block, const RowColumns<Block, N>& columns) {
    // A negative count is raised to 0 before the cast, since as an unsigned size it would be huge.
    // The shortest list then decides: a count of 5 with five marks but four resistances gives 4
    // rows, so no index below runs past a list.
    std::size_t rows = std::min(static_cast<std::size_t>(std::max(block.nRows, 0)), block.vMark.size());
    for (const RowColumn<Block>& column : columns)
        rows = std::min(rows, (block.*column.list).size());
    soil.nSoilMeas = static_cast<int>(rows);
    soil.vSoilMeas.resize(rows);
    for (std::size_t i = 0; i < rows; ++i) {
        CSoilMeasurement& m = soil.vSoilMeas[i];
        // The back pointer is set for each row, as rows made by the resize do not have it yet.
        m.pSoil = &soil;
        for (const RowColumn<Block>& column : columns) {
            // The member pointer applies to the block first, then the row index to the list it
            // names; the parentheses are needed because indexing binds tighter.
            const double value = (block.*column.list)[i];
            m.*column.field = column.feet ? value * kMetresPerFoot : value;
        }
        // The mark passes through unchanged, so an excluded measurement still takes up a row and
        // keeps its place.
        m.iExcluded = block.vMark[i];
    }
}

// Rewrites the rows from the measurements, excluded ones included. The count, the mark list and
// each list named in the table come out at the same length, as LoadRows needs to get all the rows
// back.
template <class Block, std::size_t N>
void StoreRows(const std::vector<CSoilMeasurement>& measurements, Block& block,
               const RowColumns<Block, N>& columns) {
    block.nRows = static_cast<int>(measurements.size());
    // Lists are emptied before appending; otherwise the rows of an earlier store would stay in
    // front of the new ones.
    for (const RowColumn<Block>& column : columns)
        (block.*column.list).clear();
    block.vMark.clear();
    for (const CSoilMeasurement& m : measurements) {
        for (const RowColumn<Block>& column : columns)
            (block.*column.list).push_back(column.feet ? m.*column.field * kFeetPerMetre : m.*column.field);
        block.vMark.push_back(m.iExcluded);
    }
}

}  // namespace

// Fills the soil object from the case, converting to metres. iSoilDataCode must be set beforehand,
// as it picks the block to read and is not itself taken from the case. Without a case it changes
// nothing and returns 1.
int CSoil::LoadSoilMeasurements() {
    if (pM139Data == nullptr)
        return 1;
    // Everything below reads this copy, so a change to the case during the conversion cannot mix
    // old and new values.
    const GroundModelData data = pM139Data->CopyModelData();
    vSoilLayers = data.vSoilLayers;
    vTestLayers = data.vSoilGenModel;
    nSoilLayers = data.soilControls.nInterpretationLayers;
    nSyntheticLayers = data.soilControls.nSyntheticLayers;
    iUseStoredModel = data.soilControls.iUseStoredModel;
    iOptimizationMethod = data.iOptimizationMethod;
    iSoilKernelMode = data.iSoilAlgControl2;
    dSoilTolerance = data.dSoilAlgTolerance;
    // The four limit factors go by position: largest and smallest resistivity, then largest and
    // smallest height. StoreSoilMeasurements writes them in the same order, and the two must stay
    // matched.
    dMaxRhoFactor = data.dSoilStateLimits[0];
    dMinRhoFactor = data.dSoilStateLimits[1];
    dMaxHeightFactor = data.dSoilStateLimits[2];
    dMinHeightFactor = data.dSoilStateLimits[3];
    // The private solver follows the case's analysis options; its complex-image controls keep the
    // case's range-search switch (the other controls are reset for every trial soil).
    pTrialModel->options = data.options;
    pTrialModel->controls = data.soilControls;
    // Has to follow the assignment above, which would otherwise put the case's values back over
    // the defaults.
    pTrialModel->controls.SetDefaultSoilControls();

    // 1 is Wenner, 2 the driven rod and 4 Schlumberger; StoreSoilMeasurements uses the same codes.
    switch (iSoilDataCode) {
        case 1:
            LoadMeterSettings(*this, data.wenner);
            LoadProbe(*this, data.wenner);
            LoadRows(*this, data.wenner, kWennerColumns);
            for (CSoilMeasurement& m : vSoilMeas) {
                // Four probes at equal spacing put the outer, current-carrying pair three spacings
                // apart: 2 m between neighbours gives 6 m. The diameter comes from LoadProbe,
                // which therefore runs first.
                m.dCurrentSpacing = 3.0 * m.dSpacing;
                m.dDiameter = dProbeDiameter;
            }
            break;
        case 2: {
            const DrivenRodSoilData& d = data.drivenRod;
            LoadMeterSettings(*this, d);
            // The block's arrays go by rod, voltage probe, current return. That is not the order
            // of the segment groups in DrivenSegmentation, where the rod comes last.
            double* electrodes[3] = {dDrivenRod, dDrivenVoltageProbe, dDrivenCurrentReturn};
            for (std::size_t e = 0; e < 3; ++e) {
                electrodes[e][0] = d.dX[e] * kMetresPerFoot;
                electrodes[e][1] = d.dY[e] * kMetresPerFoot;
                electrodes[e][2] = d.dRodLength[e] * kMetresPerFoot;
                electrodes[e][3] = d.dDiameter[e] * kMetresPerInch;
            }
            LoadRows(*this, d, kDrivenRodColumns);
            // The rod's diameter, so that the mean diameter of the records is the rod's.
            for (CSoilMeasurement& m : vSoilMeas)
                m.dDiameter = dDrivenRod[3];
            break;
        }
        case 4:
            LoadMeterSettings(*this, data.schlumberger);
            LoadProbe(*this, data.schlumberger);
            LoadRows(*this, data.schlumberger, kSchlumbergerColumns);
            for (CSoilMeasurement& m : vSoilMeas)
                m.dDiameter = dProbeDiameter;
            break;
        default:
            // Instrument records are stored by the measurement analysis itself.
            break;
    }
    return 1;
}

// Writes the settings and the active method's measurements back in feet and inches. The document
// is marked as changed when userChange is set, so a store that is not a user's edit leaves the
// mark alone. Without a case it returns 1.
int CSoil::StoreSoilMeasurements(bool userChange) {
    if (pM139Data == nullptr)
        return 1;
    {
        // The inner block ends the lock before the document's handler is called, so the handler
        // does not run while the soil data are held.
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
        // Rewrites the block of the current method; the blocks of the other methods keep what they
        // had.
        switch (iSoilDataCode) {
            case 1:
                StoreMeterSettings(*this, data.wenner);
                StoreProbe(*this, data.wenner);
                StoreRows(vSoilMeas, data.wenner, kWennerColumns);
                break;
            case 2: {
                DrivenRodSoilData& d = data.drivenRod;
                StoreMeterSettings(*this, d);
                const double* electrodes[3] = {dDrivenRod, dDrivenVoltageProbe, dDrivenCurrentReturn};
                for (std::size_t e = 0; e < 3; ++e) {
                    d.dX[e] = electrodes[e][0] * kFeetPerMetre;
                    d.dY[e] = electrodes[e][1] * kFeetPerMetre;
                    d.dRodLength[e] = electrodes[e][2] * kFeetPerMetre;
                    d.dDiameter[e] = electrodes[e][3] * kInchesPerMetre;
                }
                StoreRows(vSoilMeas, d, kDrivenRodColumns);
                break;
            }
            case 4:
                StoreMeterSettings(*this, data.schlumberger);
                StoreProbe(*this, data.schlumberger);
                StoreRows(vSoilMeas, data.schlumberger, kSchlumbergerColumns);
                break;
            // For other codes the general settings above are still stored, but no measurement
            // rows.
            default:
                break;
        }
    }
    if (userChange) {
        pM139Data->bModified = 1;
        // The handler is optional; calling an empty std::function would throw.
        if (pM139Data->SetDocumentModified)
            pM139Data->SetDocumentModified();
    }
    return 1;
}
