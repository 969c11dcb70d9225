// The reader of ground-system files headed by the identifier line.

#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "common/ansitext.h"
#include "common/appdefaults.h"
#include "common/appglobals.h"
#include "common/cformat.h"
#include "common/datetimetext.h"
#include "common/filenumbers.h"
#include "common/messagebox.h"
#include "common/textfile.h"
#include "common/tokenizer.h"
#include "elements/electrode.h"
#include "elements/elementfactory.h"
#include "ground/groundfilereader.h"
#include "ground/lightningparameters.h"
#include "ground/m139data.h"
#include "solver/m139slvr.h"

namespace {

using common::CFormat;

/// Words of a line the reader looks at (the tokenizer's limit of the ground-system files).
constexpr int kMaxWords = 64;

}  // namespace

/// The words of one trimmed line, the first upper-cased. A value the line does not carry is absent:
/// the readers below leave its field as it was, never taking a word of an earlier line. The values
/// the readers take are noted, with a note for each that could not be taken as written, so that
/// the reader can say what it took instead and which values it took none of.
class GroundFileReader::Words {
public:
    // The first word alone is upper-cased, so keywords match in any case while names and titles
    // keep theirs. m_line stays as written, which the methods returning text by column or after
    // the keyword rely on.
    explicit Words(const std::string& line) : m_line(common::TrimWhite(line)) {
        m_count = TokenizeLine(m_line, m_words, kMaxWords);
        if (m_count > 0)
            m_words[0] = common::AnsiToUpper(m_words[0]);
    }
    // Counts the keyword too, so a line with three values gives 4.
    int Count() const { return m_count; }
    // Index 0 is the keyword and values start at 1; a negative or too large index is simply
    // absent.
    bool Has(int i) const { return i >= 0 && i < m_count; }
    const std::string& Key() const { return m_words[0]; }
    const std::string& Word(int i) const {
        // The value is marked even if the caller then ignores it. Take limits the mark to the last
        // word present, so asking for an absent value cannot push it past the line's end.
        Take(i);
        return Has(i) ? m_words[i] : m_empty;
    }
    const std::string& Line() const { return m_line; }
    /// The line from a fixed column of the trimmed line; empty when it is not longer.
    std::string From(std::size_t column) const {
        // Text taken by column may hold any number of words, so the whole line is marked as taken;
        // otherwise Notes would report the words of a title as left over. For "FRAME_TITLE Main
        // yard", column 12 gives "Main yard".
        Take(m_count);
        return m_line.size() > column ? m_line.substr(column) : "";
    }
    std::string Rest() const {
        Take(m_count);
        return GetRestAfterKeyword(m_line);
    }
    // Converting an absent value is allowed and adds no note, but the result is then just what the
    // conversion makes of an empty word. Callers that must keep the old field test Has first or
    // use Read. Converting one value twice would note its fault twice.
    int Int(int i) const { return Taken(i, common::ReadFileInt(Word(i))); }
    double Real(int i) const { return Taken(i, common::ReadFileReal(Word(i))); }
    void Read(int i, int& value) const {
        if (Has(i))
            value = Int(i);
    }
    void Read(int i, double& value) const {
        if (Has(i))
            value = Real(i);
    }
    void Read(int i, platform::Color& value) const {
        if (Has(i))
            value = static_cast<platform::Color>(Int(i));
    }
    /// Marks the values up to i as taken by the line's reader without converting them.
    void Take(int i) const { m_taken = std::max(m_taken, std::min(i, m_count - 1)); }
    /// What the reader should say of the line: its values that could not be taken as written,
    /// and the values after the last one it took when it took any.
    std::vector<std::string> Notes() const {
        std::vector<std::string> notes = m_notes;
        // With m_taken at 0 the reader used nothing of the line, as for a skipped keyword, and
        // nothing is said. For "LONLAT 3 10.5 20.5 7 8" the count is 6 and m_taken is 3, so the
        // note says that it holds 5 values where it takes 3 and lists "7" and "8".
        if (m_taken >= 1 && m_taken < m_count - 1) {
            std::string rest;
            for (int i = m_taken + 1; i < m_count; ++i)
                rest += (rest.empty() ? "\"" : " \"") + m_words[i] + "\"";
            notes.push_back(CFormat("%s holds %d values where it takes %d: %s %s not taken", Key().c_str(),
                                    m_count - 1, m_taken, rest.c_str(),
                                    m_count - 1 - m_taken == 1 ? "is" : "are"));
        }
        return notes;
    }

private:
    template <class T>
    T Taken(int i, const common::FileNumber<T>& number) const {
        // An inexact number is noted and its replacement value still returned, so a bad word does
        // not stop the reading. The Has test keeps absent values from being reported as faulty.
        if (!number.Exact() && Has(i)) {
            // A line with a single value needs no value number in its note, so the index is named
            // just for longer lines.
            const std::string what =
                m_count == 2 ? Key() + " value" : CFormat("%s value %d", Key().c_str(), i);
            m_notes.push_back(
                common::NumberFaultText(what, m_words[i], number.fault, common::ShownNumber(number.value)));
        }
        return number.value;
    }

    std::string m_line;
    std::string m_words[kMaxWords];
    int m_count = 0;
    // Word returns a reference, so the empty result for an absent word needs a string that lives
    // as long as this object.
    std::string m_empty;
    // Index of the furthest value taken, 0 for none. It and the notes are mutable because the
    // const reading methods record what they were asked for.
    mutable int m_taken = 0;
    mutable std::vector<std::string> m_notes;
};

