// File formats of the kernels, the form engine, the data library and the calibration tools.
#include <filesystem>
#include <memory>

#include "common/keywordrecords.h"
#include "common/textfile.h"
#include "forms/cxdialog.h"
#include "forms/cxplot.h"
#include "forms/dfetext.h"
#include "instrument/calibration/comtrade.h"
#include "instrument/calibration/dautransferfunction.h"
#include "library/ccondmechparest.h"
#include "library/clbe.h"
#include "tests/common/testsupport.h"
#include "tests/locale/fileformat.h"

namespace localetest {
namespace {

// ---------------------------------------------------------------- common

const std::vector<KeywordPoint> kPoints = {{1.5, -2.25, 1e-3}, {1234.5678, 0.125, -7.75}};

bool WriteKeywordRecords(const std::string& path) {
    WriteStream out(path);
    common::TextFile file(out.stream, "points.txt");
    // The reader asks for the list by this same keyword, so the two strings must be changed
    // together.
    WriteKeywordPointList(file, "vPoints", kPoints);
    return out.stream != nullptr;
}

std::string ReadKeywordRecords(const std::string& path) {
    common::TextFile file;
    std::vector<KeywordPoint> points;
    Differences d;
    // The count is checked before the loop because it also indexes kPoints, which has two entries.
    if (!file.OpenForReading(path) || !ReadKeywordPointList(file, "vPoints", points) || points.size() != 2)
        return "the point list was not read";
    // The tolerance grows with the value because the text keeps digits, not decimals: 1234.5678
    // may come back as 1234.568, off by 0.0002, which is within 1e-6 * 1234.5678, about 0.0012. A
    // fixed 1e-6 would reject it.
    for (std::size_t i = 0; i < points.size(); ++i) {
        // Seven significant digits.
        d.Number("x", points[i].x, kPoints[i].x, 1e-6 * std::abs(kPoints[i].x));
        d.Number("y", points[i].y, kPoints[i].y, 1e-6 * std::abs(kPoints[i].y));
        d.Number("z", points[i].z, kPoints[i].z, 1e-6 * std::abs(kPoints[i].z));
    }
    return d.Str();
}

// ---------------------------------------------------------------- forms

// A form source with the one kind whose record holds floats: the plot's smallest spans.
const char* const kPlotFormSource =
    "DFE form\nfirst_record 10\nform_colour #C0C0C0\nscaling_mode 0\nfooter_mode 1\nsize_fraction 600\n"
    "reserved 0 0 0\nmax_width 800\n\nplot\ngroup 0\nid 0\nversion 2\nrect 20 20 500 300\n"
    "text_colour #000000\narea_colour #FFFFFF\ntick_colour #000000\ngrid_colour #C0C0C0\nframe 3\n"
    "face 0\nweight 0\ntext_size 1\nitalic 0\ngrid 1\nreserved 0\nx_scale 1\ny1_scale 1\ny2_scale 0\n"
    "x_reading 0\ncurve_readings -1 -1 -1 -1\nx_title \"f\"\ny1_title \"Z\"\ny2_title \"\"\ntitle \"T\"\n"
    "legend 0\ncurve5_reading -1\nmin_x_span 0.125\nmin_y1_span 2.5\nmin_y2_span 1e-06\n\nend\n";

// The compiler reads the source's numbers; the dump writes them back as text.
bool WriteFormSource(const std::string& path) {
    std::vector<std::uint8_t> bytes;
    std::string error;
    // A source that does not compile fails the row here, before a file is written.
    if (!forms::CompileDfeText(kPlotFormSource, bytes, error))
        return false;
    // The file holds the dump and not the source above, so the numbers in it have been through
    // both the parser and the formatter.
    commontest::WriteBytes(path, forms::DumpDfeText(bytes));
    return true;
}

std::string ReadFormSource(const std::string& path) {
    std::vector<std::uint8_t> bytes;
    std::string error;
    // The dumped text is compiled again, which shows that the dump is itself a valid source. The
    // compiler's message is passed on when it is not.
    if (!forms::CompileDfeText(commontest::ReadBytes(path), bytes, error))
        return "the form source does not compile: " + error;
    // The form loads from a file, so the compiled bytes go beside the row's file under an added
    // extension. The string is built from the byte range and so keeps zero bytes.
    commontest::WriteBytes(path + ".DFE", std::string(bytes.begin(), bytes.end()));
    CxDialog form;
    form.m_formFilePath = path + ".DFE";
    // The plot is looked up only after the form has loaded, and must exist before its spans are
    // read.
    if (!form.LoadForm() || form.Plot(0) == nullptr)
        return "the compiled form does not load";
    Differences d;
    d.Number("min_x_span", form.Plot(0)->m_minXSpan, 0.125);
    d.Number("min_y1_span", form.Plot(0)->m_minY1Span, 2.5);
    // The tolerance has to be far below the value itself: 1e-12 is a millionth of 1e-6.
    d.Number("min_y2_span", form.Plot(0)->m_minY2Span, 1e-6, 1e-12);
    return d.Str();
}

// ---------------------------------------------------------------- library

// The conductor and cable data live in the data folder of the library, which the rows place
// beside their file.
std::string LibraryFolder(const std::string& path) {
    // The trailing slash is needed because callers append "datalib/..." directly. Creating the
    // directories is harmless when they exist, so the writer and the reader can both call this.
    const std::string folder = path + ".lbe/";
    std::filesystem::create_directories(folder + "datalib");
    return folder;
}

bool WriteTowerRecord(const std::string& path) {
    CLbe lbe;
    lbe.sTowerName = "HFRAME";
    lbe.sTowerTitle = "H frame";
    lbe.iTowerStructure = 3;
    lbe.vTowerBundles = {{1, 2, 18.5}};
    TowerConductor a;
    a.dX = -12.3456;
    a.dY = 40.5;
    // The second conductor starts as a copy of the first and then changes its kind and position;
    // whatever else the first holds is shared.
    TowerConductor g = a;
    g.iKind = 3;
    g.dX = 0.25;
    g.dY = 55.125;
    lbe.vTowerConductors = {a, g};
    lbe.vTowerOutline = {{0, 0}, {-10.5, 40.25}};
    lbe.vTowerPolylineEnds = {2, 0};
    WriteStream out(path);
    // The stream is tested first, so WriteTowerData is not handed a null pointer.
    return out.stream != nullptr && lbe.WriteTowerData(out.stream) == 1;
}

std::string ReadTowerRecord(const std::string& path) {
    std::FILE* in = std::fopen(path.c_str(), "rb");
    if (in == nullptr)
        return "no file";
    char name[256];
    CLbe lbe;
    // The first line is taken off before ReadTowerData, which starts on the line after it. Its
    // content is not compared.
    const bool read = std::fgets(name, sizeof name, in) != nullptr && lbe.ReadTowerData(in, 0) == 1;
    // Closed before the results are judged, so neither the error return nor the comparison leaves
    // the file open.
    std::fclose(in);
    if (!read || lbe.vTowerConductors.size() != 2 || lbe.vTowerBundles.empty() ||
        lbe.vTowerOutline.size() != 2)
        return "the tower record was not read";
    Differences d;
    // Positions with four decimals, the outline with two.
    d.Number("conductor x", lbe.vTowerConductors[0].dX, -12.3456, 1e-9);
    // The fixture fits these decimals, so nothing is lost to rounding: -12.3456 uses all four and
    // 40.25 both of its two. The y value comes from the second conductor, which shows that the
    // records stay apart.
    d.Number("conductor y", lbe.vTowerConductors[1].dY, 55.125, 1e-9);
    d.Number("bundle spacing", lbe.vTowerBundles[0].dSpacing, 18.5);
    d.Number("outline x", lbe.vTowerOutline[1].dX, -10.5);
    d.Number("outline y", lbe.vTowerOutline[1].dY, 40.25);
    return d.Str();
}

// A library file with no records yet. Its type is the one used in the file name and in sCondType,
// so the three must agree.
const std::string kConductorHeader =
    "Type: WIRE\r\n--------------Data Format------------------\r\n\r\nStart Data "
    "---------------------------------\r\n";

bool WriteConductorRecord(const std::string& path) {
    const std::string folder = LibraryFolder(path);
    // The library file is laid down with its header before the record is written, and
    // WriteConductorRecord then finds it through the library folder.
    commontest::WriteBytes(folder + "datalib/WIRE.con", kConductorHeader);
    CLbe lbe;
    lbe.sLibraryDir = folder;
    lbe.sCondType = "WIRE";
    lbe.sCondSize = "DRAKE";
    lbe.sCondStrands = "26/7";
    lbe.dCondDcResistance = 0.1125;
    lbe.dCondResistance = 0.1175;
    lbe.dCondInductiveReactance = 0.2796;
    lbe.dCondAmpacity = 907.5;
    lbe.dCondAreaKcm = 795.25;
    lbe.dCondDiameter = 1.108;
    const bool ok = lbe.WriteConductorRecord(1) == 1;
    // The record was written inside the library folder, so the result is copied to the path where
    // the reader expects the row's file. An existing file is replaced; a copy that fails throws
    // instead of returning false.
    std::filesystem::copy_file(folder + "datalib/WIRE.con", path,
                               std::filesystem::copy_options::overwrite_existing);
    return ok;
}

std::string ReadConductorRecord(const std::string& path) {
    const std::string folder = LibraryFolder(path);
    // The copy now goes the other way, so the lookup reads the file at the row's path and not
    // whatever the writer left in the folder.
    std::filesystem::copy_file(path, folder + "datalib/WIRE.con",
                               std::filesystem::copy_options::overwrite_existing);
    CLbe lbe;
    lbe.sLibraryDir = folder;
    double r = 0, gmr = 0, diameter = 0, ampacity = 0, mu = 0;
    // The first of two ways to the same record: this call takes type and size as arguments and
    // returns the data through references.
    if (lbe.GetConductorData(0.0, "WIRE", "DRAKE", r, gmr, diameter, ampacity, mu) != 1)
        return "the conductor was not found";
    Differences d;
    // The resistance expected here is the direct-current one, 0.1125, not the 0.1175 written as
    // dCondResistance.
    d.Number("DC resistance", r, 0.1125, 1e-12);
    d.Number("ampacity", ampacity, 907.5);
    // The second way takes its selection from the object's fields, so these must be set before
    // LoadConductorRecord. It brings back fields that the first call does not return.
    lbe.sCondType = "WIRE";
    lbe.sCondSize = "DRAKE";
    if (lbe.LoadConductorRecord() != 1)
        return "the record was not loaded";
    d.Number("area", lbe.dCondAreaKcm, 795.25, 1e-9);
    d.Number("inductive reactance", lbe.dCondInductiveReactance, 0.2796, 1e-12);
    return d.Str();
}

// The program only reads the cable configurations; the text is the fixture.
bool WriteCableConfiguration(const std::string& path) {
    // The NAME line must match the name the reader selects. The CONDUIT line starts with x and y
    // and ends with the wall, and each CABLE line gives the x and y of one cable.
    commontest::WriteBytes(path,
                           "NAME DUCT\r\nTITLE Duct\r\nCONDUIT 0.5 -3.25 2.5 0.125\r\nCABLE -0.1 -3.1\r\n"
                           "CABLE 0.1 -3.1\r\nEND\r\n");
    return true;
}

std::string ReadCableConfiguration(const std::string& path) {
    const std::string folder = LibraryFolder(path);
    // The loader gets only a folder and a configuration name, so the row's file is put in place as
    // CABLE.GEO first.
    std::filesystem::copy_file(path, folder + "datalib/CABLE.GEO",
                               std::filesystem::copy_options::overwrite_existing);
    CLbe lbe;
    lbe.sLibraryDir = folder;
    lbe.sCableConfigName = "DUCT";
    // Two CABLE lines stand before END, so exactly two cables must come back; the arrays are
    // indexed only after that.
    if (lbe.LoadCableConfiguration() != 1 || lbe.nConfigCables != 2)
        return "the configuration was not read";
    Differences d;
    // The x is checked on the first cable and the y on the second, so both lines are covered. The
    // conduit's third number, 2.5, is not compared.
    d.Number("cable x", lbe.dConfigCableX[0], -0.1);
    d.Number("cable y", lbe.dConfigCableY[1], -3.1);
    d.Number("conduit x", lbe.dConduitX, 0.5);
    d.Number("conduit y", lbe.dConduitY, -3.25);
    d.Number("conduit wall", lbe.dConduitWall, 0.125);
    return d.Str();
}

bool WriteSagTension(const std::string& path) {
    CCondMechParEst est;
    est.dSpanLength = 350.5;
    est.dCondArea = 795.25;
    est.dCondWeight = 1.0945;
    est.dCondThermExp = 1.85e-5;
    // Each row holds temperature, tension and sag, in that order.
    est.vSagTensionRows = {{15.5, 4500.25, 9.125}, {40.0, 4100.5, 10.75}};
    return est.WriteParameterFile(path) == 1;
}

std::string ReadSagTension(const std::string& path) {
    CCondMechParEst est;
    // Cleared first so that the count of two below can only come from the file, whatever rows a
    // new object starts with.
    est.vSagTensionRows.clear();
    if (!est.ReadParameterFile(path) || est.vSagTensionRows.size() != 2)
        return "the rows were not read";
    Differences d;
    d.Number("span", est.dSpanLength, 350.5);
    d.Number("area", est.dCondArea, 795.25);
    d.Number("weight", est.dCondWeight, 1.0945, 1e-12);
    // The value is 1.85e-5, so the tolerance is set well below it; a loose one would accept zero.
    d.Number("expansion", est.dCondThermExp, 1.85e-5, 1e-12);
    d.Number("temperature", est.vSagTensionRows[0].dTemperature, 15.5);
    d.Number("tension", est.vSagTensionRows[1].dTension, 4100.5);
    d.Number("sag", est.vSagTensionRows[0].dSag, 9.125);
    return d.Str();
}

// ---------------------------------------------------------------- calibration

bool WriteComtrade(const std::string& path) {
    auto record = std::make_unique<Comtrade>();
    // WriteCfg and WriteData take no path, so the names have to be set before either is called.
    record->SetFileNames(path);
    record->nAnalog = 1;
    record->nSamples = 2;
    record->dSampleRate = 4800.5;
    record->dLineFrequency = 50.0;
    record->iBinary = 0;
    record->vChannelId[0] = "VA";
    record->vUnit[0] = 'V';
    record->vMultiplier[0] = 0.125;
    record->vOffset[0] = -1.5;
    record->vSkew[0] = 2.5e-5;
    // The channel and sample counts must be set before the allocation, and the samples are
    // assigned only after it. There are two of them, to match nSamples.
    if (record->AllocateShortData() != 1)
        return false;
    record->vData[0] = {7, -3};
    return record->WriteCfg() == 1 && record->WriteData() == 1;
}

std::string ReadComtrade(const std::string& path) {
    auto record = std::make_unique<Comtrade>();
    record->SetFileNames(path);
    // The configuration is read first because it describes the data: the channels and the format
    // of the samples. If it fails, the data file is not tried.
    if (record->ReadCfg() != 1 || record->ReadData() != 1)
        return "the record was not read: " + record->sError;
    Differences d;
    d.Number("sampling rate", record->dSampleRate, 4800.5);
    d.Number("multiplier", record->vMultiplier[0], 0.125);
    d.Number("offset", record->vOffset[0], -1.5);
    d.Number("skew", record->vSkew[0], 2.5e-5, 1e-12);
    // The stored sample is compared, not the physical value, which would be -3 * 0.125 - 1.5 =
    // -1.875.
    d.Number("sample", record->vData[0][1], -3);
    return d.Str();
}

// The program only reads the transfer-function files; the text is the fixture.
bool WriteDauResponse(const std::string& path) {
    // Each of the last two lines holds a frequency, a magnitude and a phase in degrees, and
    // SAMPLES gives their number.
    commontest::WriteBytes(path,
                           "NAME DAU16\r\nMANUFACTURER Acme\r\nBITS 16\r\nDATE 2 29 04\r\nSAMPLES 2\r\n"
                           "10.5 0.875 0\r\n1000.25 1.125 -12.5\r\n");
    return true;
}

std::string ReadDauResponse(const std::string& path) {
    DauTransferFunction response;
    response.sPath = path;
    if (!response.Read() || response.vFrequency.size() != 2)
        return "the transfer function was not read";
    Differences d;
    d.Number("frequency", response.vFrequency[1], 1000.25);
    // The response is kept as complex numbers, so magnitude and phase are recovered from them. The
    // first point, with phase 0, gives the magnitude 0.875; the second gives the phase, converted
    // from radians back to -12.5 degrees.
    d.Number("magnitude", std::abs(response.vValue[0]), 0.875, 1e-12);
    d.Number("phase", std::arg(response.vValue[1]) * 180 / M_PI, -12.5, 1e-9);
    return d.Str();
}

}  // namespace

// A new format needs its writer, its reader and a row here; the functions are local to this file
// and are reached only through this table.
std::vector<FileFormat> CommonAndLibraryFormats() {
    return {
        {"KeywordRecords", WriteKeywordRecords, ReadKeywordRecords},
        {"FormSource", WriteFormSource, ReadFormSource},
        {"TowerLibrary", WriteTowerRecord, ReadTowerRecord},
        {"ConductorLibrary", WriteConductorRecord, ReadConductorRecord},
        {"CableConfigurations", WriteCableConfiguration, ReadCableConfiguration},
        {"SagTensionFile", WriteSagTension, ReadSagTension},
        {"Comtrade", WriteComtrade, ReadComtrade},
        {"DauTransferFunction", WriteDauResponse, ReadDauResponse},
    };
}

}  // namespace localetest
