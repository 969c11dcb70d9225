#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ground/groundmodeldata.h"
#include "ground/m139data.h"

class Electrode;
struct ViewTransform;

namespace common {
class TextFile;
}

/// One reading of a ground-system file headed by the identifier line (positioned after that line):
/// the file is read into a copy of the model's values, new elements and a copy of the lightning
/// parameters, which Commit makes the model's only once the whole file was read. The solver's
/// sections go straight into the solver; ResetSolver drops them after a failure.
class GroundFileReader {
public:
    GroundFileReader(M139Data& model, common::TextFile& file);
    /// A reading of a case ground file (".001"): only its keywords are taken, others are skipped,
    /// and a DRAWING_DATE line without a date takes the case's date (seconds since 1970).
    GroundFileReader(M139Data& model, common::TextFile& file, std::int64_t caseDate);
    ~GroundFileReader();
    GroundFileReader(const GroundFileReader&) = delete;
    GroundFileReader& operator=(const GroundFileReader&) = delete;

    /// Reads to END or the end of the file; 0 when a section failed (after its message).
    int Read();
    /// Replaces the model's elements, values and flags, and the lightning parameters.
    void Commit();
    /// Clears the solver's segmentation and solution.
    void ResetSolver();
    /// The records kept or mended, one text each with its line number.
    const std::vector<std::string>& Warnings() const { return m_warnings; }

    /// The words of one line as the reader sees them.
    class Words;

private:
    enum class Outcome { Continue, Stop, Fail };

    bool ReadLine(std::string& line);
    void Warn(const std::string& text);
    /// Warns of the line's values that were not taken as written, or not taken.
    void WarnOfValues(const Words& words, int lineNumber);
    Outcome Dispatch(const Words& words);
    /// The line's whole value given to `take` for the field when it lies within [lowest, highest];
    /// otherwise the field keeps its value, with a warning.
    template <class Take>
    void ReadChoice(const Words& words, int& field, int lowest, int highest, Take take);
    /// The line's value (an int or a double) held to [lowest, highest], with a warning when it was
    /// not within them.
    template <class T>
    void ReadHeld(const Words& words, T& field, T lowest, T highest);
    void ReadLayerParameters(const Words& words);
    void ReadViewProjection(ViewTransform& view, const Words& words);
    void ReadElementRecord(const Words& words);
    void SkipSectionData();
    template <typename Row>
    void ReadMeasurementSection(const char* name, Row&& row);
    /// A block of measurements with one probe (Wenner, Schlumberger): meter settings, the probe's
    /// length and diameter (keys beginning with `probeKeys`) and its "S-R" rows.
    template <class Block, std::size_t N>
    void ReadProbeBlock(const char* name, const std::string& method, const std::string& probeKeys,
                        Block& block, const std::array<std::vector<double> Block::*, N>& columns);
    void ReadWennerSoilData();
    void ReadSchlumbergerSoilData();
    void ReadDrivenRodSoilData();
    Outcome ReadSolverSection(const Words& words);

    M139Data& m_model;
    common::TextFile& m_file;
    GroundModelData m_data;
    std::vector<std::unique_ptr<Electrode>> m_elements;
    std::vector<KeptElementRecord> m_kept;
    std::vector<std::string> m_warnings;
    std::string m_versionWord;
    std::optional<double> m_maxSegLength;
    std::optional<double> m_maxGroundLength;
    int m_lineNumber = 1;
    int m_lastLayer = -1;
    bool m_versionMatch = false;
    bool m_elementsRead = false;
    bool m_soilRead = false;
    bool m_multilayerRead = false;
    bool m_segmentationRead = false;
    bool m_solverTouched = false;
    bool m_caseFile = false;
    std::int64_t m_caseDate = 0;
};