namespace {

using Words = GroundFileReader::Words;

bool IsComment(const Words& words) {
    // The empty test must come before the look at the first character. Blank lines count as
    // comments, so the code after this test can rely on a keyword being present.
    return words.Count() == 0 || words.Line().empty() || words.Line()[0] == '!';
}

/// The second word of the program's version text: the release a file must come from for its
/// solver sections to be read.
std::string ProgramVersionWord() {
    std::string words[2];
    // A version text of fewer than two words gives an empty result, which the reader treats as
    // matching no file, so solver sections are then not read.
    return TokenizeLine(g_ProgramVersionText, words, 2) == 2 ? words[1] : std::string();
}

/// A meter setting of a soil measurement block, keyed by its method ("SOIL_IND_VOLT_WENNER");
/// false for another line.
template <class Block>
bool ReadMeterSetting(const Words& w, const std::string& method, Block& block) {
    // The method name completes the keyword, so "SOIL_LEAD_SEP_DRIVEN" is accepted in the
    // driven-rod block and refused in the Wenner block. A known keyword without a value still
    // returns true and leaves its field alone.
    const std::string& key = w.Key();
    if (key == "SOIL_IND_VOLT_" + method)
        w.Read(1, block.iInducedVoltage);
    else if (key == "SOIL_LEAD_SEP_" + method)
        w.Read(1, block.dLeadSeparation);
    else if (key == "SOIL_MEAS_FREQ_" + method)
        w.Read(1, block.dFrequency);
    else
        return false;
    return true;
}

template <class Block, std::size_t N>
void ClearRows(Block& block, const std::array<std::vector<double> Block::*, N>& columns) {
    // The columns are pointers to the block's list members, which lets one function serve the
    // Wenner, Schlumberger and driven-rod blocks. Marks and row count are reset with them so that
    // all lists keep one length; the block's other settings stay.
    for (const auto column : columns)
        (block.*column).clear();
    block.vMark.clear();
    block.nRows = 0;
}

/// One measurement row: the real columns, then the mark (0 when the row has none). A row that
/// lacks its last real column takes `missingLast` there (the Wenner and Schlumberger rows' probe
/// length is the block's).
template <class Block, std::size_t N>
void ReadRow(const Words& w, Block& block, const std::array<std::vector<double> Block::*, N>& columns,
             double missingLast) {
    // With four real columns, words 1 to 4 are the reals and word 5 is the mark. A row of three
    // values takes missingLast as its fourth real and 0 as its mark. One entry goes to each list
    // per row, which keeps their lengths equal.
    const int last = static_cast<int>(N);
    for (int i = 1; i <= last; ++i)
        (block.*columns[static_cast<std::size_t>(i - 1)])
            .push_back(i == last && !w.Has(i) ? missingLast : w.Real(i));
    block.vMark.push_back(w.Has(last + 1) ? w.Int(last + 1) : 0);
    // Taken from the list itself instead of counted separately, so it cannot drift from the rows
    // stored.
    block.nRows = static_cast<int>(block.vMark.size());
}

}  // namespace

// Reading starts from a copy of the model's values, so a keyword that the file lacks leaves the
// present value. The model's values and elements are not changed until Commit; the solver is the
// exception, as its sections are read straight into it.
GroundFileReader::GroundFileReader(M139Data& model, common::TextFile& file)
    : m_model(model), m_file(file), m_data(model.CopyModelData()) {
    // Titles are appended line by line, so those copied from the model must go first or they would
    // stand before the file's own.
    m_data.vInterfaceDataTitles.clear();
    // Stands in the warning about solver sections when the file has no PROGRAM_VERSION line.
    m_data.sFileProgramVersion = "Unknown";
    m_versionWord = ProgramVersionWord();
}

GroundFileReader::GroundFileReader(M139Data& model, common::TextFile& file, std::int64_t caseDate)
    : GroundFileReader(model, file) {
    // These two settings limit Dispatch to the case-file keywords and supply the date for a
    // DRAWING_DATE line that carries none.
    m_caseFile = true;
    m_caseDate = caseDate;
}

// Defined where Electrode is a complete type, which destroying the owned elements requires.
GroundFileReader::~GroundFileReader() = default;

namespace {

/// The keywords of a case ground file; its reader skips every other.
bool IsCaseFileKeyword(const std::string& key) {
    // A keyword handled in Dispatch but not listed here has no effect in a case file. The
    // comparison is exact, since Words has already upper-cased the key.
    static const char* const kKeys[] = {"ELECTRODE",
                                        "LONLAT",
                                        "FRAME_TITLE",
                                        "FRAME_NOTE1",
                                        "FRAME_NOTE2",
                                        "FRAME_NOTE3",
                                        "DRAWING_NUMBER",
                                        "DRAWING_DATE",
                                        "SOIL_MODEL",
                                        "SOIL_MULTILAYER_MODEL",
                                        "MULTILAYER_SOIL_CONTROLS",
                                        "GND_LAYER_ACT",
                                        "GRD_LAYER_PARAM",
                                        "GRD_LAYER_TITLE",
                                        "EQUIVALENT_MODE"};
    for (const char* k : kKeys)
        if (key == k)
            return true;
    return false;
}

}  // namespace

void GroundFileReader::Warn(const std::string& text) {
    // Uses the line counted last. Code that has read on past the line it speaks of must build its
    // message with a saved number instead, as ReadElementRecord does.
    m_warnings.push_back(CFormat("Line %d: ", m_lineNumber) + text);
}

void GroundFileReader::WarnOfValues(const Words& words, int lineNumber) {
    // The line number is passed in because the handler of a keyword may have read a whole block
    // since, moving m_lineNumber past the line that the notes concern.
    for (const std::string& note : words.Notes())
        m_warnings.push_back(CFormat("Line %d: ", lineNumber) + note);
}

bool GroundFileReader::ReadLine(std::string& line) {
    if (!m_file.ReadLine(line))
        return false;
    // The count follows lines read through this method. An element that reads from m_file directly
    // does not move it, so ReadElementRecord counts the record's lines first and returns to its
    // end afterwards.
    ++m_lineNumber;
    return true;
}

