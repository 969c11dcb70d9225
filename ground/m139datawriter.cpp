// The writer of the ground-system file.

#include <cmath>
#include <ctime>
#include <exception>
#include <limits>
#include <string>
#include <type_traits>

#include "common/appdefaults.h"
#include "common/atomicfile.h"
#include "common/cformat.h"
#include "common/datetimetext.h"
#include "common/messagebox.h"
#include "common/textfile.h"
#include "common/textpieces.h"
#include "elements/electrode.h"
#include "ground/m139data.h"
#include "solver/m139slvr.h"

namespace {

using common::CFormat;

// Turns one string into one record of the file by adding the line end itself, so callers pass text
// without a trailing newline. It keeps just a reference to the text file, and several writers over
// the same file may exist in turn, as WriteGroundSystemFile and the methods it calls do.
class Lines {
public:
    explicit Lines(common::TextFile& file) : m_file(file) {}
    void operator()(const std::string& line) {
        m_file.WriteString(line);
        m_file.WriteString("\n");
    }
    /// A keyword and a text of the model.
    void Text(const char* keyword, const std::string& text) {
        (*this)(std::string(keyword) + " " + OneLineText(text));
    }

private:
    common::TextFile& m_file;
};

/// The meter settings every soil measurement block starts with, keyed by its method
/// ("SOIL_IND_VOLT_WENNER").
template <class Block>
void WriteMeterSettings(Lines& line, const char* method, const Block& block) {
    // The method's name completes the three keys, so "WENNER" gives SOIL_IND_VOLT_WENNER,
    // SOIL_LEAD_SEP_WENNER and SOIL_MEAS_FREQ_WENNER. The block type needs no common base, just
    // members with these names.
    line(CFormat("SOIL_IND_VOLT_%s %d", method, block.iInducedVoltage));
    line(CFormat("SOIL_LEAD_SEP_%s %.3f", method, block.dLeadSeparation));
    line(CFormat("SOIL_MEAS_FREQ_%s %.3f", method, block.dFrequency));
}

/// A block's measurement rows: the real columns, then the mark; a list shorter than the row count
/// gives 0 for the rows it lacks.
template <class Block, std::size_t N>
void WriteRows(Lines& line, const char* key, const Block& block,
               const std::array<std::vector<double> Block::*, N>& columns) {
    // The fallback is a zero of the list's own element type, so what reaches CFormat still fits
    // the column's %.8e or %d.
    const auto at = [](const auto& values, int i) {
        return i < static_cast<int>(values.size()) ? values[static_cast<std::size_t>(i)]
                                                   : typename std::decay_t<decltype(values)>::value_type{};
    };
    // The row count comes from nRows and not from the lists: with nRows 3 and a column of two
    // values, the third row carries 0.00000000e+00 there, while values beyond nRows are not
    // written.
    for (int i = 0; i < block.nRows; ++i) {
        std::string row = key;
        for (const auto column : columns)
            row += CFormat(" %.8e", at(block.*column, i));
        // The mark is added after the loop, so it stays the last number of the row however many
        // real columns the block has.
        line(row + CFormat(" %d", at(block.vMark, i)));
    }
}

/// A block of measurements with one probe (Wenner, Schlumberger): its meter settings, the probe's
/// length and diameter (their keys begin with `probeKeys`), the "S-R" rows and END.
template <class Block, std::size_t N>
void WriteProbeBlock(Lines& line, const char* section, const char* method, const char* probeKeys,
                     const Block& block, const std::array<std::vector<double> Block::*, N>& columns) {
    line(section);
    WriteMeterSettings(line, method, block);
    // With an empty prefix the key is PROBE_LENGTH; with "SCHLUMBERGER_" it is
    // SCHLUMBERGER_PROBE_LENGTH.
    line(CFormat("%sPROBE_LENGTH %.3f", probeKeys, block.dProbeLength));
    line(CFormat("%sPROBE_DIAMETER %.3f", probeKeys, block.dProbeDiameter));
    WriteRows(line, "S-R", block, columns);
    line("END");
}

// Takes the projection by non-const reference because it changes it: a pen width of 3 is 0 in the
// model once the line has been made. This is why writing the ground system cannot be a const
// operation.
std::string ProjectionLine(const char* keyword, ViewTransform& v) {
    // The live projection takes the values the line carries, so that the two agree.
    v.iPenWidth = 0;
    v.iOutputFlag = 0;
    v.dPixelFactor = 1.0;
    // The literal 0, 0 and 1.0 among the arguments stand for the three members just reset.
    // Arguments and format must be changed together, since the numbers are told apart by position
    // alone.
    return CFormat(
        "%s %d %d %d %d %.5e %.5e %.5e %.5e %.5e %.5e %.5e %.5e %.5e %.5e %.5e %.5e %.5e %.5e %.5e", keyword,
        v.iProjection, v.iStoredValue, 0, 0, v.dScale, v.dOriginX, v.dOriginY, v.dCentreX, v.dCentreY,
        v.dCentreZ, v.dEyeDistance, v.dElevation, v.dAzimuth, v.dSinElevation, v.dSinAzimuth, v.dCosElevation,
        v.dCosAzimuth, 1.0, v.dGlyphFactor);
}

}  // namespace

