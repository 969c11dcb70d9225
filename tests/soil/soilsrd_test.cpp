// Soil data files (.srd): what each import reads from a file written by hand, round trips through
// the real writer and reader, the instrument exports, and damaged files.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "elements/electrode.h"
#include "tests/common/readerfuzz.h"
#include "tests/soil/soiltestsupport.h"

namespace {

using commontest::ReadBytes;
using commontest::TempFolder;
using commontest::WriteBytes;
using soiltest::RecordedUser;

// The files carry spacings in feet and probe lengths in inches, except driven-rod lengths, which
// are in feet; the soil object holds metres.
constexpr double kFoot = 0.3048;
constexpr double kInch = 0.0254;

/// The fields one import sets, in metres, ohms and ohm-metres.
struct Record {
    // The cases fill this by position, so the order matters. It differs from a Schlumberger line,
    // where the current spacing comes first. An arrangement without one of the values expects 0
    // there.
    double spacing, currentSpacing, length, ohms, rho;
};

enum class Import { Wenner, Schlumberger, DrivenRod, Gsim };

// Sends a path to the import for the given kind and hands back its result, 1 when the file was
// read.
int ImportFile(CSoil& soil, Import kind, const std::string& path) {
    switch (kind) {
        case Import::Wenner:
            return soil.Wenner_ImportSrd(path);
        case Import::Schlumberger:
            return soil.Schlumberger_ImportSrd(path);
        case Import::DrivenRod:
            return soil.DrivenRod_ImportSrd(path);
        case Import::Gsim:
            return soil.GSIM_ImportSrd(path);
    }
    // Reached only for a value outside the enumeration; the 0 then fails the caller's assertion
    // like a file that could not be read.
    return 0;
}

// The text is the whole file and the records are expected in file order. An empty list means that
// the import succeeds and leaves no measurements.
struct ReadCase {
    const char* name;
    Import kind;
    std::string text;
    std::vector<Record> expected;
};

TEST(SoilDataFile, ImportsReadTheirSectionsByTheLineRules) {
    // In the first case 10 ft becomes 3.048 m and 12 in becomes 0.3048 m, while the resistance and
    // resistivity pass unchanged. A Wenner line gives its values from the front: spacing, then
    // length if there are three or more, then resistance, then resistivity if there are four.
    const std::vector<ReadCase> cases{
        {"four Wenner values",
         Import::Wenner,
         "WENNER_DATA_BEGIN\n10, 12, 5.5, 345.6\nEND\n",
         {{10 * kFoot, 0, 12 * kInch, 5.5, 345.6}}},
        {"three Wenner values leave the resistivity 0",
         Import::Wenner,
         "WENNER_DATA_BEGIN\n10, 6, 5.5\nEND\n",
         {{10 * kFoot, 0, 6 * kInch, 5.5, 0}}},
        {"two Wenner values take a foot-long probe",
         Import::Wenner,
         "WENNER_DATA_BEGIN\n10, 5.5\nEND\n",
         {{10 * kFoot, 0, 12 * kInch, 5.5, 0}}},
        {"keyword in any case, comments and blank lines skipped",
         Import::Wenner,
         "! survey of the yard\n\nwenner_data_begin\n! first row\n  \n10 12 5.5 345.6\nEND\n",
         {{10 * kFoot, 0, 12 * kInch, 5.5, 345.6}}},
        {"nothing after END is read",
         Import::Wenner,
         "WENNER_DATA_BEGIN\n10, 12, 5.5, 345.6\nEND\n20, 12, 1, 2\n",
         {{10 * kFoot, 0, 12 * kInch, 5.5, 345.6}}},
        {"lines before a keyword and short lines are skipped",
         Import::Wenner,
         "10, 12, 5.5, 345.6\nWENNER_DATA_BEGIN\n7\n10, 12, 5.5, 345.6\nEND\n",
         {{10 * kFoot, 0, 12 * kInch, 5.5, 345.6}}},
        {"no keyword, no measurements", Import::Wenner, "10, 12, 5.5, 345.6\nEND\n", {}},
        {"a token that is no number reads as 0",
         Import::Wenner,
         "WENNER_DATA_BEGIN\nten, 12, 5.5, 345.6\nEND\n",
         {{0, 0, 12 * kInch, 5.5, 345.6}}},
        {"Schlumberger section",
         Import::Schlumberger,
         "SCHLUMBERGER_DATA_BEGIN\n30, 10, 12, 0.25, 125.5\nEND\n",
         {{10 * kFoot, 30 * kFoot, 12 * kInch, 0.25, 125.5}}},
        {"a Wenner file read as Schlumberger-Palmer has s = 3a",
         Import::Schlumberger,
         "WENNER_DATA_BEGIN\n10, 12, 5.5, 345.6\nEND\n",
         {{10 * kFoot, 30 * kFoot, 12 * kInch, 5.5, 345.6}}},
        {"Schlumberger-Palmer takes no three-value Wenner line",
         Import::Schlumberger,
         "WENNER_DATA_BEGIN\n10, 12, 5.5\nEND\n",
         {}},
        {"driven rod lengths are in feet",
         Import::DrivenRod,
         "DRIVENROD_DATA_BEGIN\n8, 25.5, 61.25\nEND\n",
         {{0, 0, 8 * kFoot, 25.5, 61.25}}},
        {"the driven-rod import knows no Wenner section",
         Import::DrivenRod,
         "WENNER_DATA_BEGIN\n10, 12, 5.5, 345.6\nEND\n",
         {}},
        {"instrument section in the Schlumberger places",
         Import::Gsim,
         "GSIM_DATA_BEGIN\n30, 10, 12, 0.25, 125.5\nEND\n",
         {{10 * kFoot, 30 * kFoot, 12 * kInch, 0.25, 125.5}}},
    };
    TempFolder folder("soilsrd_rules");
    const std::string path = folder.File("case.srd");
    for (const ReadCase& c : cases) {
        RecordedUser user;
        CSoil soil(nullptr, nullptr, nullptr);
        // Starts with three blank measurements and a completed state, so a case passes only if the
        // import replaces the old records and does not add to them.
        soil.vSoilMeas.resize(3);
        soil.iInterpretationState = 2;
        WriteBytes(path, c.text);
        ASSERT_EQ(ImportFile(soil, c.kind, path), 1) << c.name;
        // New data make the earlier interpretation void, so the state falls back to 0, even when
        // the file held no measurements.
        EXPECT_EQ(soil.iInterpretationState, 0) << c.name;
        ASSERT_EQ(soil.vSoilMeas.size(), c.expected.size()) << c.name;
        EXPECT_EQ(soil.nSoilMeas, static_cast<int>(c.expected.size())) << c.name;
        for (std::size_t i = 0; i < c.expected.size(); ++i) {
            const CSoilMeasurement& m = soil.vSoilMeas[i];
            const Record& e = c.expected[i];
            EXPECT_NEAR(m.dSpacing, e.spacing, 1e-12) << c.name;
            EXPECT_NEAR(m.dCurrentSpacing, e.currentSpacing, 1e-12) << c.name;
            EXPECT_NEAR(m.dLength, e.length, 1e-12) << c.name;
            // Compared exactly, since ohms and ohm-metres are stored as read; the lengths above go
            // through a unit conversion and get a tolerance.
            EXPECT_EQ(m.dRawOhms, e.ohms) << c.name;
            EXPECT_EQ(m.dRawRho, e.rho) << c.name;
            // Each imported record must point to the soil object that now owns it, not to a
            // temporary one.
            EXPECT_EQ(m.pSoil, &soil) << c.name;
            EXPECT_EQ(m.iExcluded, 0) << c.name;
        }
        EXPECT_TRUE(user->Messages().empty()) << c.name;
    }
}

TEST(SoilDataFile, ExportsRoundTripToTheWrittenDecimals) {
    RecordedUser user;
    TempFolder folder("soilsrd_trip");
    CSoil soil(nullptr, nullptr, nullptr);
    // The values have more decimals than the files keep, so the rounding shows. For example 0.5 m
    // is 1.64042 ft, written as 1.640 and read back as 0.499872 m, which is 0.000128 m off and
    // within the 0.0001524 m allowed below.
    const std::vector<Record> rows{{0.5, 1.5, 0.3, 12.3456789, 38.7654321},
                                   {3.0123456, 9.0370368, 0.25, 0.98765432, 18.5432109},
                                   {20.0, 60.0, 0.3, 0.0123456789, 1.55555555}};
    for (const Record& r : rows) {
        CSoilMeasurement m;
        m.dSpacing = r.spacing;
        m.dCurrentSpacing = r.currentSpacing;
        m.dLength = r.length;
        m.dRawOhms = r.ohms;
        m.dRawRho = r.rho;
        // The test does not set nSoilMeas, yet all rows must come back: the exports go by the
        // vector.
        soil.vSoilMeas.push_back(m);
    }
    soil.vSoilMeas[1].iExcluded = 1;  // excluded records are written too
    // Lengths to 3 decimals of feet or inches, resistances and resistivities to 6.
    auto expectRead = [&](const CSoilMeasurement& m, const Record& r, bool currentSpacing, const char* what) {
        EXPECT_NEAR(m.dSpacing, r.spacing, 0.0005 * kFoot) << what;
        if (currentSpacing) {
            EXPECT_NEAR(m.dCurrentSpacing, r.currentSpacing, 0.0005 * kFoot) << what;
        }
        EXPECT_NEAR(m.dLength, r.length, 0.0005 * kInch) << what;
        EXPECT_NEAR(m.dRawOhms, r.ohms, 5e-7) << what;
        EXPECT_NEAR(m.dRawRho, r.rho, 5e-7) << what;
    };

    const std::string wenner = folder.File("wenner.srd");
    ASSERT_EQ(soil.Wenner_ExportSrd(wenner), 1);
    const std::string schlumberger = folder.File("schlumberger.srd");
    ASSERT_EQ(soil.Schlumberger_ExportSrd(schlumberger), 1);
    const std::string rod = folder.File("rod.srd");
    ASSERT_EQ(soil.DrivenRod_ExportSrd(rod), 1);
    // The first 40 characters cover the keyword, the CRLF line end and two values: 0.3 m as 0.984
    // ft, and 12.3456789 ohms rounded to six decimals.
    EXPECT_EQ(ReadBytes(rod).substr(0, 40), "DRIVENROD_DATA_BEGIN\r\n0.984, 12.345679, ");

    // One object takes all three files in turn. Each import replaces the records of the one
    // before, so the size checks hold without clearing.
    CSoil back(nullptr, nullptr, nullptr);
    ASSERT_EQ(back.Wenner_ImportSrd(wenner), 1);
    ASSERT_EQ(back.vSoilMeas.size(), rows.size());
    for (std::size_t i = 0; i < rows.size(); ++i)
        expectRead(back.vSoilMeas[i], rows[i], false, "Wenner");
    ASSERT_EQ(back.Schlumberger_ImportSrd(schlumberger), 1);
    ASSERT_EQ(back.vSoilMeas.size(), rows.size());
    for (std::size_t i = 0; i < rows.size(); ++i)
        expectRead(back.vSoilMeas[i], rows[i], true, "Schlumberger-Palmer");
    ASSERT_EQ(back.DrivenRod_ImportSrd(rod), 1);
    ASSERT_EQ(back.vSoilMeas.size(), rows.size());
    // The rod length is written in feet, not inches, so its rounding is twelve times coarser than
    // in the other two formats.
    for (std::size_t i = 0; i < rows.size(); ++i)
        EXPECT_NEAR(back.vSoilMeas[i].dLength, rows[i].length, 0.0005 * kFoot);

    // No measurements: the keyword and END only.
    CSoil empty(nullptr, nullptr, nullptr);
    // Writes over the earlier Wenner file, which has already been read back by now.
    ASSERT_EQ(empty.Wenner_ExportSrd(wenner), 1);
    EXPECT_EQ(ReadBytes(wenner), "WENNER_DATA_BEGIN\r\nEND\r\n");
    EXPECT_TRUE(user->Messages().empty());
}

// An instrument record is the half arrangement of one voltage probe; the Schlumberger export
// writes the whole symmetric one.
TEST(SoilDataFile, InstrumentExportsWriteDistancesOrTheSymmetricArrangement) {
    RecordedUser user;
    TempFolder folder("soilsrd_instrument");
    CSoil soil(nullptr, nullptr, nullptr);
    CSoilMeasurement m;
    m.dCurrentSpacing = 20.0;
    m.dSpacing = 2.5;
    // The voltage probe stands 10 m from each current probe, midway along the 20 m between them.
    // Its offset of 2.5 m is half the voltage spacing of the symmetric arrangement.
    m.dC1V1 = m.dC2V1 = 10.0;
    m.dLength = 0.3;
    m.dRawOhms = 0.75;
    soil.vSoilMeas.push_back(m);
    const std::string path = folder.File("instrument.srd");

    ASSERT_EQ(soil.ExportInstrumentSrd(1, path), 1);
    // Kind 1 writes the two probe distances (10 m = 32.808 ft), the spacing of 2.5 m as 8.202 ft,
    // the length in inches to six decimals and the resistance. No resistivity is written.
    EXPECT_EQ(ReadBytes(path), "GSIM_DATA_BEGIN\r\n32.808, 32.808, 8.202, 11.811024, 0.750000\r\nEND\r\n");

    // Kind 2 writes the same record to the same path as a Schlumberger section. The voltage
    // spacing and the resistance are both doubled, to 5 m and 1.5 ohms, while the current spacing
    // stays at 20 m.
    ASSERT_EQ(soil.ExportInstrumentSrd(2, path), 1);
    CSoil back(nullptr, nullptr, nullptr);
    ASSERT_EQ(back.Schlumberger_ImportSrd(path), 1);
    ASSERT_EQ(back.vSoilMeas.size(), 1u);
    const CSoilMeasurement& r = back.vSoilMeas[0];
    EXPECT_NEAR(r.dCurrentSpacing, 20.0, 0.0005 * kFoot);
    EXPECT_NEAR(r.dSpacing, 5.0, 0.0005 * kFoot);
    EXPECT_NEAR(r.dRawOhms, 1.5, 5e-7);
    // The Schlumberger-Palmer factor of s = 20 m and a = 5 m: pi b (b + a) / a with b = 7.5 m.
    EXPECT_NEAR(r.dRawRho, soiltest::kPi * 1.5 * 7.5 * 12.5 / 5.0, 5e-6);
    // The data checks find the row consistent (the spacings read back to three decimals of a foot).
    EXPECT_NEAR(r.Schlumberger_GeometricFactor(0) * r.dRawOhms, r.dRawRho, 1e-4 * r.dRawRho);
    EXPECT_TRUE(user->Messages().empty());
}

TEST(SoilDataFile, ValuesNotTakenAsWrittenAreToldAndFarRowsLeftOut) {
    RecordedUser user;
    TempFolder folder("soilsrd_values");
    const std::string path = folder.File("values.srd");
    WriteBytes(path,
               "WENNER_DATA_BEGIN\n10, 12, 5.5, 345.6\n1e308, 12, 5.5, 345.6\n20, 12, nan, 1.5x\n"
               "10, 1e999, 5.5, 345.6\nEND\n");
    CSoil soil(nullptr, nullptr, nullptr);
    ASSERT_EQ(soil.Wenner_ImportSrd(path), 1);
    ASSERT_EQ(soil.vSoilMeas.size(), 3u) << "the rows within the model's extent";
    EXPECT_EQ(soil.vSoilMeas[1].dRawOhms, 0.0);
    EXPECT_EQ(soil.vSoilMeas[1].dRawRho, 1.5);
    EXPECT_EQ(soil.vSoilMeas[2].dLength, 0.0);
    EXPECT_EQ(soil.vSrdReadWarnings,
              (std::vector<std::string>{
                  "Line 3: a spacing of 1e+308 ft lies beyond the model's +-50000 m; the row is not taken",
                  "Line 4: value 3 \"nan\" is not a finite number; 0 taken",
                  "Line 4: value 4 \"1.5x\" reads only in part; 1.5 taken",
                  "Line 5: value 2 \"1e999\" is not a finite number; 0 taken",
              }));
    EXPECT_TRUE(user->Messages().empty()) << "the import's caller tells them";
}

TEST(SoilDataFile, ExportsWriteOnlyRowsTheirImportsReadBack) {
    // A current spacing three times a spacing near the largest double was written as "inf" and
    // imported again as 0.
    RecordedUser user;
    TempFolder folder("soilsrd_export");
    const std::string path = folder.File("out.srd");
    CSoil soil(nullptr, nullptr, nullptr);
    // The first row is good and the second is not. The export must then fail as a whole, with a
    // message that counts measurements from 1.
    soil.vSoilMeas.resize(2);
    soil.vSoilMeas[0].dSpacing = 3.0;
    soil.vSoilMeas[0].dCurrentSpacing = 9.0;
    soil.vSoilMeas[1].dSpacing = 1e308;
    // Still finite in metres, but the conversion to feet multiplies by about 3.28 and passes the
    // largest double, about 1.8e308. The current spacing is the first value of a Schlumberger
    // line, hence "value 1".
    soil.vSoilMeas[1].dCurrentSpacing = 3e308;
    soil.nSoilMeas = 2;
    EXPECT_EQ(soil.Schlumberger_ExportSrd(path), 0);
    ASSERT_EQ(user->Messages().size(), 1u);
    EXPECT_EQ(user->Messages()[0].text, "Cannot Export Measurement 2 to " + path +
                                            ": its value 1 would be written as \"inf\", which does "
                                            "not read back");
    // 600000 m is about 1.9685e+06 ft, which can be written and read, so it is the check on the
    // model's extent that refuses it this time.
    soil.vSoilMeas[1].dCurrentSpacing = 6e5;
    soil.vSoilMeas[1].dSpacing = 1.0;
    user->Clear();
    EXPECT_EQ(soil.Schlumberger_ExportSrd(path), 0);
    ASSERT_EQ(user->Messages().size(), 1u);
    EXPECT_EQ(user->Messages()[0].text, "Cannot Export Measurement 2 to " + path +
                                            ": its current spacing of 1.9685e+06 ft lies beyond the model's "
                                            "+-50000 m");
}

TEST(SoilDataFile, UnreadableFileLeavesTheMeasurementsAlone) {
    RecordedUser user;
    TempFolder folder("soilsrd_missing");
    CSoil soil(nullptr, nullptr, nullptr);
    soil.vSoilMeas.resize(2);
    soil.nSoilMeas = 2;
    // A successful import would set this to 0. It must stay 2 here, as the old measurements and
    // their interpretation still belong together.
    soil.iInterpretationState = 2;
    const std::string path = folder.File("missing.srd");
    EXPECT_EQ(soil.Wenner_ImportSrd(path), 0);
    EXPECT_EQ(soil.vSoilMeas.size(), 2u);
    EXPECT_EQ(soil.iInterpretationState, 2);
    ASSERT_EQ(user->Messages().size(), 1u);
    EXPECT_EQ(user->Messages()[0].text, "Cannot Open File: " + path);

    user->Clear();
    // The folder in this path does not exist, so the file cannot be created.
    const std::string blocked = folder.File("no_such_folder/out.srd");
    EXPECT_EQ(soil.Wenner_ExportSrd(blocked), 0);
    ASSERT_EQ(user->Messages().size(), 1u);
    EXPECT_EQ(user->Messages()[0].text, "Cannot Create File: " + blocked);
}

// Feeds damaged variants of a good file to the Schlumberger import. An import may refuse a file,
// but one that accepts it must leave finite values within the model's extent that can be exported
// again.
TEST(SoilDataFile, SurvivesDamage) {
    RecordedUser user;
    TempFolder folder("soilsrd_fuzz");
    const std::string path = folder.File("damaged.srd");
    // The same object serves all the damaged inputs, so each import also has to cope with the
    // records the previous one left.
    CSoil soil(nullptr, nullptr, nullptr);
    // Holds both a Schlumberger and a Wenner section, so the damage reaches both line forms this
    // import reads, as well as the comment, keywords and END.
    const std::string good =
        "! yard survey\r\nSCHLUMBERGER_DATA_BEGIN\r\n3.0, 1.0, 12.0, 2.5, 15.708\r\n9.0, 3.0, 12.0, 0.9, "
        "16.965\r\n30.0, 10.0, 12.0, 0.25, 15.708\r\nWENNER_DATA_BEGIN\r\n10, 12, 5.5, 345.6\r\nEND\r\n";
    readerfuzz::Run({.name = "soil data file", .format = readerfuzz::Format::Text},
                    readerfuzz::TextBytes(good), [&](const readerfuzz::Bytes& bytes) {
                        WriteBytes(path, std::string(bytes.begin(), bytes.end()));
                        if (soil.Schlumberger_ImportSrd(path)) {
                            EXPECT_EQ(soil.nSoilMeas, static_cast<int>(soil.vSoilMeas.size()));
                            for (const CSoilMeasurement& m : soil.vSoilMeas) {
                                EXPECT_TRUE(std::isfinite(m.dSpacing) && std::isfinite(m.dRawOhms) &&
                                            std::isfinite(m.dRawRho));
                                EXPECT_LE(std::fabs(m.dCurrentSpacing), Electrode::kCoordinateLimit);
                            }
                            // What was read exports and reads back as it was exported.
                            const std::string out = path + ".out";
                            // Whatever the import accepted, the export must be able to write: the
                            // two have to apply the same limits to a row.
                            ASSERT_EQ(soil.Schlumberger_ExportSrd(out), 1);
                            const std::string exported = ReadBytes(out);
                            ASSERT_EQ(soil.Schlumberger_ImportSrd(out), 1);
                            ASSERT_EQ(soil.Schlumberger_ExportSrd(out), 1);
                            // The exported texts are compared, not the values with the first
                            // import, because the first export rounds to the written decimals.
                            // After that rounding, another read and write must change nothing.
                            ASSERT_EQ(ReadBytes(out), exported);
                        }
                    });
}

}  // namespace