// Returns 0 just for Outcome::Fail. A Stop, an END line and the end of the file all finish
// normally, and what was read up to there can be committed.
int GroundFileReader::Read() {
    std::string line;
    while (ReadLine(line)) {
        const Words words(line);
        if (IsComment(words))
            continue;
        const std::string& key = words.Key();
        if (key == "END" || key == "GROUND_SEGMENTATION_DATA")
            break;
        const int lineNumber = m_lineNumber;
        const Outcome outcome = Dispatch(words);
        // Must follow Dispatch, since the notes arise while the values are taken, and comes before
        // the outcome is tested so that a stopping line still gets its notes.
        WarnOfValues(words, lineNumber);
        if (outcome == Outcome::Stop)
            break;
        if (outcome == Outcome::Fail)
            return 0;
    }
    // MULTILAYER_SOIL_LAYER lines add one layer at a time without knowing which is the last, so
    // the bottom layer's thickness is set to 0 here, once the list is complete.
    if (!m_data.vSoilLayers.empty())
        m_data.vSoilLayers.back().dThickness = 0.0;
    return 1;
}

GroundFileReader::Outcome GroundFileReader::Dispatch(const Words& w) {
    const std::string& key = w.Key();
    GroundModelData& d = m_data;
    GroundModelOptions& o = d.options;
    // Without this setting the keywords that test it are recognised but their values stay
    // untouched, and no note results because nothing of the line was taken.
    const bool developer = g_DeveloperTree != 0;

    if (m_caseFile && !IsCaseFileKeyword(key))
        return Outcome::Continue;
    // Handled ahead of the general chain, whose own DRAWING_DATE branch takes the text after the
    // keyword and has no fallback. The keyword and one space fill columns 0 to 12, so the date
    // starts at 13; a trimmed line of 14 characters or fewer counts as undated.
    if (m_caseFile && key == "DRAWING_DATE") {
        // The case file's date column; a line without a date takes the case's, and stays empty
        // when the case has no date yet (it would otherwise read as a day of 1970 and be kept).
        if (w.Line().size() > 14)
            d.sDrawingDate = w.From(13);
        else
            d.sDrawingDate = m_caseDate > 0 ? FormatTimeText(m_caseDate, "%B %d, %Y") : std::string();
        return Outcome::Continue;
    }
    if (key == "DATE") {
    } else if (key == "PROGRAM_VERSION") {
        d.sFileProgramVersion = w.Rest();
        // Word 2 of the line is the second word of the version text, the same one that
        // ProgramVersionWord takes from the program. For "PROGRAM_VERSION Name 5.1" it is "5.1".
        // The line must come before the solver sections, which are refused until a match is seen.
        if (!m_versionWord.empty() && w.Word(2) == m_versionWord)
            m_versionMatch = true;
    } else if (key == "GROUND_RESISTANCE_EQUATIONS") {
        if (developer)
            w.Read(1, o.iGroundResistanceEquations);
    } else if (key == "EQUIVALENT_MODE") {
        w.Read(1, o.iEquivalentMode);
    } else if (key == "GND_CONDUCTOR_IMPEDANCE") {
        if (developer)
            w.Read(1, o.iGndConductorImpedance);
    } else if (key == "GND_CHOLESKY_DEC_SETTING") {
        w.Read(1, o.iCholeskySetting);
    } else if (key == "DISTRIBUTED_EARTH_CURRENT") {
        if (developer)
            w.Read(1, o.iDistributedEarthCurrent);
    } else if (key == "GND_DISCRETIZATION") {
        // Numbers above 1 are stored as 1, without a warning.
        if (developer && w.Has(1))
            o.iDiscretization = std::min(w.Int(1), 1);
    } else if (key == "GND_SPARSITY") {
        if (developer)
            w.Read(1, o.iSparsity);
    } else if (key == "GND_MIN_SEGMENTS") {
        if (developer)
            w.Read(1, o.nMinSegments);
    } else if (key == "GND_MAX_SEGMENTS") {
        if (developer)
            w.Read(1, o.nMaxSegments);
    } else if (key == "GND_DISCR_MIN_LENGTH") {
        w.Read(1, o.dDiscrMinLength);
    } else if (key == "GND_DISCR_MAX_LENGTH") {
        if (developer && w.Has(1)) {
            o.dDiscrMaxLength = w.Real(1);
            // Kept apart from the options as well, so that Commit can tell a length given by this
            // file from one copied from the model and pass just the former to the solver.
            m_maxSegLength = o.dDiscrMaxLength;
        }
    } else if (key == "GND_DISCR_FACTOR") {
        if (developer)
            w.Read(1, o.dDiscrFactor);
    } else if (key == "FAR_FIELD_DISTANCE") {
        w.Read(1, o.dFarFieldDistance);
    } else if (key == "ENABLE_SURFACE_COLORS") {
        w.Read(1, d.iEnableSurfaceColors);
    } else if (key == "SURFACE_COLORS") {
        for (int i = 0; i < 3; ++i)
            w.Read(i + 1, d.surfaceColors[static_cast<std::size_t>(i)]);
    } else if (key == "SURFACE_VOLTAGES") {
        // The third voltage is the program's own bound; the file's value is not taken, and a file
        // that gives another than the one the program writes is told so.
        w.Read(1, d.dSurfaceVoltages[0]);
        w.Read(2, d.dSurfaceVoltages[1]);
        if (w.Has(3)) {
            const std::string own = CFormat("%.3f", d.dSurfaceVoltages[2]);
            // Compares text, not numbers: if the program writes "5000.000", a file with "5000.0"
            // gets the warning too.
            if (w.Word(3) != own)
                Warn(
                    CFormat("SURFACE_VOLTAGES value 3 \"%s\" is not taken: the third voltage is the "
                            "program's own (%s)",
                            w.Word(3).c_str(), own.c_str()));
        }
    } else if (key == "FRAME_TITLE") {
        d.sFrameTitle = w.From(12);
    } else if (key == "FRAME_NOTE1" || key == "FRAME_NOTE2" || key == "FRAME_NOTE3") {
        // Character 10 is the digit, so FRAME_NOTE1 gives index 0 and FRAME_NOTE3 index 2.
        d.sFrameNotes[static_cast<std::size_t>(key[10] - '1')] = w.From(12);
    } else if (key == "DRAWING_NUMBER") {
        d.sDrawingNumber = w.From(15);
    } else if (key == "DRAWING_DATE") {
        d.sDrawingDate = w.Rest();
    } else if (key == "TITLE_BOX_IMAGE_PATH") {
        d.sTitleBoxImagePath = w.Rest();
    } else if (key == "USE_TITLE_BOX_IMAGE") {
        w.Read(1, d.iUseTitleBoxImage);
        w.Read(2, d.dTitleBoxImageScale);
    } else if (key == "SAFETY_CRITERIA") {
        w.Read(1, d.iSafetyCriteria);
    } else if (key == "TV_NATIVE_SOIL") {
        w.Read(1, d.iTvNativeSoil);
    } else if (key == "SV_NATIVE_SOIL") {
        w.Read(1, d.iSvNativeSoil);
    } else if (key == "COR_FACTOR_DATA") {
        w.Read(1, d.iCorFactorData);
    } else if (key == "RHO_COVER") {
        w.Read(1, d.dRhoCover);
    } else if (key == "DEPTH_COVER") {
        w.Read(1, d.dDepthCover);
    } else if (key == "BODY_WEIGHT") {
        w.Read(1, d.dBodyWeight);
    } else if (key == "RBODY_RANK") {
        w.Read(1, d.dRbodyRank);
    } else if (key == "VFIBR_PROB") {
        w.Read(1, d.dVfibrProb);
    } else if (key == "SHOCK_DURATION") {
        w.Read(1, d.dShockDuration);
    } else if (key == "USER_XR_RATIO") {
        w.Read(1, d.iUserXrSwitch);
        w.Read(2, d.dUserXrRatio);
    } else if (key == "STRIKING_DISTANCE_OPT") {
        // Stored as the model's number + 1.
        ReadChoice(w, m_data.lightning.iStrikingDistanceOpt, 1, LightningParameters::kModelCount,
                   [](int n) { return n - 1; });
    } else if (key == "STRIKING_FACTOR_K") {
        ReadChoice(w, m_data.lightning.iStrikingFactorK, 0, 1, [](int n) { return n; });
    } else if (key == "LIGHTNING_CREST_CODE") {
        if (w.Has(1))
            m_data.lightning.sCrestCode = common::AnsiToUpper(w.Word(1));
    } else if (key == "N_CREST_STEPS") {
        ReadHeld(w, m_data.lightning.nCrestSteps, LightningParameters::kFewestCrestSteps,
                 LightningParameters::kMostCrestSteps);
    } else if (key == "I_EQU_CUR_DIST") {
        ReadChoice(w, m_data.lightning.iEquCurDist, 0, 1, [](int n) { return n; });
    } else if (key == "I_ISOKER_LEVEL") {
        ReadChoice(w, m_data.lightning.iIsokerLevel, 0, 1, [](int n) { return n; });
    } else if (key == "B_ISOKER_LEVEL") {
        // Sets the same field as I_ISOKER_LEVEL with the opposite sense: a file value of 1 is
        // stored as 0 and 0 as 1. If a file holds both keywords, the later line wins.
        ReadChoice(w, m_data.lightning.iIsokerLevel, 0, 1, [](int n) { return 1 - n; });
    } else if (key == "D_ISOKER_LEVEL") {
        ReadHeld(w, m_data.lightning.dIsokerLevel, LightningParameters::kLeastIsokeraunicLevel,
                 LightningParameters::kMostIsokeraunicLevel);
    } else if (key == "D_LSA_DISCR_SIZE") {
        ReadHeld(w, m_data.lightning.dDiscrSize, LightningParameters::kLeastGridStep,
                 LightningParameters::kMostGridStep);
    } else if (key == "D_LSA_SKY_STEP_PER") {
        w.Read(1, m_data.lightning.dSkyStepPercent);
    } else if (key == "D_LSA_MIN_STR_CUR") {
        ReadHeld(w, m_data.lightning.dMinStrokeCurrent, LightningParameters::kLeastStrokeCurrent,
                 LightningParameters::kMostStrokeCurrent);
    } else if (key == "GND_LAYER_ACT") {
        if (w.Has(1)) {
            const int layer = w.Int(1);
            if (layer >= 0 && layer < kGroundLayerCount)
                d.iCurrentLayer = layer;
            else
                Warn(CFormat("current layer %d is not a layer from 0 to 255; layer %d kept", layer,
                             d.iCurrentLayer));
        }
    } else if (key == "GRD_LAYER_PARAM") {
        ReadLayerParameters(w);
    } else if (key == "GRD_LAYER_TITLE") {
        // The line names no layer; its title belongs to the layer of the latest GRD_LAYER_PARAM
        // line. If that layer was refused or there was none, the title is dropped.
        if (m_lastLayer >= 0 && m_lastLayer < kGroundLayerCount)
            d.vLayers[static_cast<std::size_t>(m_lastLayer)].sTitle = w.From(16);
    } else if (key == "INTERFACE_DATA_TITLE") {
        d.vInterfaceDataTitles.push_back(w.Rest());
    } else if (key == "LONLAT") {
        const int point = w.Int(1);
        // The index is tested before it selects an array element. A line with no point number
        // passes neither this test nor the next and is ignored without a warning.
        if (w.Has(1) && point >= 0 && point < kGeoPointCount) {
            w.Read(2, d.dGpsLongitude[static_cast<std::size_t>(point)]);
            w.Read(3, d.dGpsLatitude[static_cast<std::size_t>(point)]);
        } else if (w.Has(1)) {
            // Marks the rest of the line as taken, so that the refusal below is not followed by a
            // second warning about unused values.
            w.Take(w.Count());
            Warn(CFormat("LONLAT point %d is not one of 0 to %d; the line is not taken", point,
                         kGeoPointCount - 1));
        }
    } else if (key == "PROJECTION_XY" || key == "PROJECTION_XZ" || key == "PROJECTION_YZ" ||
               key == "PROJECTION_PR") {
        const std::size_t k = key == "PROJECTION_XY"   ? 0
                              : key == "PROJECTION_XZ" ? 1
                              : key == "PROJECTION_YZ" ? 2
                                                       : 3;
        // A stored scale the editor cannot zoom to (1e-308 reached its scale bar) leaves the
        // projection as it was; 0 is a view never fitted.
        ViewTransform read = d.projections[k];
        // Reads into a copy because the scale can be judged only after the line is read; a refused
        // line then leaves all fields of the projection as they were, not just the scale.
        ReadViewProjection(read, w);
        if (read.dScale == 0.0 ||
            (read.dScale >= ViewTransform::kLeastScale && read.dScale <= ViewTransform::kMostScale))
            d.projections[k] = read;
        else
            Warn(CFormat(
                "%s scale %g is not within the editor's %g to %g pixels a metre; the projection is not "
                "taken",
                key.c_str(), read.dScale, ViewTransform::kLeastScale, ViewTransform::kMostScale));
    } else if (key == "PROJECTION_OGL") {
        for (int i = 0; i < 6; ++i)
            w.Read(i + 1, d.dOglCamera[static_cast<std::size_t>(i)]);
    } else if (key == "ELECTRODE") {
        ReadElementRecord(w);
    } else if (key == "MAX_GROUND_LENGTH") {
        if (w.Has(1))
            m_maxGroundLength = w.Real(1);
    } else if (key == "SOIL_MODEL_TYPE") {
        if (w.Has(1)) {
            const int type = w.Int(1);
            if (type >= 0 && type <= kLastSoilModelType)
                d.iSoilModelType = type;
            else
                Warn(CFormat("soil model type %d is not one of 0 to %d; type %d kept", type,
                             kLastSoilModelType, d.iSoilModelType));
        }
    } else if (key == "MULTILAYER_SOIL_LAYER") {
        // The first such line discards the layers copied from the model or set by an earlier
        // keyword; the following ones append. Setting m_soilRead also makes a later SOIL_MODEL
        // line ineffective.
        if (!m_multilayerRead) {
            d.vSoilLayers.clear();
            m_multilayerRead = true;
            m_soilRead = true;
        }
        SoilLayer layer;
        w.Read(1, layer.dResistivity);
        w.Read(2, layer.dPermittivity);
        w.Read(3, layer.dThickness);
        d.vSoilLayers.push_back(layer);
    } else if (key == "SOIL_MULTILAYER_MODEL") {
        // The case ground file's soil line: resistivity and thickness per layer.
        const int n = (w.Count() - 1) / 2;
        // For "SOIL_MULTILAYER_MODEL 100 5 50 0" the count is 5 and n is 2: layer 0 gets 100 and
        // 5, layer 1 gets 50 and 0. A line without a full pair keeps the present layers, and the
        // test also protects the call of back().
        if (n > 0) {
            d.vSoilLayers.resize(static_cast<std::size_t>(n));
            for (int i = 0; i < n; ++i) {
                d.vSoilLayers[static_cast<std::size_t>(i)].dResistivity = w.Real(2 * i + 1);
                d.vSoilLayers[static_cast<std::size_t>(i)].dThickness = w.Real(2 * i + 2);
            }
            d.vSoilLayers.back().dThickness = 0.0;
            m_soilRead = true;
        }
    } else if (key == "SOIL_DATA_GEN_MODEL") {
        const int n = (w.Count() - 1) / 3;
        // Six values give two layers, from words 1 to 3 and 4 to 6. Unlike SOIL_MULTILAYER_MODEL,
        // a line with fewer than three values empties the list.
        d.vSoilGenModel.resize(static_cast<std::size_t>(n));
        for (int i = 0; i < n; ++i) {
            SoilLayer& layer = d.vSoilGenModel[static_cast<std::size_t>(i)];
            layer.dResistivity = w.Real(1 + 3 * i);
            layer.dPermittivity = w.Real(2 + 3 * i);
            layer.dThickness = w.Real(3 + 3 * i);
        }
        if (n > 0)
            d.vSoilGenModel.back().dThickness = 0.0;
    } else if (key == "MULTILAYER_SOIL_CONTROLS") {
        if (developer) {
            MultilayerSoilControls& c = d.soilControls;
            w.Read(1, c.nComplexImages);
            w.Read(2, c.nKernelSamples);
            w.Read(3, c.dKernelRangeFactor);
            w.Read(4, c.iUseStoredModel);
            w.Read(5, c.nInterpretationLayers);
            w.Read(6, c.nSyntheticLayers);
            w.Read(7, c.iRangeSearch);
            // The limits are applied after all seven reads, so they also cover values that the
            // line lacks and that came from the model. Values outside are moved to the nearest
            // limit without a warning.
            c.iUseStoredModel = std::clamp(c.iUseStoredModel, 0, 1);
            c.nInterpretationLayers = std::clamp(c.nInterpretationLayers, 2, 3);
            c.nSyntheticLayers = std::clamp(c.nSyntheticLayers, 1, 4);
        }
    } else if (key == "SOIL_MODEL") {
        // A two-layer description that yields to any soil keyword that has already set m_soilRead.
        // The file's order is upper resistivity, lower resistivity, upper thickness: "SOIL_MODEL
        // 100 50 3" gives a first layer of 100 and 3 and a second of 50 and 0.
        if (!m_soilRead) {
            d.vSoilLayers.resize(2);
            w.Read(1, d.vSoilLayers[0].dResistivity);
            w.Read(3, d.vSoilLayers[0].dThickness);
            w.Read(2, d.vSoilLayers[1].dResistivity);
            d.vSoilLayers[1].dThickness = 0.0;
            m_soilRead = true;
        }
    } else if (key == "SOIL_PERMITTIVITY") {
        // Written for older readers; the layers carry their own permittivities.
    } else if (key == "SOIL_COMMON_ALG_CTRL") {
        w.Read(1, d.iOptimizationMethod);
        w.Read(2, d.iSoilAlgControl2);
        w.Read(3, d.dSoilAlgTolerance);
    } else if (key == "SOIL_COMMON_STATE_LIMITS") {
        for (int i = 0; i < 4; ++i)
            w.Read(i + 1, d.dSoilStateLimits[static_cast<std::size_t>(i)]);
    } else if (key == "WENNER_SOIL_DATA") {
        // The block reader consumes lines up to the block's own END, which therefore does not
        // reach Read, where END finishes the whole file.
        ReadWennerSoilData();
        m_soilRead = true;
    } else if (key == "SCHLUMBERGER_SOIL_DATA") {
        ReadSchlumbergerSoilData();
        m_soilRead = true;
    } else if (key == "DRIVEN_ROD_SOIL_DATA") {
        ReadDrivenRodSoilData();
        m_soilRead = true;
    } else if (key == "GROUND_SEGMENTATION_OBJECTS" || key == "GROUND_SOLUTION_DATA_A" ||
               key == "GROUND_SOLUTION_DATA_B" || key == "GROUND_SOLUTION_DATA_D") {
        // The one branch that can return Stop or Fail; the others let the reading go on whatever
        // their line held.
        return ReadSolverSection(w);
    } else if (key == "SECTION_DATA") {
        // The section's lines are passed over as a whole, so that a word in them is not mistaken
        // for a keyword or for the final END.
        SkipSectionData();
    }
    // SDA_PARAMETERS, MATERIAL_DATA, BOLT_PLATE_DATA, CLEARANCE_PARAMETERS and any other word:
    // lines of other programs of the family, skipped.
    return Outcome::Continue;
}

