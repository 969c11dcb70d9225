// The case parameter file (".DT" + function letter): the measurement set-up of a case, the analysis
// and soil settings it carries, and the display settings of the case views.

#include <algorithm>

#include "common/appdefaults.h"
#include "common/appglobals.h"
#include "common/atomicfile.h"
#include "common/cformat.h"
#include "common/datetimetext.h"
#include "common/messagebox.h"
#include "common/programname.h"
#include "common/statustext.h"
#include "common/textfile.h"
#include "ground/m139data.h"
#include "instrument/caseelectrodes.h"
#include "instrument/caselinks.h"
#include "instrument/keyline.h"
#include "instrument/kyrdaq.h"

namespace {

// The date and time are written with one space between them, so a DATE line reads back as two
// tokens, which ReadFileDT hands to ParseDateTime separately.
constexpr char kDateFormat[] = "%m/%d/%Y %H:%M:%S";

// Appends one line with a CR LF ending; WriteFileDT collects the whole file this way in memory
// before anything reaches the disk.
void Line(std::string& text, const std::string& line) {
    text += line;
    text += "\r\n";
}

// The format must bring its own leading space, since nothing else separates the key from the
// values: the values 1, 0, 1 with " %d" give "KEY 1 0 1". It must also suit the element type, as
// each element is passed straight to CFormat.
template <typename Values>
std::string Joined(const char* key, const Values& values, const char* format) {
    std::string line = key;
    for (auto v : values)
        line += common::CFormat(format, v);
    return line;
}

/// Fills record fields from the tokens of a line; tokens the line lacks leave the fields alone.
void ReadTrailingViewValues(const KeyLine& line, int first, CaseViewAttributes& view) {
    // The nine values stand in the order in which WriteFileDT prints them after the channel list;
    // a change on one side needs the same change on the other.
    line.Read(first, view.firstQuantity);
    line.Read(first + 1, view.secondQuantity);
    line.Read(first + 2, view.firstQuantityMode);
    line.Read(first + 3, view.secondQuantityMode);
    line.Read(first + 4, view.plotMode);
    line.Read(first + 5, view.zoom);
    line.Read(first + 6, view.scrollPosition);
    line.Read(first + 7, view.viewFlag1);
    line.Read(first + 8, view.viewFlag2);
}

/// Channels from token `first` to the end of the line (at most 10 are kept).
void ReadViewChannels(const KeyLine& line, int first, CaseViewAttributes& view) {
    // A line that ends before token `first` gives a negative difference, which the clamp turns
    // into no channels. A line of 6 tokens read from token 3 gives 3 channels.
    const int count = std::clamp(line.Count() - first, 0, CaseViewAttributes::kMaxChannels);
    view.channelCount = count;
    for (int c = 0; c < count; ++c)
        view.channels[static_cast<std::size_t>(c)] = line.Int(first + c);
}

/// SOIL_MODEL rho1 rho2 h: two layers, taken only while no soil line was applied in this read.
void ApplySoilModelLine(const KeyLine& line, std::vector<SoilLayer>& layers, bool& applied) {
    // A multilayer line sets the same flag, so a two-layer line that follows one is ignored,
    // whereas a multilayer line replaces whatever came before it.
    if (applied)
        return;
    layers.resize(2);
    layers[0].dResistivity = line.Real(1);
    // The thickness is the third value, after both resistivities: "SOIL_MODEL 100 50 2" gives a
    // top layer of 100 with thickness 2 over a layer of 50.
    layers[0].dThickness = line.Real(3);
    layers[1].dResistivity = line.Real(2);
    // Thickness 0 stands for the infinite bottom layer, as it does in the multilayer form.
    layers[1].dThickness = 0;
    applied = true;
}

/// SOIL_MULTILAYER_MODEL rho h rho h ...: one layer per complete pair, the last one infinite; a
/// line without a complete pair changes nothing.
void ApplyMultilayerSoilLine(const KeyLine& line, std::vector<SoilLayer>& layers, bool& applied) {
    // The key is taken off before pairing, and integer division drops a value without a partner: 6
    // tokens hold 5 values, which make 2 layers.
    const int n = (line.Count() - 1) / 2;
    if (n < 1)
        return;
    layers.resize(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
        layers[static_cast<std::size_t>(i)].dResistivity = line.Real(2 * i + 1);
        layers[static_cast<std::size_t>(i)].dThickness = line.Real(2 * i + 2);
    }
    // Whatever thickness the line gave for the last layer is overwritten, so the bottom layer is
    // infinite even if the file holds a number there.
    layers.back().dThickness = 0;
    applied = true;
}

// The version goes to the status line only; it is neither stored nor compared, so it does not
// influence how the file is read.
void ShowVersion(const std::string& version) {
    SetStatusText(common::CFormat("File Software Version: %s", version.c_str()));
}

}  // namespace

