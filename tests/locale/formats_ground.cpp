// File formats of the ground model: element records, solver segments and nodes, the ground-system
// file in both layouts, the case ground file, the drawing export, the geometry import and the
// composite element library.
#include <charconv>
#include <memory>
#include <vector>

#include "common/textfile.h"
#include "elements/dxf/dxfsettings.h"
#include "ground/bravkimport.h"
#include "ground/casegroundfile.h"
#include "ground/ccmplibrary.h"
#include "ground/m139data.h"
#include "solver/gndsegnode.h"
#include "solver/gndsegnoderecord.h"
#include "solver/m139slvr.h"
#include "tests/common/testsupport.h"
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
    // The reader repeats these numbers as literals, so a value changed here must be changed there
    // too. Only the two factors and one coordinate from each end are compared afterwards.
    element->dGroundLevel = -2.125;
    element->dStrikingFactor = 1.23456;
    element->first = {1.2192, -3.048, -0.6096};
    element->second = {30.48, 15.24, -0.6096};
    WriteStream out(path);
    // The name given here is not where the data goes: WriteStream has opened the path. The stream
    // holder is declared first and so outlives the text file that writes through it.
    common::TextFile file(out.stream, "record.txt");
    // The stream is tested before WriteData is called, so a path that cannot be opened gives false
    // without a write.
    return out.stream != nullptr && element->WriteData(file) == 1;
}

std::string ReadElementRecord(const std::string& path) {
    TestHost host;
    auto element = MakeTestConductor(&host);
    common::TextFile file;
    std::string head;
    // One line is taken off the file before ReadData, which starts on the line after it. The
    // conditions run left to right, so nothing is read from a file that did not open.
    if (!file.OpenForReading(path) || !file.ReadLine(head) || element->ReadData(file) != 1)
        return "the element record was not read";
    Differences d;
    d.Number("ground level", element->dGroundLevel, -2.125);
    d.Number("striking factor", element->dStrikingFactor, 1.23456, 1e-12);
    // The coordinates are allowed a wider difference, 1e-5, than the striking factor with 1e-12.
    // One coordinate of each end is checked, so swapped ends would show: x would be 1.2192 instead
    // of 30.48.
    d.Number("second end x", element->second.x, 30.48, 1e-5);
    d.Number("first end z", element->first.z, -0.6096, 1e-5);
    return d.Str();
}

bool WriteSegmentRecord(const std::string& path) {
    solvertest::SoilFixture soil{{{0.0, 100.0, 10.0}}};
    // The last argument is the radius: the reader expects a diameter of 0.011, which is 2 *
    // 0.0055.
    auto segment = soil.Segment({1.5, -2.25, -0.5}, {4.0, 0.75, -0.5}, 0.0055);
    segment->dResistancePerLength = 0.25;
    WriteStream out(path);
    common::TextFile file(out.stream, "ground.gsd");
    return out.stream != nullptr && segment->WriteData(file) == 1;
}

std::string ReadSegmentRecord(const std::string& path) {
    solvertest::SoilFixture soil{{{0.0, 100.0, 10.0}}};
    // The segment is built on the soil's model and solver, so the fixture is declared first and is
    // destroyed after it. The segment starts without the writer's geometry, which has to come from
    // the file.
    CCondSeg segment(&soil.model, &soil.solver);
    common::TextFile file;
    std::string head;
    // As with the element record, the first line is consumed here and ReadData gets the rest.
    if (!file.OpenForReading(path) || !file.ReadLine(head) || segment.ReadData(file) != 1)
        return "the segment record was not read";
    Differences d;
    d.Number("diameter", segment.dDiameter, 0.011, 1e-12);
    d.Number("resistance per length", segment.dResistancePerLength, 0.25);
    d.Number("first end y", segment.ptEnd1.y, -2.25);
    d.Number("second end x", segment.ptEnd2.x, 4.0);
    return d.Str();
}

