/*
 * Combines four terminal impedances of the solver into the one seen between two terminals, and
 * prints it as a single value in ohms or as a table in milliohms. The table sorts a copy of the
 * names with an index beside it, so the solver is still asked by its own terminal numbers. Ground
 * model 3 adds the reactance to both outputs.
 */
#include "ground/pointtopointimpedance.h"

#include <cmath>
#include <vector>

#include "common/cformat.h"
#include "common/datetimetext.h"
#include "common/heapsort.h"
#include "solver/m139slvr.h"

namespace {

constexpr double kMilliohmsPerOhm = 1000.0;

}  // namespace

bool SolverPointToPointImpedance(const M139Slvr& solver, int i, int j, std::complex<double>& z) {
    std::complex<double> zii, zjj, zij, zji;
    // The output stays untouched unless all four values are there.
    if (!solver.TerminalImpedance(i, i, zii) || !solver.TerminalImpedance(j, j, zjj) ||
        !solver.TerminalImpedance(i, j, zij) || !solver.TerminalImpedance(j, i, zji))
        return false;
    // With Zii = 2, Zjj = 3 and both mutual terms 0.5, the result is 4 ohms.
    z = zii + zjj - zij - zji;
    return true;
}

std::string FormatPointToPointImpedance(int model, std::complex<double> z) {
    using common::CFormat;
    if (model != 3)
        return CFormat("%.4f Ohms", z.real());
    // The sign is printed before the j, so the value is negated: 1 and -0.25 give "1.0000 -
    // j0.2500 Ohms".
    if (z.imag() < 0.0)
        return CFormat("%.4f - j%.4f Ohms", z.real(), -z.imag());
    return CFormat("%.4f + j%.4f Ohms", z.real(), z.imag());
}

std::string PointToPointReportText(const M139Slvr& solver, const std::string& caseTitle,
                                   const std::string& systemName, std::int64_t time) {
    using common::CFormat;
    std::string text =
        "\n"
        "**********************************************\n"
        "*                                            *\n"
        "*       Point to Point Impedance Report      *\n"
        "*                                            *\n"
        "**********************************************\n"
        "\n";
    text += "Date and Time:         " + FormatTimeText(time, "%m/%d/%y, %H:%M:%S") + "\n";
    text += "Case Title:            " + caseTitle + "\n";
    text += "Grounding System:      " + systemName + "\n";

    const int model = solver.GetGroundModel();
    const bool complex = model == 3;
    // Another model gets the header alone, without a table.
    if (model < 1 || model > 3)
        return text + "\n\n";
    const std::vector<std::string>& all = solver.TerminalNames();
    // The smaller of the two counts keeps the copy below within the name list.
    const int terminals = std::min(solver.TerminalCount(), static_cast<int>(all.size()));
    std::vector<std::string> names(all.begin(), all.begin() + terminals);
    std::vector<std::int32_t> index(static_cast<std::size_t>(terminals));
    for (int t = 0; t < terminals; ++t)
        index[static_cast<std::size_t>(t)] = t;
    // Names C, A, B become A, B, C with index 1, 2, 0; the index leads from a sorted name back to
    // the solver's terminal.
    SortStringsWithIndex(names.data(), index.data(), terminals);

    const std::string dashes = complex ? "--------------  --------------  --------------  --------------\n"
                                       : "--------------  --------------  --------------\n";
    text += complex ? "\n                                  Resistance       Reactance\n"
                      " From Terminal    To Terminal     (milliOhms)     (milliOhms)\n"
                    : "\n                                   Resistance\n"
                      " From Terminal    To Terminal     (milliOhms)\n";
    text += dashes;
    for (int a = 0; a < terminals; ++a)
        for (int b = 0; b < terminals; ++b) {
            if (a == b)
                continue;
            std::complex<double> z;
            // A pair without an impedance is left out and the table goes on, so it can consist of
            // its heading and dashes alone.
            if (!SolverPointToPointImpedance(solver, index[static_cast<std::size_t>(a)],
                                             index[static_cast<std::size_t>(b)], z))
                continue;
            const char* from = names[static_cast<std::size_t>(a)].c_str();
            const char* to = names[static_cast<std::size_t>(b)].c_str();
            text += complex ? CFormat("%14s  %14s  %14.2f  %14.2f\n", from, to, z.real() * kMilliohmsPerOhm,
                                      z.imag() * kMilliohmsPerOhm)
                            : CFormat("%14s  %14s  %14.2f\n", from, to, z.real() * kMilliohmsPerOhm);
        }
    text += dashes;
    return text + "\n\n";
}