// Builds the complete text first and then writes it in one step. Without an analysis object or its
// soil link, default-constructed values fill their lines, so the file has the same keys either
// way. Returns 1 on success, or 0 after a message when the file cannot be written.
int KyrDaq::WriteFileDT(const std::string& path) {
    const AnalysisFileValues analysis = pAnal != nullptr ? pAnal->FileValues() : AnalysisFileValues{};
    DaqSoilLink* soil = pAnal != nullptr ? pAnal->Soil() : nullptr;
    const SoilFileValues soilValues = soil != nullptr ? soil->FileValues() : SoilFileValues{};
    // The range test keeps a function number outside the table from indexing it; the FUNCTION line
    // then carries an empty name.
    const std::string function =
        iKyrFunction >= 0 && iKyrFunction < g_FunctionCount ? g_FunctionNames[iKyrFunction] : std::string();
    using common::CFormat;

    std::string text;
    // The identifier has to be the first line: ReadFileDT compares that line with it and treats a
    // file that differs as the old format.
    Line(text, g_KyrDataFileId);
    Line(text, "TITLE " + TITLE);
    Line(text, CFormat("UNIT_ID %d", iCaseKyrUnitID));
    // ReadFileDT has no branch for SERIAL_NUMBER, FUNCTION or SAMPLING_RATE, so these lines are
    // written but change nothing when the file is read back.
    Line(text, CFormat("SERIAL_NUMBER %d", g_CaseSerialNumber));
    Line(text, std::string("VERSION ") + kAppTitle);
    Line(text, "DATE " + FormatTimeText(DATE, kDateFormat));
    Line(text, "FUNCTION " + function);
    Line(text, Joined("GR_MODEL_SKIP", analysis.modelSkip, " %d"));
    Line(text, CFormat("ESTPAR_LINES %.3f %.3f", analysis.estparLines[0], analysis.estparLines[1]));
    Line(text, CFormat("ESTPAR_MEASUREDRHO %.3f", analysis.estparMeasuredRho));
    Line(text, CFormat("ESTPAR_LEADDISTFCTR %.3f", analysis.estparLeadDistFactor));
    Line(text, CFormat("ESTPAR_GNDSIZEFCTR %.3f", analysis.estparGndSizeFactor));
    Line(text, CFormat("NSAM_POWER_OF_2 %d", NSAM_POWER_OF_2));
    Line(text, CFormat("SAMPLING_RATE %.2f", SAMPLING_RATE));
    Line(text, CFormat("NITER_MEAS %d", NITER_MEAS));
    Line(text, CFormat("NITER_CAL %d", NITER_CAL));
    Line(text, CFormat("FLG_MED_FILTER %d", FLG_MED_FILTER));
    Line(text, CFormat("WINDOW_FUNCTION %d", WINDOW_FUNCTION));
    Line(text, CFormat("NOISE_BW_CODE %d", NOISE_BW_CODE));
    Line(text, CFormat("SOURCE_V_LEVEL %d", SOURCE_V_LEVEL));
    Line(text, CFormat("XFER_USING_CT %d", XFER_USING_CT));
    Line(text, CFormat("SOURCE_WAVEFORM %d", SOURCE_WAVEFORM));
    Line(text, CFormat("PROBE_MODEL %d", PROBE_MODEL));
    Line(text, CFormat("REM_INDUCTION %d", soilValues.remInduction));
    Line(text, CFormat("SOIL_ANAL_FREQ %.3f", soilValues.analysisFrequency));
    Line(text, CFormat("CALIBR_TYPE %d", CALIBR_TYPE));
    Line(text, CFormat("PHASE_CORRECTION %d", PHASE_CORRECTION));
    Line(text, CFormat("USE_HARMONICS %d", USE_HARMONICS));
    Line(text, CFormat("XFER_VOLTAGE_MODE %d", XFER_VOLTAGE_MODE));
    Line(text, CFormat("REDUCTION_METHOD %d", REDUCTION_METHOD));
    Line(text, CFormat("BAD_DATA_CRIT %d", BAD_DATA_CRIT));
    Line(text, CFormat("SYSTEM_IMPEDANCE %.9e %.9e", analysis.systemImpedance.real(),
                       analysis.systemImpedance.imag()));
    Line(text, CFormat("SCC_HIGHSIDE %.9e", analysis.sccHighSide));
    Line(text, CFormat("KYR_BASE_FREQUENCY %.5f", analysis.baseFrequency));
    Line(text, CFormat("EXTERNAL_CT_GAIN_CODE %d", EXTERNAL_CT_GAIN_CODE));
    Line(text,
         CFormat("MANUAL_GAIN %d %d %d %d", MANUAL_GAIN[0], MANUAL_GAIN[1], MANUAL_GAIN[2], MANUAL_GAIN[3]));
    Line(text, CFormat("V_INPUT_RESISTANCE %.2f", V_INPUT_RESISTANCE));
    Line(text, CFormat("CUR_SENSE_RESISTANCE %.6f", CUR_SENSE_RESISTANCE));
    Line(text, CFormat("VOLTAGE_PROBE_ATTENUATORS %d %.6f %.6f", VOLTAGE_PROBE_ATTENUATORS,
                       dProbeAttenuation[0], dProbeAttenuation[1]));
    Line(text, CFormat("COHERENCE_THRESHOLD %.6f", COHERENCE_THRESHOLD));
    Line(text, CFormat("HARMONIC_BANDWIDTH %.6f", HARMONIC_BANDWIDTH));
    Line(text, CFormat("DIF_VPROBE_MODE %d", DIF_VPROBE_MODE));
    Line(text, Joined("PROBE_USED_FLAG", PROBE_USED_FLAG, " %d"));
    Line(text, CFormat("RHO_LIMIT_FACTORS %.4f %.4f", soilValues.rhoLimitFactors[0],
                       soilValues.rhoLimitFactors[1]));
    Line(text, CFormat("DEPTH_LIMIT_FACTORS %.4f %.4f", soilValues.depthLimitFactors[0],
                       soilValues.depthLimitFactors[1]));
    Line(text, Joined("CHAN_SUB_ACTIVE", CHAN_SUB_ACTIVE, " %d"));
    Line(text, Joined("CHAN_SUB_MULTIPLIER", CHAN_SUB_MULTIPLIER, " %.6f"));
    Line(text, CFormat("SLR_CONVERTER_DATA %.4f %.4f %.4f %.4f", SLR_CONVERTER_DATA[0], SLR_CONVERTER_DATA[1],
                       SLR_CONVERTER_DATA[2], SLR_CONVERTER_DATA[3]));
    Line(text, Joined("CHAN_SUB_CAL_MULT", CHAN_SUB_CAL_MULT, " %.6f"));
    // The clamp keeps a view count outside the array bounds from reaching the two loops below.
    const int views = std::clamp(viewCount, 0, kMaxViews);
    for (int i = 0; i < views; ++i) {
        const CaseViewAttributes& v = this->views[static_cast<std::size_t>(i)];
        const int count = std::clamp(v.channelCount, 0, CaseViewAttributes::kMaxChannels);
        // The channel count leads the line because the list varies in length: the reader needs it
        // to find where the nine trailing values begin. Channels 0 and 3 give "FRAME_ATTRIBUTES 2
        // 0 3" followed by those values.
        std::string line = CFormat("FRAME_ATTRIBUTES %d", count);
        for (int c = 0; c < count; ++c)
            line += CFormat(" %d", v.channels[static_cast<std::size_t>(c)]);
        line +=
            CFormat(" %d %d %d %d %d %.4f %d %d %d", v.firstQuantity, v.secondQuantity, v.firstQuantityMode,
                    v.secondQuantityMode, v.plotMode, v.zoom, v.scrollPosition, v.viewFlag1, v.viewFlag2);
        Line(text, line);
    }
    // These lines name their view by index, unlike the frame lines, which are assigned by their
    // order in the file. The spelling of the key must stay as it is, since the reader looks for
    // exactly this word.
    for (int i = 0; i < views; ++i)
        Line(text, Joined(CFormat("WAVEFORM_ATRIBUTES %d", i).c_str(),
                          this->views[static_cast<std::size_t>(i)].waveformAttributes, " %d"));
    // Only the presence of this line counts: the reader clears hasModelFiles at the start and sets
    // it when it meets the key.
    Line(text, "QEX_FILES");
    // This is also a flag by presence. A file without the line reads back as 0, so nothing is
    // written when the option is off.
    if (DO_PROBE_CAL)
        Line(text, "DO_PROBE_CAL");
    Line(text, "END");

    if (!common::WriteFileAtomically(path, text)) {
        KyrMessageBox("Failed to create file: " + path);
        return 0;
    }
    return 1;
}