bool WriteNodeRecord(const std::string& path) {
    GndSegNode node;
    node.ptPosition.Set(12.5, -0.375, -0.6096);
    // The reader checks that two segments come back, not which ones.
    node.vSegments = {3, 4};
    node.iKind = GndSegNode::kBuriedNetwork;
    WriteStream out(path);
    common::TextFile file(out.stream, "ground.dat");
    file.WriteString(FormatGndSegNode(node));
    return out.stream != nullptr;
}

std::string ReadNodeRecord(const std::string& path) {
    common::TextFile file;
    std::string head;
    std::vector<GndSegNode> nodes;
    // The order of the tests matters: nodes[0] is touched only after the vector is known to hold
    // exactly one node.
    if (!file.OpenForReading(path) || !file.ReadLine(head) || ReadGndSegNode(file, nodes) != 1 ||
        nodes.size() != 1 || nodes[0].vSegments.size() != 2)
        return "the node record was not read";
    Differences d;
    // Seven significant digits.
    d.Number("x", nodes[0].ptPosition.x, 12.5);
    // The fixture stays within that precision, so rounding in the text loses nothing: -0.375 needs
    // three significant digits and -0.6096 four. A value with more than seven would need a wider
    // tolerance.
    d.Number("y", nodes[0].ptPosition.y, -0.375);
    d.Number("z", nodes[0].ptPosition.z, -0.6096, 1e-9);
    return d.Str();
}

// ---------------------------------------------------------------- ground model

/// A ground model with its solver, soil and options (no elements: the element records have their
/// own row).
struct GroundCase {
    // Declared before the model so that it is constructed first and destroyed last, while the
    // model is attached to it.
    M139Slvr solver;
    M139Data model;
    // The model gets the address of this object's own solver. A copy would not run this
    // constructor and so would not be attached to its own solver; use the struct as a local in
    // place.
    GroundCase() { model.AttachSolver(&solver); }
};

// Both ground writers use this set-up, so one set of expected values serves both files. The soil
// values are repeated in CompareSoil and the others in ReadGroundSystem; change them together.
void FillGround(M139Data& m) {
    m.options.dFarFieldDistance = 25.5;
    m.dRhoCover = 3000.25;
    m.dUserXrRatio = 12.5;
    m.iSoilModelType = 2;
    m.vSoilLayers = {{3.5, 120.25, 12.0}, {0.0, 300.5, 10.0}};
}

// The soil is in both files; the options only in the ground-system file.
std::string CompareSoil(const M139Data& m) {
    // The count is checked first because both layers are indexed below. One field is then taken
    // from each layer, so a lost or swapped layer shows up: layer 0 must have thickness 3.5 and
    // layer 1 resistivity 300.5.
    if (m.vSoilLayers.size() != 2)
        return "the soil layers were not read";
    Differences d;
    d.Number("layer thickness", m.vSoilLayers[0].dThickness, 3.5);
    d.Number("layer resistivity", m.vSoilLayers[1].dResistivity, 300.5);
    return d.Str();
}

// Passed to both writers, and to the case ground reader as well, so that file is read with the
// same date it was written with. The ground-system reader takes no date.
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
    // This reader opens the path itself, so no text file is set up and no leading line is skipped
    // here, unlike in the record rows.
    if (ground.model.ReadGroundSystemFile(path) != 1)
        return "the ground-system file was not read";
    Differences d;
    d.Number("cover resistivity", ground.model.dRhoCover, 3000.25);
    d.Number("X/R ratio", ground.model.dUserXrRatio, 12.5);
    d.Number("far field distance", ground.model.options.dFarFieldDistance, 25.5);
    // The two texts are joined, so a difference in the options does not hide one in the soil.
    return d.Str() + CompareSoil(ground.model);
}

bool WriteCaseGround(const std::string& path) {
    GroundCase ground;
    FillGround(ground.model);
    return WriteCaseGroundFile(ground.model, path, kCaseDate) == 1;
}

std::string ReadCaseGround(const std::string& path) {
    GroundCase ground;
    // The date must be the one the writer passed, hence the shared constant.
    if (ReadCaseGroundFile(ground.model, path, 1, kCaseDate) != 1)
        return "the case ground file was not read";
    return CompareSoil(ground.model);
}

