// Seeded damage of a COMTRADE record's files, the ways real files break: numbers replaced by
// hostile values, bytes overwritten, lines lost or repeated, files cut short. The reader must refuse
// or read, never crash or read past a buffer (the sanitizers of the CI build watch), and a record it
// accepts must be consistent and no larger than its files.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdint>
#include <memory>
#include <random>
#include <string>

#include "instrument/calibration/comtrade.h"
#include "tests/instrument_calibration/calibrationfixture.h"

namespace {

// Builds a well-formed configuration and data pair, damages it from a seeded generator and feeds
// it to the Comtrade reader. The three Seed functions describe one record, 2 analog and 20 digital
// channels over 8 samples, so their counts, field order and widths must change together.
// DamageText and DamageBytes take copies and draw from the generator they are handed, so one
// sequence decides a whole round. The test writes both files, calls ReadCfg and, only if that
// accepts, ReadData, then checks the counts the reader reports.
std::string SeedCfg(bool binary) {
    std::string text = "Station,Device,1999\r\n22,2A,20D\r\n";
    text +=
        "1,IA,A,Line,A,0.01,0,0,-32767,32767,600,5,P\r\n2,VA,A,Line,kV,0.002,0.5,1e-6,-32767,32767,1,1,S\r\n";
    for (int k = 1; k <= 20; ++k)
        text += std::to_string(2 + k) + ",D" + std::to_string(k) + ",,," + std::to_string(k % 2) + "\r\n";
    return text + "60\r\n1\r\n1000,8\r\n05/12/2001,10:00:00.000500\r\n05/12/2001,10:00:00.002500\r\n" +
           (binary ? "BINARY" : "ASCII") + "\r\n1\r\n";
}

std::string SeedAsciiData() {
    std::string text;
    for (int i = 0; i < 8; ++i) {
        for (const int field : {i + 1, i * 1000, i * 100 - 300})
            text += std::to_string(field) + ',';
        // Row 3 carries 99999, outside the -32767 to 32767 range the configuration gives the
        // channel; the binary seed puts 0x8000 in the same place.
        text += i == 3 ? "99999" : std::to_string(-i * 7);
        for (int k = 0; k < 20; ++k)
            text += (i + k) % 3 == 0 ? ",1" : ",0";
        text += "\r\n";
    }
    return text;
}

std::string SeedBinaryData() {
    std::string bytes;
    // Appends the low bytes of v, lowest first. A negative value survives the cast to unsigned:
    // -300 is 0xFFFFFED4, and with size 2 it is written as D4 FE.
    const auto put = [&bytes](std::uint32_t v, int size) {
        for (int b = 0; b < size; ++b)
            bytes += static_cast<char>((v >> (8 * b)) & 0xFF);
    };
    for (int i = 0; i < 8; ++i) {
        put(static_cast<std::uint32_t>(i + 1), 4);
        put(static_cast<std::uint32_t>(i * 1000), 4);
        put(static_cast<std::uint32_t>(i * 100 - 300), 2);
        put(static_cast<std::uint32_t>(i == 3 ? 0x8000 : 7 * i), 2);
        put(0x5555u << (i % 2), 2);
        // Twenty digital channels need two 16-bit words: the first holds D1 to D16, this one D17
        // to D20 in its low four bits. That makes each record 4+4+2+2+2+2 = 16 bytes.
        put(0x000Au, 2);
    }
    return bytes;
}

const char* const kHostileNumbers[] = {"0",     "-1",         "4096",       "4097",  "65535", "99999",
                                       "32768", "2147483647", "4294967296", "1e308", "13",    "-32768"};

std::string DamageText(std::string text, std::mt19937& rng) {
    const int edits = 1 + static_cast<int>(rng() % 3);
    // Each edit works on the result of the one before. A cut may leave nothing, and the modulus by
    // the size would then divide by zero, hence the check in the loop.
    for (int e = 0; e < edits && !text.empty(); ++e) {
        const std::size_t at = rng() % text.size();
        switch (rng() % 5) {
            case 0: {  // a number becomes a hostile one
                std::size_t start = at;
                // The cast matters because an earlier edit may have left bytes above 0x7F, and
                // isdigit is undefined for negative values. If no digit follows, start and end
                // both reach the size and the number is appended. A hit inside a number replaces
                // only its tail, so 1000 may become 1065535.
                while (start < text.size() && !std::isdigit(static_cast<unsigned char>(text[start])))
                    ++start;
                std::size_t end = start;
                while (end < text.size() && std::isdigit(static_cast<unsigned char>(text[end])))
                    ++end;
                text.replace(start, end - start, kHostileNumbers[rng() % std::size(kHostileNumbers)]);
                break;
            }
            case 1:
                text[at] = static_cast<char>(rng());
                break;
            case 2: {  // a line is lost
                // In "ab\ncd\nef" a hit on d finds the newlines at 2 and 5 and erases 3 to 5,
                // leaving "ab\nef". The first line has no newline before it and starts at 0; an
                // unterminated last line is erased to the end.
                const std::size_t begin = text.rfind('\n', at);
                const std::size_t end = text.find('\n', at);
                const std::size_t from = begin == std::string::npos ? 0 : begin + 1;
                text.erase(from, end == std::string::npos ? std::string::npos : end + 1 - from);
                break;
            }
            case 3: {  // a stretch is repeated
                const std::size_t length = std::min<std::size_t>(rng() % 60, text.size() - at);
                text.insert(rng() % text.size(), text.substr(at, length));
                break;
            }
            case 4:
                text.resize(at);
                break;
        }
    }
    return text;
}

std::string DamageBytes(std::string bytes, std::mt19937& rng) {
    static const std::uint16_t kHostileWords[] = {0x0000, 0x0001, 0x7FFF, 0x8000, 0xFFFF, 0x1000};
    const int edits = 1 + static_cast<int>(rng() % 3);
    // Two bytes are the minimum, as an edit may write at and at + 1, and the position is drawn
    // modulo size - 1.
    for (int e = 0; e < edits && bytes.size() >= 2; ++e) {
        const std::size_t at = rng() % (bytes.size() - 1);
        switch (rng() % 3) {
            case 0: {
                const std::uint16_t w = kHostileWords[rng() % std::size(kHostileWords)];
                bytes[at] = static_cast<char>(w & 0xFF);
                bytes[at + 1] = static_cast<char>(w >> 8);
                break;
            }
            case 1:
                bytes.resize(at);
                break;
            case 2:
                // The length is seldom a multiple of the 16-byte record, so the records behind the
                // insertion usually fall out of step.
                bytes.insert(rng() % bytes.size(),
                             bytes.substr(at, std::min<std::size_t>(rng() % 30, bytes.size() - at)));
                break;
        }
    }
    return bytes;
}

class ComtradeFuzz : public calibrationtest::CalibrationFixture {};

TEST_F(ComtradeFuzz, DamagedRecordsAreRefusedOrReadConsistently) {
    const unsigned firstSeed = 20261217;
    const unsigned seeds = 600;
    int cfgRefused = 0;
    int dataRead = 0;
    for (unsigned seed = firstSeed; seed < firstSeed + seeds; ++seed) {
        // A fresh generator for each seed keeps a round independent of those before it, so the
        // seed in a failure message is enough to repeat that round alone.
        std::mt19937 rng(seed);
        const bool binary = rng() % 2 == 0;
        // Half the seeds damage the configuration file; the data file is damaged in most.
        const std::string cfg = rng() % 2 == 0 ? SeedCfg(binary) : DamageText(SeedCfg(binary), rng);
        const std::string dat =
            rng() % 4 == 0 ? (binary ? SeedBinaryData() : SeedAsciiData())
                           : (binary ? DamageBytes(SeedBinaryData(), rng) : DamageText(SeedAsciiData(), rng));
        Write("fuzz.cfg", cfg);
        Write("fuzz.dat", dat);
        m_ui->Clear();

        auto r = std::make_unique<Comtrade>();
        r->SetFileNames(Path("fuzz"));
        // The seed's 05/12/2001 is a valid date in either order, so an undamaged record has a
        // valid date under both settings.
        r->iSwapDayMonth = static_cast<int>(rng() % 2);
        if (!r->ReadCfg()) {
            ++cfgRefused;
            ASSERT_FALSE(r->sError.empty()) << "seed " << seed << ": a refusal says why";
            continue;
        }
        ASSERT_GE(r->nAnalog, 0) << "seed " << seed;
        ASSERT_GE(r->nDigital, 0) << "seed " << seed;
        ASSERT_LE(r->nAnalog + r->nDigital, MAX_CHAN) << "seed " << seed;
        r->iPackedDigital = static_cast<int>(rng() % 2);
        if (!r->ReadData())
            continue;
        ++dataRead;
        ASSERT_GE(r->nSamples, 0) << "seed " << seed;
        // A sample takes at least one byte, so a count taken from a damaged configuration, such as
        // 2147483647, cannot pass here.
        ASSERT_LE(static_cast<std::size_t>(r->nSamples), dat.size() + 1)
            << "seed " << seed << ": no more samples than the data file can hold";
        for (int c = 0; c < r->nAnalog + r->nDigital; ++c)
            ASSERT_EQ(r->vData[c].size(), static_cast<std::size_t>(r->nSamples))
                << "seed " << seed << " channel " << c;
    }
    // These two counts keep the test from passing emptily: the checks above are skipped whenever
    // the reader refuses. About one seed in eight damages neither file.
    EXPECT_GT(cfgRefused, 0) << "the damage should break some configuration files";
    EXPECT_GT(dataRead, 0) << "some damaged records should still read";
}

}  // namespace