// Reads a file in the current format into copies and commits them at the end, or passes a file
// with another first line to ReadOldFileDT. Returns 0 on failure, and in the current format the
// case then keeps all its former values. With readDate 0 the DATE line is passed over and the case
// keeps its date; showMessages silences the messages about the file itself, but not those about
// missing objects.
int KyrDaq::ReadFileDT(const std::string& path, int showMessages, int readDate) {
    if (pAnal == nullptr) {
        KyrMessageBox("NULL pAnal in KyrDaq::ReadFileDT");
        return 0;
    }
    DaqSoilLink* soil = pAnal->Soil();
    if (soil == nullptr) {
        KyrMessageBox("NULL pSoil in KyrDaq::ReadFileDT");
        return 0;
    }

    common::TextFile file;
    if (!file.OpenForReading(path)) {
        if (showMessages)
            KyrMessageBox("File Not Found: " + path);
        return 0;
    }
    std::string raw;
    if (!file.ReadLine(raw))
        return 0;
    // The old reader opens the path again from the beginning, so the line consumed here is not
    // lost to it.
    if (raw != g_KyrDataFileId)
        return ReadOldFileDT(path, showMessages);

    // Everything is read into copies, taken over only when the file was read to its end.
    CaseSetup setup = *this;
    // These fields get fixed defaults because a file may lack their lines, and a value left from
    // the case loaded before must not survive. Fields that are not reset here keep their current
    // value when their line is missing.
    setup.hasModelFiles = 0;
    setup.DO_PROBE_CAL = 0;
    setup.REDUCTION_METHOD = 0;
    setup.CHAN_SUB_CAL_MULT.fill(1.0);
    setup.CHAN_SUB_MULTIPLIER.fill(1.0);
    setup.CHAN_SUB_ACTIVE.fill(0);
    // Views are counted up again from the file; without this reset the view lines would be added
    // behind the views the case already has.
    setup.viewCount = 0;
    // The analysis and soil values start from the current ones, so a key the file lacks leaves its
    // value unchanged when the whole set is handed back.
    AnalysisFileValues analysis = pAnal->FileValues();
    SoilFileValues soilValues = soil->FileValues();
    int unitId = iCaseKyrUnitID;
    // Elements and soil of older files.
    std::vector<std::pair<std::string, std::vector<std::string>>> elementRecords;
    std::vector<SoilLayer> soilLayers;
    // Starting from the model's own layers means that a file without soil lines returns the same
    // soil at the end.
    if (pM139Data != nullptr)
        soilLayers = pM139Data->CopySoilLayers();
    bool soilApplied = false;
    // The last entry of the plot quantities serves as "no quantity" for views that show only one.
    const int none = g_PlotQuantityCount - 1;

    while (file.ReadLine(raw)) {
        const KeyLine line(raw);
        if (line.Count() == 0 || line.IsComment())
            continue;
        const std::string& key = line.Key();
        if (key == "END")
            break;
        if (key == "TITLE") {
            // Cuts off "TITLE ", which is 6 characters, and keeps the rest with its inner spaces:
            // "TITLE Yard A" gives "Yard A". A line with nothing behind those 6 characters gives
            // "Undefined".
            setup.TITLE = line.Text().size() > 6 ? line.Text().substr(6) : "Undefined";
        } else if (key == "UNIT_ID") {
            line.Read(1, unitId);
        } else if (key == "VERSION") {
            // The version is shown for every function except "Soil Resistivity". The range tests
            // come first so that the name table is not indexed with an invalid number.
            if (iKyrFunction < 0 || iKyrFunction >= g_FunctionCount ||
                g_FunctionNames[iKyrFunction] != "Soil Resistivity")
                ShowVersion(line.From(8));
        } else if (key == "DATE") {
            // An unreadable date is the one line content that makes the whole read fail. As only
            // the copy has been touched by then, the case stays as it was.
            if (readDate && !ParseDateTime(setup.DATE, line.Has(1) ? line.Token(1) : std::string(),
                                           line.Has(2) ? line.Token(2) : std::string())) {
                if (showMessages)
                    KyrMessageBox("Invalid Data in file " + path + "\r\nData: " + line.Text());
                return 0;
            }
        } else if (key == "GR_MODEL_SKIP") {
            // Outside the developer tree the line is ignored and the current skip flags stay in
            // force.
            if (g_DeveloperTree) {
                // At most 9 values are taken, however long the line is; entries beyond a shorter
                // line keep their value.
                const int n = std::min(line.Count() - 1, 9);
                for (int i = 0; i < n; ++i)
                    analysis.modelSkip[static_cast<std::size_t>(i)] = line.Int(i + 1);
            }
        } else if (key == "ESTPAR_LINES") {
            line.Read(1, analysis.estparLines[0]);
            line.Read(2, analysis.estparLines[1]);
        } else if (key == "ESTPAR_MEASUREDRHO") {
            line.Read(1, analysis.estparMeasuredRho);
        } else if (key == "ESTPAR_LEADDISTFCTR") {
            line.Read(1, analysis.estparLeadDistFactor);
        } else if (key == "ESTPAR_GNDSIZEFCTR") {
            line.Read(1, analysis.estparGndSizeFactor);
        } else if (key == "NSAM_POWER_OF_2") {
            line.Read(1, setup.NSAM_POWER_OF_2);
        } else if (key == "NITER_MEAS") {
            line.Read(1, setup.NITER_MEAS);
        } else if (key == "NITER_CAL") {
            line.Read(1, setup.NITER_CAL);
        } else if (key == "FLG_MED_FILTER") {
            line.Read(1, setup.FLG_MED_FILTER);
        } else if (key == "WINDOW_FUNCTION") {
            line.Read(1, setup.WINDOW_FUNCTION);
        } else if (key == "NOISE_BW_CODE") {
            line.Read(1, setup.NOISE_BW_CODE);
        } else if (key == "SOURCE_V_LEVEL") {
            line.Read(1, setup.SOURCE_V_LEVEL);
        } else if (key == "XFER_USING_CT") {
            line.Read(1, setup.XFER_USING_CT);
        } else if (key == "SOURCE_WAVEFORM") {
            line.Read(1, setup.SOURCE_WAVEFORM);
        } else if (key == "PROBE_MODEL") {
            // The number on the line is not used: whichever model the file names, the setup gets
            // model 3.
            setup.PROBE_MODEL = 3;
        } else if (key == "REM_INDUCTION") {
            line.Read(1, soilValues.remInduction);
        } else if (key == "SOIL_ANAL_FREQ") {
            line.Read(1, soilValues.analysisFrequency);
        } else if (key == "CALIBR_TYPE") {
            line.Read(1, setup.CALIBR_TYPE);
        } else if (key == "PHASE_CORRECTION") {
            line.Read(1, setup.PHASE_CORRECTION);
        } else if (key == "USE_HARMONICS") {
            line.Read(1, setup.USE_HARMONICS);
        } else if (key == "XFER_VOLTAGE_MODE") {
            line.Read(1, setup.XFER_VOLTAGE_MODE);
        } else if (key == "REDUCTION_METHOD") {
            line.Read(1, setup.REDUCTION_METHOD);
        } else if (key == "BAD_DATA_CRIT") {
            line.Read(1, setup.BAD_DATA_CRIT);
        } else if (key == "SYSTEM_IMPEDANCE") {
            // The real and imaginary parts go through local variables because Read fills a
            // variable by reference. They start from the current value, so a line with only one
            // number replaces the real part and keeps the imaginary one.
            double re = analysis.systemImpedance.real(), im = analysis.systemImpedance.imag();
            line.Read(1, re);
            line.Read(2, im);
            analysis.systemImpedance = {re, im};
        } else if (key == "SCC_HIGHSIDE") {
            line.Read(1, analysis.sccHighSide);
        } else if (key == "KYR_BASE_FREQUENCY") {
            line.Read(1, analysis.baseFrequency);
        } else if (key == "EXTERNAL_CT_GAIN_CODE") {
            line.Read(1, setup.EXTERNAL_CT_GAIN_CODE);
        } else if (key == "MANUAL_GAIN") {
            for (int i = 0; i < 4; ++i)
                line.Read(i + 1, setup.MANUAL_GAIN[static_cast<std::size_t>(i)]);
        } else if (key == "V_INPUT_RESISTANCE") {
            line.Read(1, setup.V_INPUT_RESISTANCE);
        } else if (key == "CUR_SENSE_RESISTANCE") {
            line.Read(1, setup.CUR_SENSE_RESISTANCE);
        } else if (key == "VOLTAGE_PROBE_ATTENUATORS") {
            line.Read(1, setup.VOLTAGE_PROBE_ATTENUATORS);
            line.Read(2, setup.dProbeAttenuation[0]);
            line.Read(3, setup.dProbeAttenuation[1]);
        } else if (key == "COHERENCE_THRESHOLD") {
            line.Read(1, setup.COHERENCE_THRESHOLD);
        } else if (key == "HARMONIC_BANDWIDTH") {
            line.Read(1, setup.HARMONIC_BANDWIDTH);
        } else if (key == "DIF_VPROBE_MODE") {
            line.Read(1, setup.DIF_VPROBE_MODE);
        } else if (key == "PROBE_USED_FLAG") {
            // The bound keeps a line with more flags than there are channels from writing past the
            // array.
            const int n = std::min(line.Count() - 1, kChannels);
            for (int i = 0; i < n; ++i)
                setup.PROBE_USED_FLAG[static_cast<std::size_t>(i)] = line.Int(i + 1);
        } else if (key == "RHO_LIMIT_FACTORS") {
            line.Read(1, soilValues.rhoLimitFactors[0]);
            line.Read(2, soilValues.rhoLimitFactors[1]);
        } else if (key == "DEPTH_LIMIT_FACTORS") {
            line.Read(1, soilValues.depthLimitFactors[0]);
            line.Read(2, soilValues.depthLimitFactors[1]);
        } else if (key == "CHAN_SUB_ACTIVE") {
            // A line with fewer than 6 values leaves the remaining channels at the default set
            // above, which is 0 here and 1.0 for the two multiplier lines.
            for (int i = 0; i < 6; ++i)
                line.Read(i + 1, setup.CHAN_SUB_ACTIVE[static_cast<std::size_t>(i)]);
        } else if (key == "CHAN_SUB_MULTIPLIER") {
            for (int i = 0; i < 6; ++i)
                line.Read(i + 1, setup.CHAN_SUB_MULTIPLIER[static_cast<std::size_t>(i)]);
        } else if (key == "SLR_CONVERTER_DATA") {
            for (int i = 0; i < 4; ++i)
                line.Read(i + 1, setup.SLR_CONVERTER_DATA[static_cast<std::size_t>(i)]);
        } else if (key == "CHAN_SUB_CAL_MULT") {
            for (int i = 0; i < 6; ++i)
                line.Read(i + 1, setup.CHAN_SUB_CAL_MULT[static_cast<std::size_t>(i)]);
        } else if (key == "FRAME_ATTRIBUTES" || key == "PLOT_WINDOW" || key == "PLOT_FRAME") {
            // A file with more view lines than records cannot add more views.
            if (setup.viewCount >= kMaxViews)
                continue;
            CaseViewAttributes& view = setup.views[static_cast<std::size_t>(setup.viewCount)];
            // Three layouts feed the same view records. FRAME_ATTRIBUTES puts a counted channel
            // list before the settings; the other two put a few settings first and let the
            // channels run to the end of the line. WriteFileDT produces only the first.
            if (key == "FRAME_ATTRIBUTES") {
                // The count is bounded by the channels the line carries before it places the
                // trailing values, so a damaged count can neither overflow nor invent channels.
                const int n = std::clamp(line.Int(1), 0, std::max(line.Count() - 2, 0));
                // The count on the line and the count that is stored are kept apart: with 12
                // channels only 10 are stored, but the trailing values are still looked for behind
                // all 12, at token 14.
                const int stored = std::min(n, CaseViewAttributes::kMaxChannels);
                view.channelCount = stored;
                for (int c = 0; c < stored; ++c)
                    line.Read(2 + c, view.channels[static_cast<std::size_t>(c)]);
                // With n = 3 the channels occupy tokens 2 to 4 and the trailing values begin at
                // token 5.
                ReadTrailingViewValues(line, n + 2, view);
            } else if (key == "PLOT_WINDOW") {
                line.Read(1, view.firstQuantity);
                // This layout carries a single quantity, so the second is set explicitly;
                // otherwise the view would keep the one it had before the read.
                view.secondQuantity = none;
                line.Read(2, view.zoom);
                ReadViewChannels(line, 3, view);
            } else {
                line.Read(1, view.firstQuantity);
                line.Read(2, view.secondQuantity);
                line.Read(3, view.firstQuantityMode);
                line.Read(4, view.secondQuantityMode);
                line.Read(5, view.zoom);
                ReadViewChannels(line, 6, view);
            }
            ++setup.viewCount;
        } else if (key == "WAVEFORM_ATRIBUTES") {
            // A missing index becomes -1 and fails the range test, so the line is skipped. A valid
            // index may refer to a view whose frame line has not been read, and it does not raise
            // the view count.
            const int k = line.Has(1) ? line.Int(1) : -1;
            if (k >= 0 && k < kMaxViews) {
                // The key and the index are not attributes, hence the 2: a line of 5 tokens
                // carries 3 values.
                const int m = std::min(line.Count() - 2, CaseViewAttributes::kWaveformAttributes);
                for (int i = 0; i < m; ++i)
                    setup.views[static_cast<std::size_t>(k)].waveformAttributes[static_cast<std::size_t>(i)] =
                        line.Int(i + 2);
            }
        } else if (key == "QEX_FILES") {
            setup.hasModelFiles = 1;
        } else if (key == "DO_PROBE_CAL") {
            setup.DO_PROBE_CAL = 1;
        } else if (key == "SOIL_MODEL") {
            ApplySoilModelLine(line, soilLayers, soilApplied);
        } else if (key == "SOIL_MULTILAYER_MODEL") {
            ApplyMultilayerSoilLine(line, soilLayers, soilApplied);
        } else if (key == "ELECTRODE") {
            // ReadElementRecord goes on reading from the same file and consumes the END that
            // closes the element. That END therefore never reaches the loop here, where it would
            // end the whole file.
            elementRecords.emplace_back(line.Has(1) ? line.Token(1) : std::string(), ReadElementRecord(file));
        }
    }

    // The commit starts here, and no failure return follows. The cast limits the assignment to the
    // CaseSetup part, leaving the other members of the object alone.
    static_cast<CaseSetup&>(*this) = setup;
    pAnal->SetFileValues(analysis);
    soil->SetFileValues(soilValues);
    iCaseKyrUnitID = unitId;
    if (pM139Data != nullptr) {
        // The old electrodes go first, so the file's elements replace them instead of adding to
        // them. A file without ELECTRODE records leaves the model without elements.
        ClearCaseElectrodes(*pM139Data);
        for (const auto& [code, lines] : elementRecords)
            AddCaseElement(*pM139Data, code, lines);
        pM139Data->SetSoilLayers(std::move(soilLayers));
    }
    return 1;
}