std::string M139Data::FormatSoilControlsLine() const {
    const MultilayerSoilControls& c = soilControls;
    // The order of the seven values is the record's layout, for they carry no names of their own.
    return CFormat("MULTILAYER_SOIL_CONTROLS %d %d %.6f %d %d %d %d", c.nComplexImages, c.nKernelSamples,
                   c.dKernelRangeFactor, c.iUseStoredModel, c.nInterpretationLayers, c.nSyntheticLayers,
                   c.iRangeSearch);
}

// Needs at least one layer, as it reads the first without checking; WriteSoilData calls it just
// when the list is not empty. A single layer of 250 gives "SOIL_MODEL 250.0000 250.0000 100.0000".
std::string M139Data::FormatSoilModelLine() const {
    // One layer: its resistivity twice over a depth of 100; more: the first two and the first depth.
    if (vSoilLayers.size() == 1)
        return CFormat("SOIL_MODEL %.4f %.4f %.4f", vSoilLayers[0].dResistivity, vSoilLayers[0].dResistivity,
                       100.0);
    // Layers of 100 (2 thick) and 400 give "SOIL_MODEL 100.0000 400.0000 2.0000"; a third layer
    // would not show here, though it has its own MULTILAYER_SOIL_LAYER line.
    return CFormat("SOIL_MODEL %.4f %.4f %.4f", vSoilLayers[0].dResistivity, vSoilLayers[1].dResistivity,
                   vSoilLayers[0].dThickness);
}