// The program only reads the older layout; the text is the fixture. Its soil model takes whole
// numbers, its measurement rows and probe decimals.
bool WriteOldGroundSystem(const std::string& path) {
    // The adjacent literals form one text. Each measurement row holds its number, the spacing and
    // the resistance, and the last line holds the probe length and diameter. The reader's expected
    // values are picked from these lines.
    commontest::WriteBytes(
        path,
        "Old header 1\nOld header 2\nOld header 3\n\n\nNo elements\nSOIL 2\nRHO 120 RHO2 40 H 6\n"
        "WENNER 2\n1 10.5 2.5\n2 20.25 1.25\n1.5 0.75\n");
    return true;
}

std::string ReadOldGroundSystem(const std::string& path) {
    GroundCase ground;
    // The row count comes from the two lines after WENNER and is checked before the vectors are
    // indexed.
    if (ground.model.ReadOldGroundSystemData(path) != 1 || ground.model.wenner.nRows != 2)
        return "the older ground-system file was not read";
    Differences d;
    // The spacing is taken from the second row, "2 20.25 1.25", and the resistance from the first,
    // "1 10.5 2.5". A column shifted by one would give 1.25 or 10.5 instead.
    d.Number("spacing", ground.model.wenner.vSpacing[1], 20.25);
    d.Number("resistance", ground.model.wenner.vResistance[0], 2.5);
    d.Number("probe length", ground.model.wenner.dProbeLength, 1.5);
    d.Number("probe diameter", ground.model.wenner.dProbeDiameter, 0.75);
    return d.Str();
}

// The program only imports these geometry files; the text is the fixture. Its soil line gives
// the resistivities and the top layer's thickness in feet.
bool WriteBravkGeometry(const std::string& path) {
    // Only the last line carries the numbers that are compared: top resistivity 100.5, bottom
    // resistivity 300.25 and thickness 10.5. The lines end in CR LF, unlike those of the older
    // ground-system text.
    commontest::WriteBytes(path, "-----\r\n*** Yard ***\r\nNote\r\nunused\r\n100.5 300.25 10.5\r\n");
    return true;
}

std::string ReadBravkGeometry(const std::string& path) {
    GroundCase ground;
    // The importer is a temporary that works on the model it is given, so the result is looked up
    // in the model. Two layers must exist before they are indexed.
    if (BravkImport(ground.model).ImportFile(path) != 1 || ground.model.vSoilLayers.size() != 2)
        return "the geometry file was not imported";
    Differences d;
    d.Number("top resistivity", ground.model.vSoilLayers[0].dResistivity, 100.5);
    d.Number("bottom resistivity", ground.model.vSoilLayers[1].dResistivity, 300.25);
    // The model keeps metres: 10.5 ft * 0.3048 = 3.2004.
    d.Number("thickness", ground.model.vSoilLayers[0].dThickness, 10.5 * 0.3048, 1e-12);
    return d.Str();
}

// One entry of a conductor from (1.5, 0.25, -0.5) to (4.25, 1.75, -0.5): its extent comes back
// from the element record.
bool WriteCompositeLibrary(const std::string& path) {
    GroundCase ground;
    CCmpLibrary library;
    // SaveLibrary takes no arguments, so the model and the file name have to be set on the library
    // before it is called.
    library.pM139Data = &ground.model;
    library.sLibraryFile = path;
    auto entry = std::make_unique<CCmpElement>();
    entry->sName = "Base";
    auto conductor = MakeTestConductor(&ground.model);
    conductor->first = {1.5, 0.25, -0.5};
    conductor->second = {4.25, 1.75, -0.5};
    // Ownership passes to the entry and the local pointer is null afterwards, which is why both
    // ends are set first.
    entry->vElectrodes.push_back(std::move(conductor));
    // Called when the conductor is already in the entry and before the entry itself is moved into
    // the library, after which this pointer is null too.
    entry->Normalize();
    library.vElements.push_back(std::move(entry));
    return library.SaveLibrary() == 1;
}

