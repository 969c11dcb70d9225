#pragma once

#include <memory>
#include <string>

#include "common/folders.h"
#include "elements/elementfactory.h"
#include "instrument/acquisitionflags.h"
#include "instrument/measurementhooks.h"
#include "library/clbe.h"
#include "solver/programmodes.h"
#include "tests/common/testsupport.h"
#include "tests/instrument/linkfixture.h"
#include "tools/kyr-acquire/acquiresession.h"

/// A case measured on an emulated unit and played back: the probe rods become elements of their
/// real classes, with their conductor from the shipped library.
class PlaybackTest : public LinkTest {
protected:
    void SetUp() override {
        LinkTest::SetUp();
        RegisterElementClasses();
        m_savedLibrary = g_Lbe.sLibraryDir;
        g_Lbe.sLibraryDir = common::InstallRoot() + "APPS/LBE/";
    }
    void TearDown() override {
        m_session.reset();
        InstallMeasurementHooks({});
        iKyrFunction = 0;
        g_bStopRequested = 0;
        g_Lbe.sLibraryDir = m_savedLibrary;
        LinkTest::TearDown();
    }

    /// Measures a new fall-of-potential case (its set-up segments the case with the data check) on
    /// an emulated 2001 with two records and one calibration record.
    void MeasureFallOfPotentialCase() {
        StartUnit(2001);
        m_session = std::make_unique<kyracquire::AcquireSession>();
        ASSERT_TRUE(m_session->Connect(m_unit->Path(), 0.1)) << m_session->Error();
        ASSERT_TRUE(m_session->NewCase(m_folder.File("SITE1"), 8));
        KyrDaq& daq = m_session->Daq();
        daq.NITER_MEAS = 2;
        daq.NITER_CAL = 1;
        ASSERT_TRUE(m_session->Measure()) << daq.sRunErrorText;
    }

    commontest::TempFolder m_folder{"playback"};
    std::unique_ptr<kyracquire::AcquireSession> m_session;
    std::string m_savedLibrary;
};