// Writes the soil model first and then the Wenner, Schlumberger and driven-rod blocks. The result
// is 0 for a model type outside 0 to 5 and 1 otherwise; it does not tell whether the text reached
// the disk.
int M139Data::WriteSoilData(common::TextFile& file) {
    Lines line(file);
    int result = 1;
    if (iSoilModelType < 0 || iSoilModelType > 5) {
        // The soil data are written all the same: refusing them would lose the user's layers and
        // measurements with the file.
        KyrMessageBox("Soil model has not ben defined");
        result = 0;
    }
    // Taken after the message box, so the lock is not held while the message is shown, and kept
    // until the return so that layers and measurements come from one state of the data.
    auto lock = LockSoilData();
    line(CFormat("SOIL_MODEL_TYPE %d", iSoilModelType));
    for (const SoilLayer& layer : vSoilLayers)
        line(CFormat("MULTILAYER_SOIL_LAYER %.15e %.15e %.15e", layer.dResistivity, layer.dPermittivity,
                     layer.dThickness));
    // The generating model goes on a single line, three numbers to a layer: two layers give six
    // numbers, and an empty list leaves the bare keyword.
    std::string generator = "SOIL_DATA_GEN_MODEL";
    for (const SoilLayer& layer : vSoilGenModel)
        generator += CFormat(" %.4f %.4f %.4f", layer.dResistivity, layer.dPermittivity, layer.dThickness);
    line(generator);
    line(FormatSoilControlsLine());
    if (!vSoilLayers.empty())
        line(FormatSoilModelLine());
    // Without a layer there is no permittivity to write.
    if (!vSoilLayers.empty())
        line(CFormat("SOIL_PERMITTIVITY %.4f", vSoilLayers.back().dPermittivity));
    line(
        CFormat("SOIL_COMMON_ALG_CTRL %d %d %.6f", iOptimizationMethod, iSoilAlgControl2, dSoilAlgTolerance));
    line(CFormat("SOIL_COMMON_STATE_LIMITS %.6f %.6f %.6f %.6f", dSoilStateLimits[0], dSoilStateLimits[1],
                 dSoilStateLimits[2], dSoilStateLimits[3]));

    // The empty prefix gives the Wenner probe plain keys, while the Schlumberger keys below carry
    // the method's name.
    WriteProbeBlock(line, "WENNER_SOIL_DATA", "WENNER", "", wenner, kWennerRowColumns);
    WriteProbeBlock(line, "SCHLUMBERGER_SOIL_DATA", "SCHLUMBERGER", "SCHLUMBERGER_", schlumberger,
                    kSchlumbergerRowColumns);

    const DrivenRodSoilData& r = drivenRod;
    line("DRIVEN_ROD_SOIL_DATA");
    // The driven-rod block has three rods with positions, lengths and diameters in place of one
    // probe, so it is written out here instead of through WriteProbeBlock.
    WriteMeterSettings(line, "DRIVEN", r);
    line(CFormat("X_COORDINATES %.3f %.3f %.3f", r.dX[0], r.dX[1], r.dX[2]));
    line(CFormat("Y_COORDINATES %.3f %.3f %.3f", r.dY[0], r.dY[1], r.dY[2]));
    line(CFormat("ROD_LENGTHS %.3f %.3f %.3f", r.dRodLength[0], r.dRodLength[1], r.dRodLength[2]));
    line(CFormat("DIAMETERS %.3f %.3f %.3f", r.dDiameter[0], r.dDiameter[1], r.dDiameter[2]));
    // These rows begin with "L-R" where the probe blocks use "S-R"; the columns again come from
    // the list of member pointers.
    WriteRows(line, "L-R", r, kDrivenRodRowColumns);
    line("END");
    return result;
}

// Merges two sequences: the elements in their order and the kept records by position. The kept
// records must be sorted by ascending iPosition, because the merge stops at the first one that
// lies further on.
void M139Data::WriteElementRecords(common::TextFile& file) {
    Lines line(file);
    // Records kept from the file read go back where they stood among the elements.
    std::size_t kept = 0;
    // Writes the kept records up to the given position and advances the shared counter, so none is
    // written twice. With three elements and positions 0, 2, 2 and 9, the first goes before
    // element 0, both 2s before element 2 and the 9 after the last element.
    auto writeKept = [&](int position) {
        for (; kept < vKeptRecords.size() && vKeptRecords[kept].iPosition <= position; ++kept)
            for (const std::string& text : vKeptRecords[kept].vLines)
                line(text);
    };
    for (std::size_t i = 0; i < vElements.size(); ++i) {
        // Must come before the element is written, since a record at position i belongs in front
        // of element i.
        writeKept(static_cast<int>(i));
        vElements[i]->WriteData(file);
    }
    // The largest int lets through whatever remains, including records whose position lies beyond
    // the present number of elements.
    writeKept(std::numeric_limits<int>::max());
}