namespace {

/// A value as the reader's warnings show it.
std::string Shown(int value) {
    // Overloaded for int and double so that the ReadHeld template can format either kind of field.
    return CFormat("%d", value);
}
std::string Shown(double value) {
    return CFormat("%g", value);
}

}  // namespace

template <class Take>
void GroundFileReader::ReadChoice(const Words& w, int& field, int lowest, int highest, Take take) {
    if (!w.Has(1))
        return;
    // The limits apply to the number in the file, and take converts it afterwards. For
    // STRIKING_DISTANCE_OPT, which passes n - 1, a file value of 1 is within range and is stored
    // as 0. A number outside leaves the field unchanged.
    const int value = w.Int(1);
    if (value >= lowest && value <= highest)
        field = take(value);
    else
        Warn(CFormat("%s %d is not one of %d to %d; the value is not taken", w.Key().c_str(), value, lowest,
                     highest));
}

template <class T>
void GroundFileReader::ReadHeld(const Words& w, T& field, T lowest, T highest) {
    if (!w.Has(1))
        return;
    // Unlike ReadChoice, a number out of range is moved to the nearest limit and stored. With
    // limits of 5 and 50, a file value of 80 is stored as 50 and the warning names both numbers.
    T value{};
    w.Read(1, value);
    field = std::clamp(value, lowest, highest);
    if (field != value)
        Warn(CFormat("%s %s is held to %s, the options allowing %s to %s", w.Key().c_str(),
                     Shown(value).c_str(), Shown(field).c_str(), Shown(lowest).c_str(),
                     Shown(highest).c_str()));
}