std::string ReadCompositeLibrary(const std::string& path) {
    GroundCase ground;
    CCmpLibrary library;
    library.pM139Data = &ground.model;
    std::vector<std::unique_ptr<CCmpElement>> entries;
    // The entries are delivered in the caller's vector, not looked up in the library object.
    // Exactly one is expected, and the count guards the index below.
    if (library.ReadLibraryFile(path, entries) != 1 || entries.size() != 1)
        return "the library entry was not read";
    Differences d;
    // The extents are the differences between the conductor's ends: 4.25 - 1.5 = 2.75 in x and
    // 1.75 - 0.25 = 1.5 in y.
    d.Number("extent x", entries[0]->dDimX, 2.75, 1e-5);
    d.Number("extent y", entries[0]->dDimY, 1.5, 1e-5);
    return d.Str();
}

// The program only writes drawings: the coordinates are read back with std::from_chars, which
// knows no locale.
bool WriteDxfDrawing(const std::string& path) {
    // These are global settings that DxfPolyline works with, so they must be set before the call.
    // They are reset as soon as the text is built, so that later drawings do not inherit the
    // offset.
    iDxfDimensions = 1;
    dDxfOffsets[0] = 1000.5;
    const std::string text = DxfPolyline("8\nGRID\n", {{1.25, -2.5, -0.5}}, 2.0);
    ResetDxfSettings();
    commontest::WriteBytes(path, text);
    return true;
}

std::string ReadDxfDrawing(const std::string& path) {
    std::istringstream in(commontest::ReadBytes(path));
    std::string code;
    std::string value;
    std::vector<double> vertex;
    bool inVertex = false;
    // A drawing is a sequence of line pairs, a group code and then its value, so two lines are
    // consumed per turn. An unpaired last line ends the loop.
    while (std::getline(in, code) && std::getline(in, value)) {
        // Code 0 starts a new entity, and the flag then holds until the next code 0. Coordinates
        // that belong to another entity, such as the polyline's own header, are therefore not
        // collected.
        inVertex = (code == "0") ? value == "VERTEX" : inVertex;
        double v = 0;
        // The number must use up the whole value. With a decimal comma, "-5,0" would stop after
        // "-5" and be dropped, so the vertex would end up with fewer than three coordinates.
        if (inVertex && (code == "10" || code == "20" || code == "30") &&
            std::from_chars(value.data(), value.data() + value.size(), v).ptr == value.data() + value.size())
            vertex.push_back(v);
    }
    // The count is reported because it shows how many numbers were malformed or absent; it also
    // guards the three indexes below.
    if (vertex.size() != 3)
        return "the vertex has " + std::to_string(vertex.size()) + " coordinates that read whole";
    Differences d;
    // The scale is applied before the offset: 1.25 * 2 + 1000.5 = 1003. The other order would give
    // 2003.5. The remaining axes are only scaled, -2.5 * 2 = -5 and -0.5 * 2 = -1.
    d.Number("x", vertex[0], 1003.0);
    d.Number("y", vertex[1], -5.0);
    d.Number("z", vertex[2], -1.0);
    return d.Str();
}

}  // namespace

// Each row pairs a writer with the reader that knows its fixture values, so the two must be kept
// in step.
std::vector<FileFormat> ElementAndGroundFormats() {
    return {
        {"ElementRecord", WriteElementRecord, ReadElementRecord},
        {"SolverSegmentRecord", WriteSegmentRecord, ReadSegmentRecord},
        {"SolverNodeRecord", WriteNodeRecord, ReadNodeRecord},
        {"GroundSystemFile", WriteGroundSystem, ReadGroundSystem},
        {"OlderGroundSystemFile", WriteOldGroundSystem, ReadOldGroundSystem},
        {"CaseGroundFile", WriteCaseGround, ReadCaseGround},
        {"DxfDrawing", WriteDxfDrawing, ReadDxfDrawing},
        {"BravkGeometry", WriteBravkGeometry, ReadBravkGeometry},
        {"CompositeLibrary", WriteCompositeLibrary, ReadCompositeLibrary},
    };
}

}  // namespace localetest
