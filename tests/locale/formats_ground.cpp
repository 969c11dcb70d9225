// File formats of the ground model: element records, solver segments, the ground-system file and
// the case ground file.
#include <memory>

#include "common/textfile.h"
#include "ground/casegroundfile.h"
#include "ground/m139data.h"
#include "solver/m139slvr.h"
#include "tests/elements/testelement.h"
#include "tests/elements/testhost.h"
#include "tests/locale/fileformat.h"
#include "tests/solver/solvertestsupport.h"

namespace localetest {
namespace {

using elementtest::MakeTestConductor;
using elementtest::TestHost;

// ---------------------------------------------------------------- elements and solver

bool WriteElementRecord(const std::string& path) {
    TestHost host;
    auto element = MakeTestConductor(&host);
    element->dGroundLevel = -2.125;
    element->dStrikingFactor = 1.23456;
    element->first = {1.2192, -3.048, -0.6096};
    element->second = {30.48, 15.24, -0.6096};
    WriteStream out(path);
    common::TextFile file(out.stream, "record.txt");
    return out.stream != nullptr && element->WriteData(file) == 1;
}

std::string ReadElementRecord(const std::string& path) {
    TestHost host;
    auto element = MakeTestConductor(&host);
    common::TextFile file;
    std::string head;
    if (!file.OpenForReading(path) || !file.ReadLine(head) || element->ReadData(file) != 1)
        return "the element record was not read";
    Differences d;
    d.Number("ground level", element->dGroundLevel, -2.125);
    d.Number("striking factor", element->dStrikingFactor, 1.23456, 1e-12);
    d.Number("second end x", element->second.x, 30.48, 1e-5);
    d.Number("first end z", element->first.z, -0.6096, 1e-5);
    return d.Str();
}

bool WriteSegmentRecord(const std::string& path) {
    solvertest::SoilFixture soil{{{0.0, 100.0, 10.0}}};
    auto segment = soil.Segment({1.5, -2.25, -0.5}, {4.0, 0.75, -0.5}, 0.0055);
    segment->dResistancePerLength = 0.25;
    WriteStream out(path);
    common::TextFile file(out.stream, "ground.gsd");
    return out.stream != nullptr && segment->WriteData(file) == 1;
}

std::string ReadSegmentRecord(const std::string& path) {
    solvertest::SoilFixture soil{{{0.0, 100.0, 10.0}}};
    CCondSeg segment(&soil.model, &soil.solver);
    common::TextFile file;
    std::string head;
    if (!file.OpenForReading(path) || !file.ReadLine(head) || segment.ReadData(file) != 1)
        return "the segment record was not read";
    Differences d;
    d.Number("diameter", segment.dDiameter, 0.011, 1e-12);
    d.Number("resistance per length", segment.dResistancePerLength, 0.25);
    d.Number("first end y", segment.ptEnd1.y, -2.25);
    d.Number("second end x", segment.ptEnd2.x, 4.0);
    return d.Str();
}

// ---------------------------------------------------------------- ground model

/// A ground model with its solver, soil and options (no elements: the element records have their
/// own row).
struct GroundCase {
    M139Slvr solver;
    M139Data model;
    GroundCase() { model.AttachSolver(&solver); }
};

void FillGround(M139Data& m) {
    m.options.dFarFieldDistance = 25.5;
    m.dRhoCover = 3000.25;
    m.dUserXrRatio = 12.5;
    m.iSoilModelType = 2;
    m.vSoilLayers = {{3.5, 120.25, 12.0}, {0.0, 300.5, 10.0}};
}

// The soil is in both files; the options only in the ground-system file.
std::string CompareSoil(const M139Data& m) {
    if (m.vSoilLayers.size() != 2)
        return "the soil layers were not read";
    Differences d;
    d.Number("layer thickness", m.vSoilLayers[0].dThickness, 3.5);
    d.Number("layer resistivity", m.vSoilLayers[1].dResistivity, 300.5);
    return d.Str();
}

constexpr std::int64_t kCaseDate = 1557059415;

bool WriteGroundSystem(const std::string& path) {
    GroundCase ground;
    FillGround(ground.model);
    WriteStream out(path);
    common::TextFile file(out.stream, "ground.dat");
    return out.stream != nullptr && ground.model.WriteGroundSystemFile(file, kCaseDate) == 1;
}

std::string ReadGroundSystem(const std::string& path) {
    GroundCase ground;
    if (ground.model.ReadGroundSystemFile(path) != 1)
        return "the ground-system file was not read";
    Differences d;
    d.Number("cover resistivity", ground.model.dRhoCover, 3000.25);
    d.Number("X/R ratio", ground.model.dUserXrRatio, 12.5);
    d.Number("far field distance", ground.model.options.dFarFieldDistance, 25.5);
    return d.Str() + CompareSoil(ground.model);
}

bool WriteCaseGround(const std::string& path) {
    GroundCase ground;
    FillGround(ground.model);
    return WriteCaseGroundFile(ground.model, path, kCaseDate) == 1;
}

std::string ReadCaseGround(const std::string& path) {
    GroundCase ground;
    if (ReadCaseGroundFile(ground.model, path, 1, kCaseDate) != 1)
        return "the case ground file was not read";
    return CompareSoil(ground.model);
}

}  // namespace

std::vector<FileFormat> ElementAndGroundFormats() {
    return {
        {"ElementRecord", WriteElementRecord, ReadElementRecord},
        {"SolverSegmentRecord", WriteSegmentRecord, ReadSegmentRecord},
        {"GroundSystemFile", WriteGroundSystem, ReadGroundSystem},
        {"CaseGroundFile", WriteCaseGround, ReadCaseGround},
    };
}

}  // namespace localetest
