/*
 * Extends the 3001 window with a tenth step and six stages of its own, and plots the stored CT
 * corrections once the detailed report has been shown. The base class still drives the form, the
 * worker and the step marks, and reaches this model through the overridden methods.
 */
#include "instrument/calibration/ctestcal_4001.h"

#include <complex>
#include <memory>

#include "common/angleunits.h"
#include "common/folders.h"
#include "common/programname.h"
#include "forms/cxdialog.h"
#include "forms/cxplot.h"
#include "instrument/kyrdaq.h"

const char* CTestCal_4001::FormFile() const {
    return "TestCal_4001.DFE";
}

std::vector<std::string> CTestCal_4001::StepNames() const {
    std::vector<std::string> names = CTestCal_3001::StepNames();
    // Appending keeps the first nine step numbers unchanged. The new step is number 9, and each
    // text item behind the list moves up by one, so the serial number is item 10 and the status
    // item 14.
    names.emplace_back("Ext. CT Test");
    return names;
}

int CTestCal_4001::StageCount() const {
    return 6;
}

void CTestCal_4001::RunStage(int stage) {
    switch (stage) {
        case 1:
            pCalDaq->TestKitStage1_4001();
            break;
        case 2:
            pCalDaq->TestKitStage2_4001();
            break;
        case 3:
            pCalDaq->TestKitStage3_4001();
            break;
        case 4:
            pCalDaq->TestKitStage4_4001();
            break;
        case 5:
            pCalDaq->TestKitStage5_4001();
            break;
        case 6:
            pCalDaq->TestKitStage6_4001();
            break;
        default:
            break;
    }
}

void CTestCal_4001::AfterDetailedReport() {
    // The report button may be pressed while a stage fills the corrections: show them afterwards only.
    if (!bRunning)
        ShowCtCorrection(*pCalDaq);
}

void CTestCal_4001::ShowCtCorrection(const KyrDaq& daq) {
    auto form = std::make_unique<CxDialog>();
    form->m_formFilePath = GetFactoryDataDir() + "CT_CORRECTION.DFE";
    form->m_programName = GetProgramName();
    form->m_caption = "Calibration";
    if (!form->LoadForm())
        return;
    for (int p = 0; p < 2; ++p) {
        CxPlot* plot = form->Plot(p);
        if (plot == nullptr)
            continue;
        plot->m_curveCount = 3;
        for (int r = 0; r < 3; ++r) {
            const auto& f = daq.vCtCalFreq[static_cast<std::size_t>(r)];
            const auto& c = daq.vCtCalValue[static_cast<std::size_t>(r)];
            // The shorter of the two lists sets the count, so the fill loop below stays inside
            // both; an empty list gives a curve without points.
            plot->m_curves[r].pointCount = static_cast<int>(std::min(f.size(), c.size()));
        }
        // The point counts must be set before this call, and the curves are filled only after it.
        plot->AllocateCurves();
        for (int r = 0; r < 3; ++r) {
            const auto& f = daq.vCtCalFreq[static_cast<std::size_t>(r)];
            const auto& c = daq.vCtCalValue[static_cast<std::size_t>(r)];
            PlotCurve& curve = plot->m_curves[r];
            for (int i = 0; i < curve.pointCount; ++i) {
                const auto k = static_cast<std::size_t>(i);
                curve.x[k] = f[k];
                // Plot 0 takes the magnitude and plot 1 the phase in degrees. A correction of 0+1i
                // gives 1 on the first and 90 on the second.
                curve.y[k] = p == 0 ? std::abs(c[k]) : std::arg(c[k]) * kDegreesPerRadian;
            }
        }
    }
    form->DoModal();
}
