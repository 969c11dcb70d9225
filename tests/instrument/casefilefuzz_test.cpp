// Seeded mutation tests of every case-file reader: files written by the real writers, damaged the
// ways files break (hostile counts and lengths, flipped bytes, cuts, repeated stretches), must be
// read or refused without a fault the sanitizers see, and a refused file must leave the object as
// it was. Each test is bounded in iterations and time; the seed is printed so a failure can be
// replayed with WINKYR_FUZZ_SEED.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <random>

#include "instrument/calibrationfilenames.h"
#include "tests/instrument/casefixture.h"

namespace {

constexpr int kIterations = 1500;
constexpr auto kTimeBound = std::chrono::seconds(8);

unsigned Seed() {
    if (const char* fixed = std::getenv("WINKYR_FUZZ_SEED"))
        return static_cast<unsigned>(std::strtoul(fixed, nullptr, 10));
    return std::random_device{}();
}

std::string Damage(std::string bytes, std::mt19937& rng) {
    static const std::int32_t kHostile[] = {-2147483647 - 1, -1,        0, 1, 2, 7, 31, 32, 33, 255,
                                            65536,           0x7FFFFFFF};
    static const char* kWords[] = {"END",  "ELECTRODE X", "FRAME_ATTRIBUTES 99",  "CAL_DATA 999999 1",
                                   "\r\n", "!",           "PHASE_COR 12",         "WAVEFORM_ATRIBUTES 31",
                                   "-1",   "1e308",       "SOIL_MULTILAYER_MODEL"};
    const int edits = 1 + static_cast<int>(rng() % 4);
    for (int e = 0; e < edits && !bytes.empty(); ++e) {
        const std::size_t at = rng() % bytes.size();
        switch (rng() % 6) {
            case 0:
                if (bytes.size() >= 4) {
                    const std::size_t word =
                        (at / 4) * 4 <= bytes.size() - 4 ? (at / 4) * 4 : bytes.size() - 4;
                    const std::int32_t v = kHostile[rng() % std::size(kHostile)];
                    std::memcpy(bytes.data() + word, &v, 4);
                }
                break;
            case 1:
                bytes[at] = static_cast<char>(rng());
                break;
            case 2:
                bytes.resize(at);
                break;
            case 3: {
                const std::size_t length = std::min<std::size_t>(rng() % 200, bytes.size() - at);
                bytes.insert(rng() % bytes.size(), bytes.substr(at, length));
                break;
            }
            case 4:
                bytes.insert(at, kWords[rng() % std::size(kWords)]);
                break;
            case 5:
                bytes.erase(at, std::min<std::size_t>(rng() % 64, bytes.size() - at));
                break;
        }
    }
    return bytes;
}

std::string Bits(const AnalysisResultValues& a) {
    std::string bits;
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
        add(v->size());
        for (std::int32_t i : *v)
            add(i);
    }
    for (const auto* v : {&t.sGrpSymbolicName, &t.vGndTerminalNames})
        for (const std::string& text : *v)
            bits += text + '\n';
    return bits;
}