// Reads the old "KEY=value" format. It starts from the current setup and resets no defaults, so
// whatever the file does not mention stays, and the analysis and soil values are not touched at
// all. There is no END handling: the loop runs to the end of the file.
int KyrDaq::ReadOldFileDT(const std::string& path, int showMessages) {
    common::TextFile file;
    if (!file.OpenForReading(path)) {
        if (showMessages)
            KyrMessageBox("File Not Found: " + path);
        return 0;
    }
    CaseSetup setup = *this;
    const int none = g_PlotQuantityCount - 1;
    std::string raw;
    while (file.ReadLine(raw)) {
        // With the equals sign turned into a space, "WINDOW_FUNCTION=2" splits into key and value
        // like a line of the current format.
        std::replace(raw.begin(), raw.end(), '=', ' ');
        const KeyLine line(raw);
        // Each key handled below needs at least one value, so a bare key is passed over.
        if (line.Count() < 2)
            continue;
        const std::string& key = line.Key();
        if (key == "VERSION") {
            ShowVersion(line.From(8));
        } else if (key == "NSAM_POWER_OF_2") {
            line.Read(1, setup.NSAM_POWER_OF_2);
        } else if (key == "WINDOW_FUNCTION") {
            line.Read(1, setup.WINDOW_FUNCTION);
        } else if (key == "NOISE_BW_CODE") {
            line.Read(1, setup.NOISE_BW_CODE);
        } else if (key == "SOURCE_V_LEVEL") {
            line.Read(1, setup.SOURCE_V_LEVEL);
        } else if (key == "SOURCE_WAVEFORM") {
            line.Read(1, setup.SOURCE_WAVEFORM);
        } else if (key == "NREC_AVERAGED") {
            setup.NITER_MEAS = line.Int(1);
            // The old format has one count for both kinds of iteration; calibration takes it up to
            // a limit of 5, so 8 gives 5 and 3 stays 3.
            setup.NITER_CAL = std::min(setup.NITER_MEAS, 5);
        } else if (key == "FLG_MED_FILTER") {
            // The flag is a letter here: "T" turns the filter on, and every other token turns it
            // off.
            setup.FLG_MED_FILTER = line.Token(1) == "T" ? 1 : 0;
        } else if ((key == "CHAN" || key == "DOMAIN") && line.Count() >= 5) {
            for (int v = 0; v < 4; ++v) {
                // The four view values are the last four tokens, whatever stands between them and
                // the key. On a line of 7 tokens they are tokens 3 to 6; the test for 5 tokens
                // keeps the key itself out.
                const int value = line.Int(line.Count() - 4 + v);
                CaseViewAttributes& view = setup.views[static_cast<std::size_t>(v)];
                if (key == "CHAN") {
                    SetViewChannelsFromCode(view, value);
                } else {
                    // Quantities count from 1 in the old file and from 0 in the view, so 3 becomes
                    // 2.
                    view.firstQuantity = value - 1;
                    view.secondQuantity = none;
                }
            }
        }
    }
    static_cast<CaseSetup&>(*this) = setup;
    // Element records of old files are not read: the model gets the default electrodes.
    if (pM139Data != nullptr) {
        ClearCaseElectrodes(*pM139Data);
        CreateProbeElectrodes();
    }
    return 1;
}