void GroundFileReader::ReadLayerParameters(const Words& w) {
    // Remembered even when it is out of range, because the GRD_LAYER_TITLE line that follows tests
    // it to decide whether its title has a layer.
    m_lastLayer = w.Has(1) ? w.Int(1) : -1;
    if (m_lastLayer < 0 || m_lastLayer >= kGroundLayerCount) {
        if (w.Has(1)) {
            w.Take(w.Count());
            Warn(
                CFormat("GRD_LAYER_PARAM layer %d is not a layer from 0 to %d; the line and its title are "
                        "not taken",
                        m_lastLayer, kGroundLayerCount - 1));
        }
        return;
    }
    GroundLayer& layer = m_data.vLayers[static_cast<std::size_t>(m_lastLayer)];
    // Values missing from this line take fixed defaults instead of keeping the model's: visible,
    // editable and active 1, colour and line type 0. A short line thus fully resets its layer,
    // apart from the title.
    layer.iVisible = w.Has(2) ? w.Int(2) : 1;
    layer.iEditable = w.Has(3) ? w.Int(3) : 1;
    layer.colour = w.Has(4) ? static_cast<platform::Color>(w.Int(4)) : 0;
    layer.iLineType = w.Has(5) ? w.Int(5) : 0;
    layer.iActive = w.Has(6) ? w.Int(6) : 1;
    // A line type outside 0 to 5 becomes 0 without a warning.
    if (layer.iLineType < 0 || layer.iLineType > 5)
        layer.iLineType = 0;
}

