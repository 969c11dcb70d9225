#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "common/appdefaults.h"
#include "common/appglobals.h"
#include "common/folders.h"
#include "elements/elementdirectives.h"
#include "ground/m139data.h"
#include "instrument/acquisitionflags.h"
#include "instrument/calibrationfilenames.h"
#include "instrument/caseelectrodes.h"
#include "instrument/casehooks.h"
#include "instrument/caselinks.h"
#include "instrument/kyrdaq.h"
#include "instrument/linkglobals.h"
#include "platform/api/services.h"
#include "platform/testing/recordinguserinteraction.h"
#include "platform/testing/scopedservice.h"
#include "solver/ccondseg.h"
#include "solver/m139slvr.h"
#include "tests/common/testsupport.h"
#include "tests/instrument/plaincase.h"
#include "tests/solver/m139slvrtestaccess.h"

// Case-file tests start from a program just set up (name tables filled, no hooks, recording user
// interaction) and an acquisition object linked, as a document links it, to its ground model and
// solver and to plain holders of the case objects above it. Each test has a private folder.
class CaseTest : public ::testing::Test {
protected:
    CaseTest() : m_folder(::testing::UnitTest::GetInstance()->current_test_info()->name()) {}

    void SetUp() override {
        InitAppDefaults();
        LoadElementDirectives(kElementDirectiveResource);
        g_DeveloperTree = 0;
        iKyrFunction = 0;
        g_CaseSerialNumber = 17;
        iCaseKyrUnitID = 2001;
        InstallCaseHooks({});
        ResetAcquisitionFlags();
        ResetCalibrationFileNames();
        SetUserDataDir(m_folder.Path().string());
        m_daq = MakeDaq();
    }

    void TearDown() override {
        SetUserDataDir("");
        InstallCaseHooks({});
        // The calibration file names point into this test's folder, which ends with the test.
        ResetCalibrationFileNames();
        ResetAcquisitionFlags();
    }

    /// A fresh acquisition object with its own plain case objects, as a new document has them.
    using Case = PlainCase;
    static std::unique_ptr<Case> MakeDaq() { return std::make_unique<Case>(); }

    KyrDaq& Daq() { return m_daq->daq; }
    M139Data& Ground() { return m_daq->ground; }
    std::vector<CaseElectrode> Electrodes() { return ListCaseElectrodes(m_daq->ground); }
    std::string File(const std::string& name) const { return m_folder.File(name); }
    std::vector<std::string> Messages() const {
        std::vector<std::string> texts;
        for (const auto& m : m_ui->Messages())
            texts.push_back(m.text);
        return texts;
    }

    commontest::TempFolder m_folder;
    platform::testing::ScopedService<platform::testing::RecordingUserInteraction> m_ui;
    std::unique_ptr<Case> m_daq;
};

/// Lines of a text file written with CR LF ends, as one string.
inline std::string CrLf(const std::vector<std::string>& lines) {
    std::string text;
    for (const auto& l : lines)
        text += l + "\r\n";
    return text;
}

/// A small segmentation whose tables agree: two buried segments in a chain, one in each of the groups
/// "AB" and "", a terminal "T1" on the first group and the second group inner, and measurement-model
/// values for the six probes. Each segment's binary record is kSegmentRecordBytes long.
inline void SegmentForResults(M139Slvr& s) {
    s.ClearSegmentation();
    for (int k = 0; k < 2; ++k) {
        auto segment = std::make_unique<CCondSeg>(s.AttachedModel(), &s);
        segment->ptEnd1 = Point3D(k, 0, -0.5);
        segment->ptEnd2 = Point3D(k + 1, 0, -0.5);
        segment->dDiameter = 0.01;
        segment->iGroup = k;
        segment->iPlacement = CCondSeg::kBuried;
        segment->iNode1 = k;
        segment->iNode2 = k + 1;
        segment->iCentreNode = 3 + k;
        segment->UpdateGeometry(1);
        s.ConductorSegments().Append(std::move(segment));
    }
    SolverState(s).nSegments = 2;
    SolverState(s).nGndGroups = 2;
    SolverState(s).nNetNodes = 3;
    SolverState(s).nAerNodes = 0;
    SolverState(s).nGndNodes = 2;
    SolverState(s).nGndTerminals = 1;
    SolverState(s).nInnerNodes = 1;
    SolverState(s).iFirstSegOfGroup = {0, 1, 2};
    SolverState(s).iTermToGroup = {0};
    SolverState(s).iTermToNode = {1};
    SolverState(s).iGroupToTerm = {0, -1};
    SolverState(s).iInnerToGroup = {1};
    SolverState(s).sGrpSymbolicName = {"AB", ""};
    SolverState(s).vGndTerminalNames = {"T1"};
    SolverState(s).dCRetProbeFactor = 1e-3;
    SolverState(s).dGrdResFreOvRho = 42;
    if (SolverState(s).dPrbCentreX == nullptr)
        s.AllocateProbeArrays();
    for (int j = 0; j < 6; ++j) {
        SolverState(s).dPrbCentreX[j] = 10.0 * j;
        SolverState(s).pseudo_cg[j] = -0.5 * j;
    }
}
/// Version, eight int32, five doubles, three points and two empty texts.
inline constexpr std::size_t kSegmentRecordBytes = 4 + 8 * 4 + 5 * 8 + 9 * 8 + 4 + 4;
