#pragma once

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "solver/soillayer.h"

class Electrode;
class M139Data;

namespace common {
class TextFile;
}

/// Most numbers taken from one line of a BRAVK geometry file.
inline constexpr int kBravkNumbersPerLine = 32;

/// Reads lines of `file` into `values` until it holds at least `wanted` numbers (every number of
/// each line read is kept), or, for `wanted` <= 0, exactly -`wanted` lines. `line` grows by one
/// before each read. A line without numbers, one too long, or the end of the file is a failure:
/// "Insufficient number of <word> parameters at line <n>." and "File reading terminated.", result 0.
int BravkReadParameters(common::TextFile& file, int wanted, int& line, std::vector<double>& values,
                        const char* word);

/// Imports the ground elements, the drawing titles and the two-layer soil of a BRAVK geometry file
/// (.DT1; lengths in feet, diameters in inches, z upwards). The file is untrusted. The model's frame
/// title texts take the file's once its three title lines are read, its soil once the soil line is
/// accepted, and its element list receives every element completed, selected, as one undo step
/// (none when nothing was imported). A damaged file, or a No to one of the import's questions,
/// stops the import there and keeps what came before.
class BravkImport {
public:
    explicit BravkImport(M139Data& model);
    ~BravkImport();
    BravkImport(const BravkImport&) = delete;
    BravkImport& operator=(const BravkImport&) = delete;

    /// Opens and imports the file. 1 when it was read to its end; 0 after "Could not open BRAVK
    /// data file: " (the model unchanged) or after the message or question that stopped it.
    int ImportFile(const std::string& path);
    /// Imports from an open file (see ImportFile).
    int ImportBravkFile(common::TextFile& file);

    // One builder per element code: reads the code's numbers and fills the element's parameters
    // (feet) and conductor; 0 stops the import.
    int BravkUniformGroundMat(Electrode& element);
    int BravkHorizontalConductor(Electrode& element);
    int BravkGroundRod(Electrode& element);
    int BravkFence(Electrode& element);
    int BravkGroundRodArray(Electrode& element);
    int BravkNonUniformGroundMat(Electrode& element);
    int BravkPlanarElectrode(Electrode& element);
    int BravkBareFootModel(Electrode& element);
    int BravkSlantConductor(Electrode& element);

private:
    /// What the file gives the model, taken over when the reading ends or stops.
    struct Result {
        std::optional<std::array<std::string, 3>> titles;
        std::optional<std::vector<SoilLayer>> soil;
        std::vector<std::unique_ptr<Electrode>> elements;
    };

    /// 1 when the file was read to its end; 0 when it was stopped.
    int ReadFile(Result& result);
    /// Line `number` of the file; 1 read, 0 end of the file, -1 too long (after its message).
    int ReadLine(std::string& line, int number);
    int Read(int wanted, const char* word);
    void SetConductor(Electrode& element, const char* type, double diameter) const;
    void Apply(Result& result);

    M139Data& m_model;
    common::TextFile* m_file = nullptr;
    int m_line = 0;  ///< number of the last line read
    std::vector<double> m_values;
};