void GroundFileReader::ReadViewProjection(ViewTransform& v, const Words& w) {
    w.Read(1, v.iProjection);
    w.Read(2, v.iStoredValue);
    w.Read(3, v.iPenWidth);
    w.Read(4, v.iOutputFlag);
    // The order of these pointers is the order of the values in the file: dScale is value 5 and
    // dGlyphFactor value 19. Adding a member means changing the loop's 15 as well, and inserting
    // one would shift the meaning of the values after it.
    double* reals[] = {&v.dScale,      &v.dOriginX,      &v.dOriginY,    &v.dCentreX,     &v.dCentreY,
                       &v.dCentreZ,    &v.dEyeDistance,  &v.dElevation,  &v.dAzimuth,     &v.dSinElevation,
                       &v.dSinAzimuth, &v.dCosElevation, &v.dCosAzimuth, &v.dPixelFactor, &v.dGlyphFactor};
    for (int i = 0; i < 15; ++i)
        w.Read(5 + i, *reals[i]);
    // These three are read above to keep the positions of the other values, then replaced by fixed
    // settings whatever the file holds.
    v.dPixelFactor = 1.0;
    v.iPenWidth = 0;
    v.iOutputFlag = 0;
}

void GroundFileReader::ReadElementRecord(const Words& w) {
    // Set before the record is judged, so a file whose records are all kept unread still counts as
    // one that held elements.
    m_elementsRead = true;
    const std::string code = w.Word(1);
    // Saved because the loop below moves m_lineNumber to the record's end. The warnings name this
    // line, and the position in an element's own note is added to it.
    const int firstLine = m_lineNumber;
    // The record's lines up to its END line are taken first, so that a record no element can take
    // is kept as it was read, and the main level resumes after its END line whatever the element read.
    const long start = m_file.GetPosition();
    KeptElementRecord record;
    // The number of elements accepted so far, which records where in the list this record stood.
    record.iPosition = static_cast<int>(m_elements.size());
    record.vLines.push_back(w.Line());
    // A record cut by the end of the file gets its END: written back without one it would take
    // in the lines written after it (the soil sections) on the next read. It still reads back as
    // the short record it is, kept with a warning.
    std::string line;
    bool ended = false;
    while (ReadLine(line)) {
        record.vLines.push_back(line);
        // Parsed just to find the END line, in any case; the stored line stays as read, so a kept
        // record is not altered by the tokenizing.
        const Words inner(line);
        if (inner.Count() > 0 && inner.Key() == "END") {
            ended = true;
            break;
        }
    }
    if (!ended)
        record.vLines.push_back("END");
    const long end = m_file.GetPosition();

    std::unique_ptr<Electrode> element = CreateElementByCode(code, &m_model);
    if (!element) {
        m_warnings.push_back(CFormat("Line %d: no element class for code \"%s\"; the record is kept as read",
                                     firstLine, code.c_str()));
        m_kept.push_back(std::move(record));
        return;
    }
    // Second pass: the element reads the same lines itself, from the line after the ELECTRODE
    // line.
    m_file.Seek(start);
    std::vector<RecordNote> notes;
    const int ok = element->ReadData(m_file, notes);
    // Comes before the result is looked at, so the reading resumes after the record on success and
    // failure alike, even if the element read too little or too much.
    m_file.Seek(end);
    // Notes are passed on even when the record is then refused, as they may tell why.
    for (const RecordNote& note : notes)
        m_warnings.push_back(CFormat("Line %d: the %s element \"%s\": %s", firstLine + note.line,
                                     code.c_str(), common::TrimWhite(element->sName).c_str(),
                                     note.text.c_str()));
    if (!ok) {
        m_warnings.push_back(
            CFormat("Line %d: the %s element record does not fit its class; it is kept as read", firstLine,
                    code.c_str()));
        m_kept.push_back(std::move(record));
        return;
    }
    // Values no element can mean (a coordinate beyond the model's extent, a count beyond its
    // class's limit) would reach every drawing, export and solution; such a record is kept.
    if (const std::string fault = element->RangeFault(); !fault.empty()) {
        m_warnings.push_back(CFormat("Line %d: the %s element \"%s\" %s; the record is kept as read",
                                     firstLine, code.c_str(), common::TrimWhite(element->sName).c_str(),
                                     fault.c_str()));
        m_kept.push_back(std::move(record));
        return;
    }
    // Done just for accepted elements. The index counts these alone, so refused records leave no
    // gaps in the numbering.
    element->UpdateConductorRadius();
    element->iListIndex = static_cast<int>(m_elements.size());
    m_elements.push_back(std::move(element));
}

