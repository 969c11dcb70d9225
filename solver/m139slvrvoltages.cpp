// Earth, touch and step voltages of a solved grounding system, the reference and maximum voltages
// of the plot frames, and the group and terminal names of their forms. Every voltage is the sum of
// the potentials that the buried segments' earth currents raise at a point.

#include <algorithm>
#include <cmath>
#include <limits>

#include "common/appglobals.h"
#include "common/messagebox.h"
#include "geometry/segmentgeometry.h"
#include "solver/ccondseg.h"
#include "solver/groundsolution.h"
#include "solver/m139slvr.h"
#include "solver/stepvoltages.h"

namespace {

using Complex = std::complex<double>;

}  // namespace

// The loop is bounded by the smaller of nSegments and the number of stored segments, so it stays
// inside vCondSegs when the two differ. Without segments the voltage is 0.
Complex M139Slvr::EarthVoltageValue(const Point3D& point) const {
    Complex voltage = 0.0;
    const int count = std::min(nSegments, vCondSegs.Count());
    for (int i = 0; i < count; ++i)
        vCondSegs[i].AddPointVoltage(point, voltage);
    return voltage;
}

// The whole sum is computed and recorded before the stop flag is read, so `voltage` holds a full
// value even when 0 comes back; 0 means that a stop was requested, not that the sum failed.
// dMaxPointVoltage keeps growing from call to call until SetMaxSoilVoltage clears it.
int M139Slvr::ComputePointVoltage(const Point3D& point, Complex& voltage) {
    voltage = EarthVoltageValue(point);
    dMaxPointVoltage = std::max(dMaxPointVoltage, std::abs(voltage));
    return g_bStopRequested.load(std::memory_order_relaxed) ? 0 : 1;
}

int M139Slvr::EarthVoltageAt(double x, double y, double z, Complex& voltage) {
    return ComputePointVoltage(Point3D(x, y, z), voltage);
}

int M139Slvr::EarthVoltageAtPoint(double x, double y, double z, Complex& voltage) {
    return EarthVoltageAt(x, y, z, voltage) ? 1 : 0;
}

// When a stop makes this return 0, `voltage` already holds the earth voltage and not the touch
// voltage, so the result must be checked before the value is used.
int M139Slvr::TouchVoltageAt(double x, double y, double z, Complex& voltage) {
    if (!EarthVoltageAt(x, y, z, voltage))
        return 0;
    voltage = cRefVoltage - voltage;
    return 1;
}

// Works in two locals, so `voltage` keeps its old value on failure. The conductor lookup comes
// first: when it fails it has shown its message, and the sum over the segments is skipped.
int M139Slvr::NearestConductorTouchVoltageAt(double x, double y, double z, Complex& voltage) {
    Complex conductor, earth;
    if (!GetNearestConductorVoltage(x, y, conductor) || !EarthVoltageAt(x, y, z, earth))
        return 0;
    voltage = conductor - earth;
    return 1;
}

int M139Slvr::GetNearestConductorVoltage(double x, double y, Complex& voltage) {
    std::string failure;
    if (NearestConductorVoltageValue(x, y, voltage, &failure))
        return 1;
    KyrMessageBox(failure);
    return 0;
}

bool M139Slvr::SegmentConductorVoltage(const CCondSeg& segment, Complex& voltage) const {
    // Under ground model A every conductor of a group is at the group's voltage; the other models
    // solve a voltage per earthed segment.
    if (GetGroundModel() == 0) {
        if (cvec_GrpVoltage == nullptr || segment.iGroup < 0 || segment.iGroup >= nGndGroups)
            return false;
        voltage = cvec_GrpVoltage[segment.iGroup];
        return true;
    }
    // Rows of cvec_SegVoltage follow the centre nodes, which are numbered after the end nodes:
    // with 10 end nodes, centre node 12 has row 2. A node index below EndNodeCount() gives a
    // negative row and is refused.
    const int row = segment.iCentreNode - EndNodeCount();
    if (cvec_SegVoltage == nullptr || row < 0 || row >= nGndNodes)
        return false;
    voltage = cvec_SegVoltage[row];
    return true;
}

bool M139Slvr::NearestConductorVoltageValue(double x, double y, Complex& voltage,
                                            std::string* failure) const {
    const bool modelA = GetGroundModel() == 0;
    auto fail = [failure](const char* text) {
        if (failure != nullptr)
            *failure = text;
        return false;
    };
    if ((modelA && cvec_GrpVoltage == nullptr) || (!modelA && cvec_SegVoltage == nullptr))
        return fail("M139Slvr::GetNearestConductorVoltage Failed.");
    return NearestConductorVoltageOf(
        vCondSegs, [this](const CCondSeg& s, Complex& v) { return SegmentConductorVoltage(s, v); }, x, y,
        voltage, failure);
}

int M139Slvr::GetNearestConductorVoltageXY(double x, double y, Complex& voltage) {
    return GetNearestConductorVoltage(x, y, voltage);
}

double M139Slvr::EarthVoltageMagnitudeAt(double x, double y, double z) {
    Complex v;
    EarthVoltageAt(x, y, z, v);
    return std::abs(v);
}

double M139Slvr::TouchVoltageMagnitudeAt(double x, double y, double z) {
    Complex v;
    EarthVoltageAt(x, y, z, v);
    // The difference is taken between complex values before the magnitude: a reference of 100 V
    // and an earth voltage of 100 V a quarter period apart give about 141 V, not 0.
    return std::abs(cRefVoltage - v);
}

