/*
 * Builds a name-sorted list of transfer functions from the .xpm files of one folder and answers
 * questions about them by index. Load finds the files and has each entry read its own; FindByName
 * turns a name into an index, which the numeric look-ups take. An index holds only until the next
 * Load or Clear, since these rebuild or empty the list. The phase view settings are globals and so
 * outlive any one form.
 */
#include "instrument/calibration/daulibrary.h"

#include <algorithm>
#include <cmath>

#include "common/ansitext.h"
#include "common/appdefaults.h"
#include "common/filesearch.h"
#include "common/folders.h"
#include "common/pathnames.h"
#include "common/pathresolver.h"

int g_DauUnwrapPhase = 1;
double g_DauUnwrapThreshold = 250.0;

void ResetDauPhaseView() {
    g_DauUnwrapPhase = 1;
    g_DauUnwrapThreshold = 250.0;
}

namespace {
constexpr const char* kDauFolder = "APPS/DAU";
}

// With a threshold of 250 the points 170, -170, -160 become 170, 190, 200: the step of -340 adds a
// turn, and the offset carries it on to the last point. The first point is never changed, and a
// step of exactly the threshold is no wrap.
void UnwrapPhaseDegrees(std::span<double> phases, double threshold) {
    double offset = 0.0;
    for (std::size_t i = 1; i < phases.size(); ++i) {
        phases[i] += offset;
        const double step = phases[i] - phases[i - 1];
        if (step < -threshold) {
            phases[i] += 360.0;
            offset += 360.0;
        } else if (step > threshold) {
            phases[i] -= 360.0;
            offset -= 360.0;
        }
    }
}

void DauLibrary::SortByName() {
    std::stable_sort(
        vEntries.begin(), vEntries.end(),
        [](const DauTransferFunction& a, const DauTransferFunction& b) { return a.sName < b.sName; });
}

int DauLibrary::Load() {
    const std::string root = common::InstallRoot();
    sFolder = common::ResolvePath(root, kDauFolder).value_or(root + kDauFolder) + "/";
    vEntries.clear();
    for (const std::string& path : common::FindFilesWithExtension(sFolder, "xpm")) {
        DauTransferFunction entry;
        entry.sPath = path;
        entry.sName = common::AnsiToUpper(GetFileTitle(path));
        vEntries.push_back(std::move(entry));
    }
    // Sorting by file title first fixes the order in which the files are read and their error
    // messages appear.
    SortByName();
    for (DauTransferFunction& entry : vEntries)
        entry.Read();
    // A NAME line may have renamed an entry: the list stays sorted for the look-ups.
    SortByName();
    return 1;
}

int DauLibrary::FindByName(const std::string& name) const {
    for (std::size_t i = 0; i < vEntries.size(); ++i)
        if (vEntries[i].sName == name)
            return static_cast<int>(i);
    return -1;
}

int DauLibrary::Interpolate(int index, double frequency, DComplex& value) const {
    value = DComplex(1.0, 0.0);
    if (index < 0 || index >= static_cast<int>(vEntries.size()))
        return 0;
    const DauTransferFunction& e = vEntries[static_cast<std::size_t>(index)];
    const std::size_t n = std::min(e.vFrequency.size(), e.vValue.size());
    if (n == 0)
        return 0;
    const std::vector<double>& f = e.vFrequency;
    // The negated comparison also sends a NaN frequency here instead of into the search.
    if (!(frequency >= f[0])) {
        value = e.vValue[0];
        return 0;
    }
    if (frequency > f[n - 1]) {
        value = e.vValue[n - 1];
        return 0;
    }
    if (n == 1) {
        value = e.vValue[0];
        return 1;
    }
    // f[lo] < frequency <= f[hi]
    std::size_t lo = 0;
    std::size_t hi = n - 1;
    while (hi - lo > 1) {
        const std::size_t mid = (lo + hi) / 2;
        if (f[mid] < frequency)
            lo = mid;
        else
            hi = mid;
    }
    const double span = f[hi] - f[lo];
    // Two equal neighbouring frequencies would divide by zero below, so the upper point's value is
    // taken.
    if (!(span > 0.0)) {
        value = e.vValue[hi];
        return 1;
    }
    // Between 10 Hz and 20 Hz, a frequency of 12.5 gives t = 0.25, a quarter of the way to the
    // upper value.
    const double t = (frequency - f[lo]) / span;
    value = e.vValue[lo] + t * (e.vValue[hi] - e.vValue[lo]);
    return 1;
}

double DauLibrary::MagnitudeAtBaseFrequency(int index) const {
    DComplex value;
    return Interpolate(index, GetBaseFrequency(), value) == 1 ? std::abs(value) : 1.0;
}

double DauLibrary::GetFullScale(int index) const {
    if (index < 0 || index >= static_cast<int>(vEntries.size()))
        return 1.0;
    // 16 bits give 2^15 = 32768.
    return std::ldexp(1.0, vEntries[static_cast<std::size_t>(index)].iBits - 1);
}

void DauLibrary::Clear() {
    vEntries.clear();
}