void GroundFileReader::SkipSectionData() {
    std::string line;
    // The end of the file also ends the section, without a warning.
    while (ReadLine(line)) {
        const Words words(line);
        if (words.Count() > 0 && words.Key() == "END_SECTION_DATA")
            return;
    }
}

template <typename Row>
void GroundFileReader::ReadMeasurementSection(const char* name, Row&& row) {
    std::string line;
    while (ReadLine(line)) {
        const Words words(line);
        if (IsComment(words))
            continue;
        if (words.Key() == "END")
            return;
        // The callback returns false for a keyword that the block does not know; the section then
        // ends there with a warning. A section that meets the end of the file simply returns with
        // the rows read so far.
        if (!row(words)) {
            Warn(std::string("Unrecognized Data in ") + name + " Data File Segment: " + words.Line());
            return;
        }
        // Each line here is handled on its own, so the current line number still belongs to it.
        WarnOfValues(words, m_lineNumber);
    }
}

template <class Block, std::size_t N>
void GroundFileReader::ReadProbeBlock(const char* name, const std::string& method,
                                      const std::string& probeKeys, Block& block,
                                      const std::array<std::vector<double> Block::*, N>& columns) {
    // The section's rows replace those copied from the model, while a probe or meter setting
    // absent from the section keeps the model's value.
    ClearRows(block, columns);
    ReadMeasurementSection(name, [&](const Words& w) {
        const std::string& key = w.Key();
        if (ReadMeterSetting(w, method, block))
            return true;
        // The prefix is empty for Wenner, giving "PROBE_LENGTH", and "SCHLUMBERGER_" for the other
        // block.
        if (key == probeKeys + "PROBE_LENGTH")
            w.Read(1, block.dProbeLength);
        else if (key == probeKeys + "PROBE_DIAMETER")
            w.Read(1, block.dProbeDiameter);
        else if (key == "S-R")
            ReadRow(w, block, columns, block.dProbeLength);
        else
            return false;
        return true;
    });
}

void GroundFileReader::ReadWennerSoilData() {
    ReadProbeBlock("Wenner", "WENNER", "", m_data.wenner, kWennerRowColumns);
}

void GroundFileReader::ReadSchlumbergerSoilData() {
    ReadProbeBlock("Schlumberger", "SCHLUMBERGER", "SCHLUMBERGER_", m_data.schlumberger,
                   kSchlumbergerRowColumns);
}