// The returned function keeps a pointer to this solver and must not be used after the solver is
// gone. Each point it evaluates also counts towards dMaxPointVoltage, and a stop request goes
// unnoticed here, since the result of ComputePointVoltage is dropped.
EarthPotential M139Slvr::EarthPotentialFunction() {
    return [this](const Point3D& p) {
        Complex v;
        ComputePointVoltage(p, v);
        return v;
    };
}

int M139Slvr::StepVoltageGradientAt(double x, double y, double z, Complex& voltage) {
    voltage = StepVoltageGradient(EarthPotentialFunction(), Point3D(x, y, z), dStepDistance);
    return 1;
}

int M139Slvr::StepVoltageGradient4At(double x, double y, double z, Complex& voltage) {
    voltage = StepVoltageGradient4(EarthPotentialFunction(), Point3D(x, y, z), dStepDistance);
    return 1;
}

int M139Slvr::StepVoltageInPolygonAt(double x, double y, double z, const std::vector<Point3D>& polygon,
                                     Complex& voltage) {
    voltage = StepVoltageInPolygon(EarthPotentialFunction(), Point3D(x, y, z), dStepDistance, polygon);
    return 1;
}

// A search result of exactly 0 leaves `voltage` unchanged while 1 is still returned, so the caller
// has to give it a starting value.
int M139Slvr::MaxStepVoltageSearchAt(double x, double y, double z, Complex& voltage) {
    const Complex found = MaxStepVoltageSearch(EarthPotentialFunction(), Point3D(x, y, z), dStepDistance);
    if (found != Complex())
        voltage = found;
    return 1;
}

int M139Slvr::MaxStepVoltageAt(double x, double y, double z, Complex& voltage, int n) {
    const Complex found = MaxStepVoltage(EarthPotentialFunction(), Point3D(x, y, z), dStepDistance, n);
    if (found != Complex())
        voltage = found;
    return 1;
}

double M139Slvr::PathStepVoltageAt(double x, double y, double z) {
    return PathStepVoltage(EarthPotentialFunction(), Point3D(x, y, z), dStepDistance);
}

int M139Slvr::SetMaxSoilVoltage() {
    // Both maxima are cleared before the model is checked, so they read 0 after an invalid model
    // too.
    dMaxPointVoltage = 0.0;
    dMaxSoilVoltage = 0.0;
    const int model = GetGroundModel();
    if (model < 0 || model > 3) {
        KyrMessageBox("Invalid Ground Resistance Model Option in M139Slvr::SetMaxSoilVoltage()");
        return 0;
    }
    // Model 0 has one voltage per group, models 1 to 3 one per terminal. Array and count must be
    // picked by the same test, or the loop could run past the array.
    const Complex* voltages = model == 0 ? cvec_GrpVoltage : cvec_TermVoltage;
    const int count = model == 0 ? nGndGroups : nGndTerminals;
    for (int i = 0; voltages != nullptr && i < count; ++i)
        dMaxSoilVoltage = std::max(dMaxSoilVoltage, std::abs(voltages[i]));
    return 1;
}

// `n` counts groups under model 0 and terminals under models 1 to 3. An invalid model leaves
// cRefVoltage as it was, whereas a missing voltage or an index out of range sets it to 0 and
// warns.
void M139Slvr::UpdateTouchReferenceVoltage(int n) {
    const int model = GetGroundModel();
    if (model < 0 || model > 3) {
        KyrMessageBox("Invalid Ground Model in M139Slvr::UpdateTouchReferenceVoltage()");
        return;
    }
    const Complex* voltages = model == 0 ? cvec_GrpVoltage : cvec_TermVoltage;
    const int count = model == 0 ? nGndGroups : nGndTerminals;
    if (voltages != nullptr && n >= 0 && n < count) {
        cRefVoltage = voltages[n];
        return;
    }
    cRefVoltage = 0.0;
    KyrMessageBox("WARNING: Ref Voltage Not Available...");
}

std::string M139Slvr::GetGroupName(int n) const {
    if (n < 0 || n >= nGndGroups || n >= static_cast<int>(sGrpSymbolicName.size()))
        return "Undefined";
    std::string name = sGrpSymbolicName[static_cast<std::size_t>(n)];
    // The terminal's name follows in brackets only if the host, the group's entry and that
    // terminal's name all exist; otherwise the group name stands alone.
    if (pHost != nullptr && n < static_cast<int>(iGroupToTerm.size())) {
        const int terminal = iGroupToTerm[static_cast<std::size_t>(n)];
        if (terminal >= 0 && terminal < static_cast<int>(pHost->vInterfaceNames.size()))
            name += " (" + pHost->vInterfaceNames[static_cast<std::size_t>(terminal)] + ")";
    }
    return name;
}

std::string M139Slvr::GetTerminalName(int n) const {
    if (n < 0 || n >= nGndTerminals || n >= static_cast<int>(vGndTerminalNames.size()))
        return "Undefined";
    return vGndTerminalNames[static_cast<std::size_t>(n)];
}

int M139Slvr::FindGroupByName(const std::string& name) const {
    const auto found = std::find(sGrpSymbolicName.begin(), sGrpSymbolicName.end(), name);
    return found == sGrpSymbolicName.end() ? -1 : static_cast<int>(found - sGrpSymbolicName.begin());
}

int M139Slvr::HasGroupName(const std::string& name) const {
    return FindGroupByName(name) >= 0 ? 1 : 0;
}

int M139Slvr::IsTerminalIndex(int node) const {
    // Limits the search to the terminals in use and keeps its end inside iTermToNode when the list
    // is shorter than nGndTerminals.
    const int count = std::min(nGndTerminals, static_cast<int>(iTermToNode.size()));
    return std::find(iTermToNode.begin(), iTermToNode.begin() + count, node) != iTermToNode.begin() + count
               ? 1
               : 0;
}