// Translates a single channel code into a channel list. A code outside 1 to 11 leaves the view as
// it was.
void KyrDaq::SetViewChannelsFromCode(CaseViewAttributes& view, int code) const {
    auto set = [&view](std::initializer_list<int> channels) {
        view.channelCount = static_cast<int>(channels.size());
        std::copy(channels.begin(), channels.end(), view.channels.begin());
    };
    // Codes 1 to 8 each select one channel, counted from 0 in the view: code 4 gives channel 3.
    if (code >= 1 && code <= 8)
        set({code - 1});
    else if (code == 9)
        set({0, 1, 2});
    else if (code == 10)
        set({3, 4, 5});
    else if (code == 11)
        set({0, 1, 2, 3, 4, 5});
}

// The inverse of SetViewChannelsFromCode for the lists which that method creates. For other lists
// it is only an approximation: three channels are told apart by the first one alone, and any count
// other than 1 or 3, including 0, gives 11.
int KyrDaq::GetViewChannelCode(const CaseViewAttributes& view) const {
    if (view.channelCount == 1)
        return view.channels[0] + 1;
    if (view.channelCount == 3)
        return view.channels[0] != 0 ? 10 : 9;
    return 11;
}

// Takes only the elements of a parameter file into the given model; the setup of this case is not
// changed. A missing file or one in the old format returns 0 without a message and leaves the
// model as it was.
int KyrDaq::ReadFileDTElectrodes(const std::string& path, M139Data& model) {
    common::TextFile file;
    std::string raw;
    if (!file.OpenForReading(path) || !file.ReadLine(raw) || raw != g_KyrDataFileId)
        return 0;
    std::vector<std::pair<std::string, std::vector<std::string>>> elementRecords;
    while (file.ReadLine(raw)) {
        const KeyLine line(raw);
        if (line.Count() == 0 || line.IsComment())
            continue;
        if (line.Key() == "END")
            break;
        if (line.Key() == "ELECTRODE")
            elementRecords.emplace_back(line.Has(1) ? line.Token(1) : std::string(), ReadElementRecord(file));
    }
    // The model is cleared only after the file has been read, and the elements are then added in
    // file order.
    ClearCaseElectrodes(model);
    for (const auto& [code, lines] : elementRecords)
        AddCaseElement(model, code, lines);
    return 1;
}

// Collects the raw lines of one element, blank and comment lines included. The caller must have
// just read the ELECTRODE line, since reading continues from the current position. Without a
// closing END the record extends to the end of the file.
std::vector<std::string> KyrDaq::ReadElementRecord(common::TextFile& file) {
    std::vector<std::string> lines;
    std::string raw;
    while (file.ReadLine(raw)) {
        const KeyLine line(raw);
        // The END line is consumed but not stored, so the caller continues with the line behind
        // the record.
        if (line.Key() == "END" && line.Token(0) == "END")
            break;
        lines.push_back(raw);
    }
    return lines;
}