void GroundFileReader::ReadDrivenRodSoilData() {
    DrivenRodSoilData& s = m_data.drivenRod;
    ClearRows(s, kDrivenRodRowColumns);
    auto three = [](const Words& w, std::array<double, 3>& values) {
        // Three numbers, one per array position; a shorter line leaves the remaining ones as they
        // were.
        for (int i = 0; i < 3; ++i)
            w.Read(i + 1, values[static_cast<std::size_t>(i)]);
    };
    ReadMeasurementSection("Driven-Rod", [&](const Words& w) {
        const std::string& key = w.Key();
        if (ReadMeterSetting(w, "DRIVEN", s))
            return true;
        if (key == "X_COORDINATES")
            three(w, s.dX);
        else if (key == "Y_COORDINATES")
            three(w, s.dY);
        else if (key == "ROD_LENGTHS")
            three(w, s.dRodLength);
        else if (key == "DIAMETERS")
            three(w, s.dDiameter);
        else if (key == "L-R")
            ReadRow(w, s, kDrivenRodRowColumns, 0.0);
        else
            return false;
        return true;
    });
}

// Checks in turn that the version matches, that a solver exists and that segmentation has been
// read before a solution. The first two end the reading but keep what was read, while a section
// that is out of order or unreadable fails the whole file.
GroundFileReader::Outcome GroundFileReader::ReadSolverSection(const Words& w) {
    const std::string& key = w.Key();
    if (!m_versionMatch) {
        Warn("the solver's sections were written by another program version (" + m_data.sFileProgramVersion +
             ") and are not read; the reading ends there");
        return Outcome::Stop;
    }
    M139Slvr* solver = m_model.pM139Slvr;
    if (solver == nullptr) {
        Warn("the solver's sections are not read: the ground model has no solver; the reading ends there");
        return Outcome::Stop;
    }
    m_solverTouched = true;
    // The frequency's unit ("Hz") follows it.
    w.Take(2);
    // Stays empty when the line has no value, so the solver can tell a missing frequency from a
    // frequency of 0.
    std::optional<double> stamp;
    if (w.Has(1))
        stamp = w.Real(1);
    if (key == "GROUND_SEGMENTATION_OBJECTS") {
        // The solver reads on from the same file position and stores the result in itself, not in
        // m_data. A failure can therefore leave it partly filled, which is why the caller resets
        // it.
        if (!solver->ReadSegmentationSection(m_file, &m_model, stamp, Electrode::kCoordinateLimit)) {
            return Outcome::Fail;
        }
        m_segmentationRead = true;
        return Outcome::Continue;
    }
    if (!m_segmentationRead) {
        KyrMessageBox("Invalid ground solution data in file " + m_file.GetFileName() +
                      "\r\nLast Line Read: " + w.Line());
        return Outcome::Fail;
    }
    // The last letter of the keyword, A, B or D, chooses the kind of solution; the frequency is
    // passed on for D alone.
    const char section = key.back();
    if (!solver->ReadSolutionSection(m_file, section, section == 'D' ? stamp : std::nullopt)) {
        return Outcome::Fail;
    }
    return Outcome::Continue;
}

void GroundFileReader::ResetSolver() {
    M139Slvr* solver = m_model.pM139Slvr;
    if (solver == nullptr)
        return;
    // Serves both ends of a reading: Commit calls it when the file had no segmentation, and
    // ReadNewGroundSystemData after a failure.
    solver->DropFileSections();
}

void GroundFileReader::Commit() {
    M139Data& model = m_model;
    // Without a segmentation section in the file, what the solver still holds from an earlier one
    // would not belong to the elements about to be taken over.
    if (!m_segmentationRead)
        ResetSolver();
    if (M139Slvr* solver = model.pM139Slvr) {
        // Set just when the file gave the value; otherwise the solver keeps its own limit.
        if (m_maxSegLength)
            solver->SetMaxSegmentLength(*m_maxSegLength);
        if (m_maxGroundLength)
            solver->SetMaxGroundLength(*m_maxGroundLength);
    }
    std::vector<std::unique_ptr<Electrode>> elements = std::move(m_elements);
    // Moves the values, elements and kept records out of the reader, so Commit can be called once
    // per reading. The warnings are not moved and remain available to the caller.
    model.TakeOverFile(m_data, elements, m_kept);
    // Follows the takeover, so that nothing done while replacing the elements leaves a freshly
    // read model marked as modified.
    model.bModified = 0;
    model.bElementsRead = m_elementsRead ? 1 : 0;
    model.bSoilRead = m_soilRead ? 1 : 0;
}

// Returns 1 for a file read, 0 for one that could not be opened or lacks the identifier line, and
// -1 for a failure in a file of this layout. ReadGroundSystemFile tries the older layout just on
// 0, so the two failures must stay distinct.
int M139Data::ReadNewGroundSystemData(const std::string& path) {
    common::TextFile file;
    if (!file.OpenForReading(path))
        return 0;
    std::string first;
    // The whole line must equal the identifier, with no trimming or change of case.
    if (!file.ReadLine(first) || first != g_QexDataFileId)
        return 0;
    if (pM139Slvr == nullptr) {
        KyrMessageBox("Null pointer pM139Slvr in M139Data::ReadNewGroundSystemData()");
        return -1;
    }
    // Built after the identifier line has been taken, so the reader starts at the first keyword
    // line.
    GroundFileReader reader(*this, file);
    if (!reader.Read()) {
        // The model stays as it was; the solver's sections of it, read in part, are dropped.
        reader.ResetSolver();
        return -1;
    }
    reader.Commit();
    vReadWarnings = reader.Warnings();
    return 1;
}

void M139Data::TakeOverFile(GroundModelData& data, std::vector<std::unique_ptr<Electrode>>& elements,
                            std::vector<KeptElementRecord>& kept) {
    // Deselecting comes before deleting, so that no selection is left pointing at elements that no
    // longer exist.
    DeselectAll();
    DeleteAllElements();
    {
        // The lock covers just the replacement of the values and is released by the inner scope
        // before the elements are appended.
        auto lock = LockSoilData();
        // The cast limits the assignment to the base part, the values a file carries; the model's
        // elements and solver pointer are not touched by it.
        static_cast<GroundModelData&>(*this) = std::move(data);
    }
    // Appended in reading order, which the readers used when they set iListIndex.
    for (auto& element : elements)
        AppendElement(std::move(element));
    vKeptRecords = std::move(kept);
    // Called last, when values, elements and kept records all belong to the new file.
    ElementsReplaced();
}