class CaseFileFuzz : public CaseTest {
protected:
    /// Damages `seedBytes` again and again and hands each result, written to `path`, to `read`.
    void Run(const std::string& path, const std::string& seedBytes, const std::function<void()>& read) {
        const unsigned seed = Seed();
        std::cout << "[ seed     ] WINKYR_FUZZ_SEED=" << seed << std::endl;
        RecordProperty("seed", std::to_string(seed));
        std::mt19937 rng(seed);
        const auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < kIterations && std::chrono::steady_clock::now() - start < kTimeBound; ++i) {
            commontest::WriteBytes(path, Damage(seedBytes, rng));
            m_ui->Clear();
            read();
            if (HasFailure()) {
                ADD_FAILURE() << "iteration " << i << " of seed " << seed;
                return;
            }
        }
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
        std::fill(Daq().pRawBlock.begin(), Daq().pRawBlock.end(), static_cast<std::int16_t>(r * 1000 - 7));
        ASSERT_EQ(Daq().WriteRawIteration(path), 1);
    }
    const std::string seed = commontest::ReadBytes(path);
    Run(path, seed, [&] {
        const AcquisitionHeader header = Daq().acquisitionHeader;
        if (!Daq().ReadAcquisitionHeader(path, 1))
            EXPECT_EQ(Daq().acquisitionHeader, header);
        Daq().calibr_mode = 0;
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
    stored->analysis.CaseResults().n = 2;
    stored->analysis.CaseResults().m = 4;
    SegmentForResults(stored->solver);
    ASSERT_EQ(stored->daq.StoreCaseResults(0), 1);
    const std::string path = KyrDaq::CaseResultsPath(0);
    const std::string seed = commontest::ReadBytes(path);
    auto reader = prepare();
    Run(path, seed, [&] {
        // Compared bit for bit: a damaged file may well have filled the arrays with NaN before.
        const std::string before = Bits(reader->analysis.CaseResults());
        const std::string tables = Bits(reader->solver.CaseTables());
        const int segments = reader->solver.vCondSegs.Count();
        if (!reader->daq.RecallCaseResults(0)) {
            EXPECT_EQ(Bits(reader->analysis.CaseResults()), before);
            EXPECT_EQ(Bits(reader->solver.CaseTables()), tables);
            EXPECT_EQ(reader->solver.vCondSegs.Count(), segments);
        }
    });
}

TEST_F(CaseFileFuzz, ParameterFile) {
    Daq().TITLE = "Fuzz";
    Daq().viewCount = 4;
    ASSERT_EQ(Daq().WriteFileDT(File("f.DTG")), 1);
    g_DeveloperTree = 1;
    Run(File("f.DTG"), commontest::ReadBytes(File("f.DTG")), [&] {
        const CaseSetup before = Daq();
        const int result = Daq().ReadFileDT(File("f.DTG"), 1, 1);
        if (!result)
            EXPECT_TRUE(static_cast<const CaseSetup&>(Daq()) == before);
        EXPECT_LE(Daq().viewCount, 32);
        for (const CaseViewAttributes& v : Daq().views)
            EXPECT_TRUE(v.channelCount >= 0 && v.channelCount <= 10);
    });
}

TEST_F(CaseFileFuzz, GroundAndModelListFiles) {
    Daq().CreateProbeLineElectrodes(10);
    Ground().elements.emplace_back("XYZ", std::vector<std::string>{"PARAMETERS 2", " 1", " 2"});
    ASSERT_EQ(Daq().WriteGroundModelFile(File("f.001")), 1);
    Run(File("f.001"), commontest::ReadBytes(File("f.001")), [&] {
        const CaseGroundModel before = Ground();
        if (!Daq().ReadGroundModelFile(File("f.001"), 1))
            EXPECT_TRUE(Ground() == before);
        for (const ElementRecord& e : Ground().elements)
            e.Parameters();
    });
    Daq().BuildCaseFileNames(File("f.DTG"));
    ASSERT_EQ(Daq().WriteModelList(File("f.NMF")), 1);
    Run(File("f.NMF"), commontest::ReadBytes(File("f.NMF")), [&] { Daq().ReadModelList(File("f.NMF"), 1); });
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
    ASSERT_EQ(Daq().WriteCalData(File("f.cal")), 1);
    ASSERT_EQ(Daq().WriteCTCalData(), 1);
    ASSERT_EQ(Daq().WriteDCOffsetFile(), 1);
    ASSERT_EQ(Daq().WriteVoltageGainFile(), 1);
    Run(File("f.cal"), commontest::ReadBytes(File("f.cal")), [&] {
        const UnitCalibration before = Daq();
        g_CaseSerialNumber = 40;
        if (!Daq().ReadCalData(File("f.cal"), 1))
            EXPECT_TRUE(static_cast<const UnitCalibration&>(Daq()) == before);
    });
    g_CaseSerialNumber = 40;
    Run(File("f.ctc"), commontest::ReadBytes(File("f.ctc")), [&] {
        const auto before = Daq().vCtCalValue;
        if (!Daq().ReadCTCalData())
            EXPECT_EQ(Daq().vCtCalValue, before);
    });
    Run(File("f.dco"), commontest::ReadBytes(File("f.dco")), [&] { Daq().ReadDCOffsetFile(); });
    Run(File("f.vgf"), commontest::ReadBytes(File("f.vgf")), [&] { Daq().ReadVoltageGainFile(); });
}

}  // namespace
