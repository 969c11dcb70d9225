#pragma once

#include <gtest/gtest.h>

#include <complex>
#include <span>
#include <string>
#include <vector>

#include "instrument/acquisitionhooks.h"
#include "tests/instrument/casefixture.h"

// Signal-chain tests start from a case of a chosen unit with its buffers allocated. The default
// record is the one a new case measures: 2048 samples at 8192 per second (4 Hz bins) for models
// 2001 and 3001.
class ChainTest : public CaseTest {
protected:
    void TearDown() override {
        InstallAcquisitionHooks({});
        CaseTest::TearDown();
    }

    /// The unit of the serial number (17: model 2001, 42: 3001, 60: 4001) with buffers for
    /// 2^power samples per channel and the noise bandwidth of `bandwidthCode`.
    void SetUpUnit(int serial, int power = 11, int bandwidthCode = 1) {
        g_CaseSerialNumber = serial;
        ASSERT_EQ(Daq().InitKyrDaq(), 1);
        Daq().NSAM_POWER_OF_2 = power;
        Daq().NOISE_BW_CODE = bandwidthCode;
        ASSERT_EQ(Daq().AllocateBuffers(), 1);
    }

    /// Samples of channel c of the raw block.
    std::span<std::int16_t> Raw(int c) {
        const auto n = static_cast<std::size_t>(Daq().nspchn);
        return std::span(Daq().pRawBlock).subspan(static_cast<std::size_t>(c) * n, n);
    }

    std::vector<std::string> StatusTexts() const {
        std::vector<std::string> texts;
        for (const auto& s : m_ui->StatusTexts())
            texts.push_back(s.text);
        return texts;
    }
};
