// Seeded mutation tests of every case-file reader: files written by the real writers, damaged the
// ways files break (hostile counts and lengths, flipped bytes, cuts, repeated stretches), must be
// read or refused within the bounded runner's time and memory and without a fault the sanitizers
// see, and a refused file must leave the object as it was. A failure prints its seed, which
// WINKYR_FUZZ_SEED replays.

#include <gtest/gtest.h>

#include <functional>

#include "instrument/calibrationfilenames.h"
#include "tests/common/readerfuzz.h"
#include "tests/instrument/casefixture.h"

namespace {

// Feeds damaged files to the readers and checks that a refusal leaves no trace. Each test has the
// real writer produce a sound file and passes its path to CaseFileFuzz::Run with a callback that
// reads it; Run puts each damaged copy at that same path and calls the callback. Most callbacks
// take a snapshot, read, and compare only if the reader refused. The objects read into live on
// from input to input, holding whatever the last accepted file left, so snapshots are taken per
// input. The Bits functions turn results into byte strings because NaN is not equal to itself.
std::string Bits(const AnalysisResultValues& a) {
    std::string bits;
    // This takes the bytes of the object itself. For a vector those would be its pointers and not
    // its elements, so the arrays below are walked value by value.
    auto add = [&bits](const auto& v) { bits.append(reinterpret_cast<const char*>(&v), sizeof v); };
    add(a.scalar), add(a.n), add(a.m), add(a.block);
    for (const auto& array : a.kArrays)
        for (double v : array)
            add(v);
    for (const auto& row : a.estimation)
        for (double v : row)
            add(v);
    return bits;
}

/// The solver's tables bit for bit (their doubles may be NaN), the texts and indices as they are.
std::string Bits(const SolverCaseTables& t) {
    std::string bits;
    auto add = [&bits](const auto& v) { bits.append(reinterpret_cast<const char*>(&v), sizeof v); };
    add(t.scalars), add(t.reals), add(t.tables);
    for (const auto* v :
         {&t.iFirstSegOfGroup, &t.iTermToGroup, &t.iGroupToTerm, &t.iInnerToGroup, &t.iTermToNode}) {
        // The length goes in before the elements, so lists that differ only in where one ends stay
        // different: {1}, {2} and {1, 2}, {} would otherwise give the same bytes.
        add(v->size());
        for (std::int32_t i : *v)
            add(i);
    }
    // The line end closes each name, so "ab", "c" and "a", "bc" do not look alike.
    for (const auto* v : {&t.sGrpSymbolicName, &t.vGndTerminalNames})
        for (const std::string& text : *v)
            bits += text + '\n';
    return bits;
}

// The fixture adds one helper to the case fixture. After Run the file at the path is no longer the
// sound one, so a test that needs it again must keep a copy under another name.
class CaseFileFuzz : public CaseTest {
protected:
    /// Hands damaged copies of the file at `path`, written back to `path`, to `read`.
    void Run(const char* name, readerfuzz::Format format, const std::string& path,
             const std::function<void()>& read, std::size_t memoryFloor = std::size_t{256} << 10) {
        // The sound text is read once, before the first damaged copy overwrites the file.
        const std::string good = commontest::ReadBytes(path);
        readerfuzz::Run({.name = name, .format = format, .memoryFloor = memoryFloor},
                        readerfuzz::TextBytes(good), [&](const readerfuzz::Bytes& bytes) {
                            commontest::WriteBytes(path, std::string(bytes.begin(), bytes.end()));
                            read();
                            // Readers report what they refuse, so the messages are dropped after
                            // each input and do not pile up over the run.
                            m_ui->Clear();
                        });
    }
};

TEST_F(CaseFileFuzz, RawDataRecords) {
    g_CaseSerialNumber = 60;
    ASSERT_EQ(Daq().InitKyrDaq(), 1);
    Daq().NSAM_POWER_OF_2 = 8;
    ASSERT_EQ(Daq().AllocateBuffers(), 1);
    const std::string path = File("f.AQG");
    ASSERT_EQ(Daq().WriteAcquisitionHeader(path, 1), 1);
    for (int r = 0; r < 3; ++r) {
        // Each record is filled with a number of its own (-7, 993, 1993), so the three differ in
        // the file.
        std::fill(Daq().pRawBlock.begin(), Daq().pRawBlock.end(), static_cast<std::int16_t>(r * 1000 - 7));
        ASSERT_EQ(Daq().WriteRawIteration(path), 1);
    }
    Run("raw data file", readerfuzz::Format::Binary, path, [&] {
        // The header is compared on its own. The records are then tried whether or not it was
        // accepted, so the record reader also runs after a refused header.
        const AcquisitionHeader header = Daq().acquisitionHeader;
        if (!Daq().ReadAcquisitionHeader(path, 1)) {
            EXPECT_EQ(Daq().acquisitionHeader, header);
        }
        Daq().calibr_mode = 0;
        // The loop has no step of its own: a successful ReadRawIteration must advance iIteration,
        // and a refusal ends the loop. Three records were written, so the limit of 4 lets the
        // sound file also be read once past its end.
        for (Daq().iIteration = 0; Daq().iIteration < 4;) {
            const int at = Daq().iIteration;
            const auto block = Daq().pRawBlock;
            if (!Daq().ReadRawIteration(path)) {
                EXPECT_EQ(Daq().pRawBlock, block) << "a refused record changes nothing";
                EXPECT_EQ(Daq().iIteration, at);
                break;
            }
        }
    });
}

TEST_F(CaseFileFuzz, CaseResults) {
    // Writer and reader are built alike, with two arrays of 3 values and an estimation of 2 rows
    // by 4, so both have the same shape before the first read.
    auto prepare = [] {
        auto c = MakeDaq();
        g_CaseSerialNumber = 40;
        c->daq.InitKyrDaq();
        c->daq.AllocateBuffers();
        c->analysis.CaseResults().kArrays = {std::vector<double>(3, 1), std::vector<double>(3, 2)};
        c->analysis.CaseResults().estimation.assign(2, std::vector<double>(4, 3));
        return c;
    };
    auto stored = prepare();
    // The counts match the estimation's 2 rows and 4 columns. They and the solver's segments are
    // set only in the stored object, so an accepted file visibly changes the reader.
    stored->analysis.CaseResults().n = 2;
    stored->analysis.CaseResults().m = 4;
    SegmentForResults(stored->solver);
    ASSERT_EQ(stored->daq.StoreCaseResults(0), 1);
    const std::string path = KyrDaq::CaseResultsPath(0);
    auto reader = prepare();
    Run("case results file", readerfuzz::Format::Binary, path, [&] {
        // Compared bit for bit: a damaged file may well have filled the arrays with NaN before.
        const std::string before = Bits(reader->analysis.CaseResults());
        const std::string tables = Bits(reader->solver.CaseTables());
        const int segments = reader->solver.ConductorSegments().Count();
        if (!reader->daq.RecallCaseResults(0)) {
            EXPECT_EQ(Bits(reader->analysis.CaseResults()), before);
            EXPECT_EQ(Bits(reader->solver.CaseTables()), tables);
            EXPECT_EQ(reader->solver.ConductorSegments().Count(), segments);
        }
    });
}

TEST_F(CaseFileFuzz, ParameterFile) {
    Daq().TITLE = "Fuzz";
    Daq().viewCount = 4;
    ASSERT_EQ(Daq().WriteFileDT(File("f.DTG")), 1);
    g_DeveloperTree = 1;
    Run("case parameter file", readerfuzz::Format::Text, File("f.DTG"), [&] {
        // Only the CaseSetup part of the daq is copied and compared.
        const CaseSetup before = Daq();
        const int result = Daq().ReadFileDT(File("f.DTG"), 1, 1);
        if (!result) {
            EXPECT_TRUE(static_cast<const CaseSetup&>(Daq()) == before);
        }
        // These limits are checked after accepted files too: a damaged count must not leave more
        // than 32 views, or a view with a channel count outside 0 to 10.
        EXPECT_LE(Daq().viewCount, 32);
        for (const CaseViewAttributes& v : Daq().views)
            EXPECT_TRUE(v.channelCount >= 0 && v.channelCount <= 10);
    });
}

// The electrodes of a prepared parameter file, read for a drawing only: a refused file leaves the
// drawing's model as it was.
TEST_F(CaseFileFuzz, ParameterFileElectrodes) {
    Daq().CreateProbeLineElectrodes(10);
    ASSERT_EQ(Daq().WriteGroundModelFile(File("f.001")), 1);
    const std::string ground = commontest::ReadBytes(File("f.001"));
    // The records from the first "ELECTRODE " on are put behind a parameter file's own head, which
    // gives a file with real electrode lines for the reader to take.
    const auto records = ground.find("ELECTRODE ");
    ASSERT_NE(records, std::string::npos);
    commontest::WriteBytes(File("f.PRM"),
                           "KYR_STANDARD_DATA_FILE_V98\r\nTITLE Preset\r\n" + ground.substr(records));
    M139Data drawing;
    ASSERT_EQ(KyrDaq::ReadFileDTElectrodes(File("f.PRM"), drawing), 1);
    // The reader may place an electrode among the elements or the kept records, so only the sum
    // must be 10, and the same sum is compared below.
    ASSERT_EQ(drawing.Elements().size() + drawing.vKeptRecords.size(), 10u);
    Run("parameter file electrodes", readerfuzz::Format::Text, File("f.PRM"), [&] {
        // Something is added before the count is taken, so a reader that empties the drawing and
        // then refuses the file is noticed even if the input before left the drawing empty.
        AddMeterPosition(drawing, 0, 0);
        const std::size_t before = drawing.Elements().size() + drawing.vKeptRecords.size();
        if (!KyrDaq::ReadFileDTElectrodes(File("f.PRM"), drawing)) {
            EXPECT_EQ(drawing.Elements().size() + drawing.vKeptRecords.size(), before);
        }
    });
}

TEST_F(CaseFileFuzz, GroundAndModelListFiles) {
    Daq().CreateProbeLineElectrodes(10);
    AddCaseElement(Ground(), "XYZ", {"PARAMETERS 2", " 1", " 2"});
    ASSERT_EQ(Daq().WriteGroundModelFile(File("f.001")), 1);
    // A second copy of the same model, which the damage does not touch; accepted inputs are
    // followed by reading it back.
    ASSERT_EQ(Daq().WriteGroundModelFile(File("before.001")), 1);
    Run(
        "case ground file", readerfuzz::Format::Text, File("f.001"),
        [&] {
            // The model is compared through its written form: it is saved before the read and
            // again after a refusal, and the two files must have the same bytes.
            ASSERT_EQ(Daq().WriteGroundModelFile(File("current.001")), 1);
            const std::string current = commontest::ReadBytes(File("current.001"));
            if (!Daq().ReadGroundModelFile(File("f.001"), 1)) {
                ASSERT_EQ(Daq().WriteGroundModelFile(File("after.001")), 1);
                EXPECT_EQ(commontest::ReadBytes(File("after.001")), current);
                return;
            }
            // An accepted model is also walked through, so an element that was read but cannot be
            // used shows up here.
            ListCaseElectrodes(Ground());
            // A file read whole replaces the model: the next input starts from the same one again.
            ASSERT_EQ(Daq().ReadGroundModelFile(File("before.001"), 1), 1);
        },
        std::size_t{16} << 20);  // the whole ground model is read into a copy, then swapped in
    Daq().BuildCaseFileNames(File("f.DTG"));
    ASSERT_EQ(Daq().WriteModelList(File("f.NMF")), 1);
    // No result is checked here: the model list only has to be read or refused without a fault and
    // within the runner's limits.
    Run("model list", readerfuzz::Format::Text, File("f.NMF"),
        [&] { Daq().ReadModelList(File("f.NMF"), 1); });
}

TEST_F(CaseFileFuzz, UnitFiles) {
    g_CaseSerialNumber = 40;
    ASSERT_EQ(Daq().InitKyrDaq(), 1);
    g_CalFileName.Set(File("f.cal"));
    g_CtCalFileName.Set(File("f.ctc"));
    g_DcoFileName.Set(File("f.dco"));
    g_VgfFileName.Set(File("f.vgf"));
    for (int d = 0; d < 3; ++d) {
        Daq().vCtCalFreq[d] = {1, 10, 100};
        Daq().vCtCalValue[d] = {{1, 0}, {1, 0.5}, {0.5, 0}};
    }
    // The four files are written before the first run, because accepted damaged files change the
    // daq's values. Each run then overwrites only its own file.
    ASSERT_EQ(Daq().WriteCalData(File("f.cal")), 1);
    ASSERT_EQ(Daq().WriteCTCalData(), 1);
    ASSERT_EQ(Daq().WriteDCOffsetFile(), 1);
    ASSERT_EQ(Daq().WriteVoltageGainFile(), 1);
    Run("unit calibration file", readerfuzz::Format::Text, File("f.cal"), [&] {
        const UnitCalibration before = Daq();
        // An accepted calibration file sets the serial number, so it is put back before each
        // input; otherwise one input would decide how the next is judged.
        g_CaseSerialNumber = 40;
        if (!Daq().ReadCalData(File("f.cal"), 1)) {
            EXPECT_TRUE(static_cast<const UnitCalibration&>(Daq()) == before);
        }
    });
    // The last calibration input may have left another number, and the CT reader refuses a file
    // whose serial number differs from this one.
    g_CaseSerialNumber = 40;
    Run("CT calibration file", readerfuzz::Format::Text, File("f.ctc"), [&] {
        const auto before = Daq().vCtCalValue;
        if (!Daq().ReadCTCalData()) {
            EXPECT_EQ(Daq().vCtCalValue, before);
        }
    });
    Run("DC-offset file", readerfuzz::Format::Text, File("f.dco"), [&] { Daq().ReadDCOffsetFile(); });
    Run("voltage-gain file", readerfuzz::Format::Text, File("f.vgf"), [&] { Daq().ReadVoltageGainFile(); });
}

}  // namespace
