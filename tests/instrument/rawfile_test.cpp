// The raw data files: the exact bytes of the header and of the records, round trips, layout
// generations, and records that cannot be read.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstring>

#include "tests/instrument/casefixture.h"

namespace {

using ::testing::ElementsAre;

std::int32_t Int32At(const std::string& bytes, std::size_t offset) {
    std::int32_t v = 0;
    std::memcpy(&v, bytes.data() + offset, 4);
    return v;
}

std::int16_t Int16At(const std::string& bytes, std::size_t offset) {
    std::int16_t v = 0;
    std::memcpy(&v, bytes.data() + offset, 2);
    return v;
}

class RawFile : public CaseTest {
protected:
    void SetUp() override {
        CaseTest::SetUp();
        g_CaseSerialNumber = 60;
        ASSERT_EQ(Daq().InitKyrDaq(), 1);  // model 4001: 8 channels, gain exponents
        ASSERT_EQ(Daq().AllocateBuffers(), 1);
        m_path = File("c.AQG");
    }
    /// Fills the raw block with a pattern that tells channel and sample apart.
    void Pattern(int seed) {
        for (std::size_t i = 0; i < Daq().pRawBlock.size(); ++i)
            Daq().pRawBlock[i] = static_cast<std::int16_t>((i * 7 + seed * 131) % 65536 - 32768);
    }
    std::string m_path;
};

TEST_F(RawFile, HeaderAndRecordsAtTheirBytes) {
    Daq().NITER_MEAS = 12, Daq().NOISE_BW_CODE = 2, Daq().NITER_CAL = 4, Daq().SOURCE_V_LEVEL = -1;
    Daq().SOURCE_WAVEFORM = 1, Daq().CALIBR_TYPE = 2, Daq().DO_PROBE_CAL = 1;
    iKyrFunction = 7;
    ASSERT_EQ(Daq().WriteAcquisitionHeader(m_path, 1), 1);
    std::string bytes = commontest::ReadBytes(m_path);
    ASSERT_EQ(bytes.size(), 48u) << "only the twelve header words are written";
    const std::int32_t expected[12] = {4001, 11, 12, 2, 1234568, 60, 4, -1, 1, 7, 2, 1};
    for (int w = 0; w < 12; ++w)
        EXPECT_EQ(Int32At(bytes, 4 * w), expected[w]) << "word " << w;

    // With N = 2048 and 8 channels a record is 1024 + 32768 bytes: record 0 at 1024 (its samples at
    // 2048), record 1 at 34816.
    Daq().iIteration = 0;
    Daq().iVoltageGain = 0, Daq().iCurrentGain = 3, Daq().iSourceHalfPeriod = 64, Daq().calibr_mode = -1;
    Daq().iGainExponent = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    Pattern(1);
    ASSERT_EQ(Daq().WriteRawIteration(m_path), 1);
    Daq().iGainExponent.fill(0);
    Pattern(2);
    ASSERT_EQ(Daq().WriteRawIteration(m_path), 1);
    EXPECT_EQ(Daq().iIteration, 2);
    bytes = commontest::ReadBytes(m_path);
    ASSERT_EQ(bytes.size(), 1024u + 2 * 33792u);
    EXPECT_EQ(std::string(bytes.data() + 48, 976), std::string(976, '\0'));
    EXPECT_EQ(Int32At(bytes, 1024), 1) << "voltage gain index + 1";
    EXPECT_EQ(Int32At(bytes, 1028), 4);
    EXPECT_EQ(Int32At(bytes, 1032), 64);
    EXPECT_EQ(Int32At(bytes, 1036), -1);
    EXPECT_EQ(Int16At(bytes, 1040), 1);
    EXPECT_EQ(Int16At(bytes, 1054), 8) << "eight exponents are stored";
    EXPECT_EQ(Int16At(bytes, 1056), 0);
    EXPECT_EQ(Int16At(bytes, 2048 + 2 * 5), static_cast<std::int16_t>((5 * 7 + 131) % 65536 - 32768));
    EXPECT_EQ(Int32At(bytes, 34816 + 12), -1);
    EXPECT_EQ(Int16At(bytes, 34816 + 1024), static_cast<std::int16_t>(2 * 131 - 32768));
}

TEST_F(RawFile, RecordsReadBackAndHeaderRewriteKeepsThem) {
    ASSERT_EQ(Daq().WriteAcquisitionHeader(m_path, 1), 1);
    std::vector<std::vector<std::int16_t>> blocks;
    for (int r = 0; r < 3; ++r) {
        Pattern(r);
        Daq().iVoltageGain = r;
        blocks.push_back(Daq().pRawBlock);
        ASSERT_EQ(Daq().WriteRawIteration(m_path), 1);
    }
    Daq().NITER_MEAS = 99;
    ASSERT_EQ(Daq().WriteAcquisitionHeader(m_path, 0), 1);
    ASSERT_EQ(Daq().ReadAcquisitionHeader(m_path, 1), 1);
    EXPECT_EQ(Daq().acquisitionHeader.iNiterMeas, 99);
    EXPECT_EQ(Daq().acquisitionHeader.iLayoutVersion, 2);
    Daq().iIteration = 0;
    for (int r = 0; r < 3; ++r) {
        ASSERT_EQ(Daq().ReadRawIteration(m_path), 1);
        EXPECT_EQ(Daq().iVoltageGain, r);
        EXPECT_EQ(Daq().pRawBlock, blocks[r]) << "record " << r;
    }
}

TEST_F(RawFile, LayoutGenerations) {
    struct Case {
        std::int32_t mark;
        int version, calType;
    };
    for (const Case& c : {Case{1234568, 2, 5}, Case{1234567, 1, 1}, Case{42, 0, 1}}) {
        std::int32_t words[12] = {3001, 11, 10, 1, c.mark, 44, 5, 0, 2, 0, 5, 0};
        commontest::WriteBytes(m_path, std::string(reinterpret_cast<const char*>(words), sizeof words));
        ASSERT_EQ(Daq().LoadAcquisitionHeader(m_path, 1), 1);
        EXPECT_EQ(Daq().acquisitionHeader.iLayoutVersion, c.version);
        EXPECT_EQ(Daq().acquisitionHeader.iCalType, c.calType);
        EXPECT_EQ(g_CaseSerialNumber, 44) << "a case learns its unit from the raw data file";
    }
}

TEST_F(RawFile, CalibrationModeOfTheRecordIsChecked) {
    ASSERT_EQ(Daq().WriteAcquisitionHeader(m_path, 1), 1);
    Daq().calibr_mode = 2;
    ASSERT_EQ(Daq().WriteRawIteration(m_path), 1);
    Daq().iIteration = 0;
    Daq().calibr_mode = 3;
    EXPECT_EQ(Daq().ReadRawIteration(m_path), 0);
    EXPECT_EQ(Daq().iIteration, 0);
    EXPECT_THAT(Messages(), ElementsAre("Invalid raw data code: calibr_mode = 2, expected 3, r=0"));
    Daq().calibr_mode = 0;
    EXPECT_EQ(Daq().ReadRawIteration(m_path), 1);
}

// Story: a record beyond the end of the file used to leave the previous record's samples in the
// buffer as if they had been read. A short record is an error now, and nothing of it is taken.
TEST_F(RawFile, ShortRecordsAreErrorsThatChangeNothing) {
    ASSERT_EQ(Daq().WriteAcquisitionHeader(m_path, 1), 1);
    Pattern(1);
    ASSERT_EQ(Daq().WriteRawIteration(m_path), 1);
    const std::string whole = commontest::ReadBytes(m_path);
    Pattern(7);
    Daq().iVoltageGain = 5;
    const auto before = Daq().pRawBlock;
    for (std::size_t cut : {std::size_t{0}, std::size_t{47}, std::size_t{1030}, whole.size() - 1}) {
        commontest::WriteBytes(m_path, whole.substr(0, cut));
        Daq().iIteration = 0;
        m_ui->Clear();
        EXPECT_EQ(Daq().ReadRawIteration(m_path), 0) << cut;
        EXPECT_EQ(Daq().pRawBlock, before);
        EXPECT_EQ(Daq().iVoltageGain, 5);
        EXPECT_EQ(Daq().iIteration, 0);
        EXPECT_EQ(Messages().size(), 1u);
    }
    commontest::WriteBytes(m_path, whole.substr(0, 47));
    EXPECT_EQ(Daq().ReadAcquisitionHeader(m_path, 0), 0) << "a header of 47 bytes";
    EXPECT_EQ(Daq().ReadAcquisitionHeader(File("none.AQG"), 1), 0);
    EXPECT_EQ(Messages().back(), "Data Acquisition File Not Found: " + File("none.AQG"));
}

TEST_F(RawFile, UnallocatedBuffersAreRefused) {
    Daq().FreeBuffers();
    EXPECT_EQ(Daq().WriteRawIteration(m_path), 0);
    EXPECT_EQ(Daq().ReadRawIteration(m_path), 0);
    EXPECT_EQ(Messages().size(), 2u);
}

}  // namespace