// Writes the whole file in a fixed order: identification, options, drawing and safety settings,
// layers, projections, elements, soil and the solver's sections. It returns 1 in each case;
// failures show as exceptions or at the commit in WriteGroundSystemData.
int M139Data::WriteGroundSystemFile(common::TextFile& file, std::int64_t time) {
    Lines line(file);
    const GroundModelOptions& o = options;
    line(g_QexDataFileId);
    // The time comes from the caller and is not read here, so a given time yields a given DATE
    // line.
    line("DATE " + FormatTimeText(time, "%m/%d/%Y %H:%M:%S"));
    line.Text("PROGRAM_VERSION", g_ProgramVersionText);
    line(CFormat("GROUND_RESISTANCE_EQUATIONS %d", o.iGroundResistanceEquations));
    line(CFormat("EQUIVALENT_MODE %d", o.iEquivalentMode));
    line(CFormat("GND_CONDUCTOR_IMPEDANCE %d", o.iGndConductorImpedance));
    line(CFormat("GND_CHOLESKY_DEC_SETTING %d", o.iCholeskySetting));
    line(CFormat("DISTRIBUTED_EARTH_CURRENT %d", o.iDistributedEarthCurrent));
    line(CFormat("GND_DISCRETIZATION %d", o.iDiscretization));
    line(CFormat("GND_SPARSITY %d", o.iSparsity));
    line(CFormat("GND_MIN_SEGMENTS %d", o.nMinSegments));
    line(CFormat("GND_MAX_SEGMENTS %d", o.nMaxSegments));
    line(CFormat("GND_DISCR_MIN_LENGTH %.4f", o.dDiscrMinLength));
    line(CFormat("GND_DISCR_MAX_LENGTH %.4f", o.dDiscrMaxLength));
    line(CFormat("GND_DISCR_FACTOR %.4f", o.dDiscrFactor));
    line(CFormat("FAR_FIELD_DISTANCE %.4f", o.dFarFieldDistance));
    line(CFormat("ENABLE_SURFACE_COLORS %d", iEnableSurfaceColors));
    line(CFormat("SURFACE_COLORS %d %d %d", static_cast<int>(surfaceColors[0]),
                 static_cast<int>(surfaceColors[1]), static_cast<int>(surfaceColors[2])));
    line(CFormat("SURFACE_VOLTAGES %.3f %.3f %.3f", dSurfaceVoltages[0], dSurfaceVoltages[1],
                 dSurfaceVoltages[2]));
    // Free texts go through Text and not straight to the writer, because a record ends at the line
    // end and a break inside a title would split it.
    line.Text("FRAME_TITLE", sFrameTitle);
    line.Text("FRAME_NOTE1", sFrameNotes[0]);
    line.Text("FRAME_NOTE2", sFrameNotes[1]);
    line.Text("FRAME_NOTE3", sFrameNotes[2]);
    line.Text("DRAWING_NUMBER", sDrawingNumber);
    line.Text("DRAWING_DATE", sDrawingDate);
    line.Text("TITLE_BOX_IMAGE_PATH", sTitleBoxImagePath);
    line(CFormat("USE_TITLE_BOX_IMAGE %d %.4f", iUseTitleBoxImage, dTitleBoxImageScale));
    line(CFormat("SAFETY_CRITERIA %d", iSafetyCriteria));
    line(CFormat("TV_NATIVE_SOIL %d", iTvNativeSoil));
    line(CFormat("SV_NATIVE_SOIL %d", iSvNativeSoil));
    line(CFormat("COR_FACTOR_DATA %d", iCorFactorData));
    line(CFormat("RHO_COVER %.4f", dRhoCover));
    line(CFormat("DEPTH_COVER %.4f", dDepthCover));
    line(CFormat("BODY_WEIGHT %.4f", dBodyWeight));
    line(CFormat("RBODY_RANK %.4f", dRbodyRank));
    line(CFormat("VFIBR_PROB %.4f", dVfibrProb));
    line(CFormat("SHOCK_DURATION %.4f", dShockDuration));
    line(CFormat("USER_XR_RATIO %d %.4f", iUserXrSwitch, dUserXrRatio));
    const LightningParameters& lsa = lightning;
    // The number in the file is one above the member's: a stored 0 is written as 1.
    line(CFormat("STRIKING_DISTANCE_OPT %d", lsa.iStrikingDistanceOpt + 1));
    line(CFormat("STRIKING_FACTOR_K %d", lsa.iStrikingFactorK));
    line.Text("LIGHTNING_CREST_CODE", lsa.sCrestCode);
    line(CFormat("N_CREST_STEPS %d", lsa.nCrestSteps));
    line(CFormat("I_EQU_CUR_DIST %d", lsa.iEquCurDist));
    line(CFormat("I_ISOKER_LEVEL %d", lsa.iIsokerLevel));
    line(CFormat("D_ISOKER_LEVEL %.4f", lsa.dIsokerLevel));
    line(CFormat("D_LSA_DISCR_SIZE %.4f", lsa.dDiscrSize));
    line(CFormat("D_LSA_SKY_STEP_PER %.4f", lsa.dSkyStepPercent));
    line(CFormat("D_LSA_MIN_STR_CUR %.4f", lsa.dMinStrokeCurrent));
    line(CFormat("GND_LAYER_ACT %d", iCurrentLayer));
    for (int k = 0; k < kGroundLayerCount; ++k) {
        const GroundLayer& layer = vLayers[static_cast<std::size_t>(k)];
        line(CFormat("GRD_LAYER_PARAM %d %d %d %d %d %d", k, layer.iVisible, layer.iEditable,
                     static_cast<int>(layer.colour), layer.iLineType, layer.iActive));
        // The title line has no layer number, so it belongs to the GRD_LAYER_PARAM line directly
        // above and the two must stay together.
        line.Text("GRD_LAYER_TITLE", layer.sTitle);
    }
    // These titles carry no index either; their order in the file is what tells them apart.
    for (const std::string& title : vInterfaceDataTitles)
        line.Text("INTERFACE_DATA_TITLE", title);
    for (int i = 0; i < kGeoPointCount; ++i)
        line(CFormat("LONLAT %d %.12f %.12f", i, dGpsLongitude[static_cast<std::size_t>(i)],
                     dGpsLatitude[static_cast<std::size_t>(i)]));
    // The four projections are matched to their keywords by index: 0 is XY, 1 is XZ, 2 is YZ and 3
    // is PR.
    line(ProjectionLine("PROJECTION_XY", projections[0]));
    line(ProjectionLine("PROJECTION_XZ", projections[1]));
    line(ProjectionLine("PROJECTION_YZ", projections[2]));
    line(ProjectionLine("PROJECTION_PR", projections[3]));
    // Positive infinity in the first camera value leaves the whole line out; other values,
    // negative infinity among them, are written.
    if (!(std::isinf(dOglCamera[0]) && dOglCamera[0] > 0))
        line(CFormat("PROJECTION_OGL %.6e %.6e %.6e %.6e %.6e %.6e", dOglCamera[0], dOglCamera[1],
                     dOglCamera[2], dOglCamera[3], dOglCamera[4], dOglCamera[5]));

    WriteElementRecords(file);

    const M139Slvr* solver = pM139Slvr;
    // The leading line break puts an empty line before the record, which is written just when
    // there is a solver that has been segmented.
    if (solver != nullptr && solver->IsSegmented())
        line(CFormat("\nMAX_GROUND_LENGTH %.6f", solver->MaxGroundLength()));
    // The result is not used: an undefined soil model brings up the message, but the file is still
    // completed.
    WriteSoilData(file);
    if (solver != nullptr) {
        solver->WriteSegmentationSection(file);
        solver->WriteSolutionSection(file);
    }
    line("END");
    return 1;
}

// Saves through a temporary: open, write, commit. Until the commit succeeds the file at the path
// keeps its former content, and each failing step shows a message and returns 0.
int M139Data::WriteGroundSystemData(const std::string* path) {
    if (path == nullptr) {
        KyrMessageBox(kNoGroundDataFileText);
        return 0;
    }
    common::AtomicFile out;
    if (!out.Open(*path)) {
        KyrMessageBox("Failed to create file: " + *path);
        return 0;
    }
    try {
        // The text file lives inside the try block, so it is destroyed before Commit or Discard
        // touches the stream it wrote to.
        common::TextFile file(out.Stream(), *path);
        WriteGroundSystemFile(file, static_cast<std::int64_t>(std::time(nullptr)));
    } catch (const std::exception& error) {
        // Out of memory (or a length beyond any container) while writing: the file stays as it
        // was and the temporary goes.
        out.Discard();
        KyrMessageBox("Failed to create file: " + *path + "\r\n" + error.what());
        return 0;
    }
    // A write that failed without an exception has to surface here, so success may not be reported
    // before this check.
    if (!out.Commit()) {
        KyrMessageBox("Failed to create file: " + *path + "\r\n" + out.ErrorText());
        return 0;
    }
    return 1;
}
