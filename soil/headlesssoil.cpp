/*
 * Fits a layered soil to the measurements of a .srd file without any form, and computes apparent
 * resistivities straight from given layers. A fit goes from the section keyword to the matching
 * importer and on to the CSoil's worker, whose final state and status text decide the result.
 * RmsErrorPercent then compares the model resistances with the measured ones held in the same
 * records. The forward calculations use no CSoil: each sets up its own trial model and solver, and
 * the two methods differ only in the formula they hand to a shared template.
 */
#include "soil/headlesssoil.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <numbers>

#include "common/appdefaults.h"
#include "common/messagebox.h"
#include "common/textfile.h"
#include "common/tokenizer.h"
#include "soil/csoil.h"
#include "soil/soilstatustext.h"
#include "soil/soiltrialmodel.h"
#include "solver/m139slvr.h"

namespace {

/// The soil status text the run ended with, or `fallback`.
std::string LastReason(const std::string& fallback) {
    std::string status = GetSoilStatusText();
    return status.empty() ? fallback : status;
}

}  // namespace

int SrdMethodOf(const std::string& path) {
    common::TextFile file;
    if (!file.OpenForReading(path))
        return -1;
    std::string line;
    std::string tokens[1];
    // Only the first token of a line counts, compared in upper case, so "wenner_data_begin"
    // matches too.
    while (file.ReadLine(line)) {
        if (TokenizeLine(line, tokens, 1) == 0)
            continue;
        std::string word = tokens[0];
        std::transform(word.begin(), word.end(), word.begin(),
                       [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
        if (word == "WENNER_DATA_BEGIN")
            return 1;
        if (word == "DRIVENROD_DATA_BEGIN")
            return 2;
        if (word == "SCHLUMBERGER_DATA_BEGIN")
            return 4;
        if (word == "GSIM_DATA_BEGIN")
            return 5;
        // An END ahead of any known section ends the search; later lines are not read.
        if (word == "END")
            return 0;
    }
    return 0;
}

int FitSrdFile(CSoil& soil, const std::string& path, int layers, std::string& error) {
    const int method = SrdMethodOf(path);
    if (method < 0) {
        error = "Cannot Open File: " + path;
        return 0;
    }
    if (method == 0 || method == 2) {
        error = method == 0 ? "No soil measurement section in " + path
                            : "Driven rod files carry no electrode arrangement: " + path;
        return 0;
    }
    // Method 5 becomes data code 4 here, so that the code agrees with the importer called below.
    soil.iSoilDataCode = method == 1 ? 1 : 4;
    soil.nSoilLayers = layers;
    const int read = method == 1 ? soil.Wenner_ImportSrd(path) : soil.Schlumberger_ImportSrd(path);
    if (!read) {
        error = "Cannot Open File: " + path;
        return 0;
    }
    for (CSoilMeasurement& m : soil.vSoilMeas)
        m.dDiameter = kHeadlessProbeDiameter;
    // Cleared before the run so that LastReason cannot return the text of an earlier one.
    SetSoilStatusText("");
    if (!soil.RunInterpretation()) {
        error = "The measurements did not pass the data checks";
        return 0;
    }
    // The outcome is known only once the worker has ended, so the state is tested after the wait.
    soil.WaitForInterpretation();
    if (soil.iInterpretationState != 2) {
        error = LastReason("Computations Failed...");
        return 0;
    }
    return 1;
}

double RmsErrorPercent(const CSoil& soil) {
    double sum = 0.0;
    int count = 0;
    // A measured resistance of zero is left out because it is the divisor. Measured 10 and 20 Ohms
    // against modelled 11 and 18 give +0.1 and -0.1, hence 10 percent.
    for (const CSoilMeasurement& m : soil.vSoilMeas)
        if (m.iExcluded == 0 && m.dSoilMeasOhms != 0.0) {
            const double relative = (m.dSoilModelOhms - m.dSoilMeasOhms) / m.dSoilMeasOhms;
            sum += relative * relative;
            ++count;
        }
    // With no usable measurement the result is 0, the same as for a perfect fit.
    return count > 0 ? 100.0 * std::sqrt(sum / count) : 0.0;
}

namespace {

/// The apparent resistivity of each arrangement over the layered soil: `apparent` takes the set-up
/// solver and the arrangement's index.
template <class Apparent>
int ApparentResistivities(const std::vector<SoilLayer>& layers, std::size_t count, const Apparent& apparent,
                          std::vector<double>& resistivities, std::string& error) {
    // Declared before the solver, which is given its address, so that it is destroyed after it.
    SoilTrialModel model;
    model.vLayers = layers;
    M139Slvr solver;
    solver.AttachModel(nullptr, &model);
    std::string reason;
    // The limits are checked first: the images are not built for a soil that fails them, and an
    // empty reason then points to the set-up.
    if (!CheckSoilLayerLimits(layers, &reason) || !solver.SetupSoilModel(-1.0, 0, 0)) {
        error = reason.empty() ? "The soil's images could not be built" : reason;
        return 0;
    }
    resistivities.clear();
    for (std::size_t i = 0; i < count; ++i)
        resistivities.push_back(apparent(solver, i));
    return 1;
}

}  // namespace

int WennerApparentResistivities(const std::vector<SoilLayer>& layers, const std::vector<double>& spacings,
                                std::vector<double>& resistivities, std::string& error) {
    return ApparentResistivities(
        layers, spacings.size(),
        [&spacings](const M139Slvr& solver, std::size_t i) {
            // The Wenner formula 2*pi*a*R: at 10 m spacing, a kernel of 1.5915 Ohms gives about
            // 100 Ohm-meters.
            return 2.0 * std::numbers::pi * spacings[i] * solver.Soil().WennerSoilKernel(spacings[i]);
        },
        resistivities, error);
}

int SchlumbergerApparentResistivities(const std::vector<SoilLayer>& layers,
                                      const std::vector<SchlumbergerSpacing>& spacings,
                                      std::vector<double>& resistivities, std::string& error) {
    return ApparentResistivities(
        layers, spacings.size(),
        [&spacings](const M139Slvr& solver, std::size_t i) {
            // A temporary record carries the two spacings so that the measurement's own geometric
            // factor can be used.
            CSoilMeasurement m;
            m.dSpacing = spacings[i].potential;
            m.dCurrentSpacing = spacings[i].current;
            return m.Schlumberger_GeometricFactor(0) *
                   solver.Soil().SchlumbergerSoilKernel(spacings[i].potential, spacings[i].current);
        },
        resistivities, error);
}
