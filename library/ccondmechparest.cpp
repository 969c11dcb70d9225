// Sag-tension model of a span and the Gauss-Newton fit of the conductor's stiffness and
// unstretched length; the parameter file.

#include "library/ccondmechparest.h"

#include <cmath>
#include <limits>

#include "common/atomicfile.h"
#include "common/cformat.h"
#include "common/filehandle.h"
#include "library/lbetext.h"

namespace {

using library::SplitLine;
using library::TextToDouble;
using library::TokenAt;

constexpr double kMaxHalfSpanRatio = 500.0;  // beyond it cosh overflows the tensions of interest
constexpr int kGaussNewtonSteps = 5;
constexpr int kFileTokens = 16;

constexpr double kInfinite = std::numeric_limits<double>::infinity();

}  // namespace

CCondMechParEst::CCondMechParEst() = default;
CCondMechParEst::~CCondMechParEst() = default;

double CCondMechParEst::ConductorLength(double h) const {
    if (h <= 0.0)
        return kInfinite;
    const double k = dSpanLength * dCondWeight / (2.0 * h);
    return k > kMaxHalfSpanRatio ? kInfinite : 2.0 * h * std::sinh(k) / dCondWeight;
}

double CCondMechParEst::Sag(double h) const {
    if (h <= 0.0)
        return kInfinite;
    const double k = dSpanLength * dCondWeight / (2.0 * h);
    return k > kMaxHalfSpanRatio ? kInfinite : h * (std::cosh(k) - 1.0) / dCondWeight;
}

double CCondMechParEst::MaxTension(double h) const {
    if (h <= 0.0)
        return kInfinite;
    const double k = dSpanLength * dCondWeight / (2.0 * h);
    return k > kMaxHalfSpanRatio ? kInfinite : h * std::cosh(k);
}

double CCondMechParEst::Temperature(double h, double b, double l0) const {
    const double t = MaxTension(h);
    const double s = ConductorLength(h);
    if (std::isinf(t) || std::isinf(s))
        return kInfinite;
    const double a = b * (t + h) / 2.0;
    const double alpha = dCondThermExp;
    return (s / l0 - 1.0 - a + alpha * dRefTemperature + alpha * dRefTemperature * a) / (alpha * a + alpha);
}

int CCondMechParEst::Derivatives(double h, double b, double l0) {
    if (h <= 0.0)
        return 0;
    const double k = dSpanLength * dCondWeight / (2.0 * h);
    if (k > kMaxHalfSpanRatio)
        return 0;
    const double w = dCondWeight;
    const double alpha = dCondThermExp;
    const double c = std::cosh(k);
    const double s = std::sinh(k);
    const double t = h * c;
    const double meanTension = (t + h) / 2.0;
    const double length = 2.0 * h * s / w;
    const double a = b * meanTension;
    const double bb = alpha * (1.0 + a);
    const double theta = Temperature(h, b, l0);

    dTensionByTension = c - k * s;
    dSagByTension = (dTensionByTension - 1.0) / w;
    dTemperatureByCompliance = (dRefTemperature - theta - 1.0 / alpha) * meanTension / (1.0 + a);
    dTemperatureByLength = -length / (l0 * l0 * bb);
    dTemperatureByTension =
        (length / (h * l0) - dSpanLength * t / (h * h * l0) +
         b * (dTensionByTension + 1.0) / 2.0 * (alpha * (dRefTemperature - theta) - 1.0)) /
        bb;
    return 1;
}

int CCondMechParEst::NumericDerivatives(double h, double b, double l0, double step) {
    const double dh = h * step, db = b * step, dl = l0 * step;
    dTemperatureByCompliance = (Temperature(h, b + db, l0) - Temperature(h, b - db, l0)) / (2.0 * db);
    dTemperatureByLength = (Temperature(h, b, l0 + dl) - Temperature(h, b, l0 - dl)) / (2.0 * dl);
    dTemperatureByTension = (Temperature(h + dh, b, l0) - Temperature(h - dh, b, l0)) / (2.0 * dh);
    dSagByTension = (Sag(h + dh) - Sag(h - dh)) / (2.0 * dh);
    dTensionByTension = (MaxTension(h + dh) - MaxTension(h - dh)) / (2.0 * dh);
    return 1;
}

int CCondMechParEst::Estimate() {
    // 3n equations for n + 2 unknowns: without a row there is nothing to fit.
    const int n = static_cast<int>(vSagTensionRows.size());
    if (n == 0) {
        library::ShowLibraryMessage(
            "No measured row to fit: enter rows with a tension and a sag greater than 0");
        return 0;
    }
    vState.Allocate(n + 2);
    vState.entry[0] = 1.0 / dAxialStiffness;
    vState.entry[1] = dSpanLength;
    for (int j = 0; j < n; ++j)
        vState.entry[j + 2] = vSagTensionRows[static_cast<std::size_t>(j)].dTension;
    vWeights.Allocate(3 * n);
    vWeights.Ones();
    vResiduals.Allocate(3 * n);

    for (int step = 0; step < kGaussNewtonSteps; ++step) {
        const double b = vState.entry[0];
        dUnstretchedLength = vState.entry[1];
        for (int j = 0; j < n; ++j) {
            const SagTensionRow& row = vSagTensionRows[static_cast<std::size_t>(j)];
            const double h = vState.entry[j + 2];
            vResiduals.entry[3 * j] = Temperature(h, b, dUnstretchedLength) - row.dTemperature;
            vResiduals.entry[3 * j + 1] = MaxTension(h) - row.dTension;
            vResiduals.entry[3 * j + 2] = Sag(h) - row.dSag;
        }
        dResidualNorm = vResiduals.Norm();
        dAxialStiffness = 1.0 / b;
        if (step == kGaussNewtonSteps - 1)
            break;  // the results belong to this state; the last update is not evaluated

        mJacobian.Allocate(3 * n, n + 2);
        for (int j = 0; j < n; ++j) {
            Derivatives(vState.entry[j + 2], b, dUnstretchedLength);
            mJacobian.entry[3 * j][0] = dTemperatureByCompliance;
            mJacobian.entry[3 * j][1] = dTemperatureByLength;
            mJacobian.entry[3 * j][j + 2] = dTemperatureByTension;
            mJacobian.entry[3 * j + 1][j + 2] = dTensionByTension;
            mJacobian.entry[3 * j + 2][j + 2] = dSagByTension;
        }
        if (!mJacobian.PsInvert(vWeights, true))
            return 0;
        vState = vState - (mJacobian * vResiduals);
    }
    return 1;
}

bool CCondMechParEst::ReadParameterFile(const std::string& path) {
    common::FileHandle file(std::fopen(path.c_str(), "rb"));
    if (!file) {
        library::ShowLibraryMessage("File Not Found: " + path);
        return false;
    }
    vSagTensionRows.clear();
    bool inRows = false;
    std::string line;
    while (library::ReadLine(file.get(), line)) {
        const auto tokens = SplitLine(line, kFileTokens);
        if (tokens.empty() || tokens[0][0] == '!')
            continue;
        const std::string& keyword = tokens[0];
        if (!inRows) {
            if (keyword == "{")
                inRows = true;
            else if (keyword == "CONDUCTOR_TYPE")
                sConductorType = TokenAt(tokens, 1);
            else if (keyword == "CONDUCTOR_SIZE")
                sConductorSize = TokenAt(tokens, 1);
            else if (keyword == "SPAN_LENGTH")
                dSpanLength = TextToDouble(TokenAt(tokens, 1));
            else if (keyword == "COND_AREA")
                dCondArea = TextToDouble(TokenAt(tokens, 1));
            else if (keyword == "COND_WEIGHT")
                dCondWeight = TextToDouble(TokenAt(tokens, 1));
            else if (keyword == "COND_THERM_EXP")
                dCondThermExp = TextToDouble(TokenAt(tokens, 1));
            continue;
        }
        if (tokens.size() < 3)
            continue;  // the closing brace among them
        if (keyword == "}")
            break;
        vSagTensionRows.push_back(
            {TextToDouble(tokens[0]), TextToDouble(tokens[1]), TextToDouble(tokens[2])});
    }
    return true;
}

int CCondMechParEst::WriteParameterFile(const std::string& path) const {
    std::string text;
    text += "CONDUCTOR_TYPE " + sConductorType + "\r\n";
    text += "CONDUCTOR_SIZE " + sConductorSize + "\r\n";
    text += common::CFormat("SPAN_LENGTH %.2f\r\n", dSpanLength);
    text += common::CFormat("COND_AREA %.2f\r\n", dCondArea);
    text += common::CFormat("COND_WEIGHT %.4f\r\n", dCondWeight);
    text += common::CFormat("COND_THERM_EXP %.4e\r\n", dCondThermExp);
    text += "{\r\n";
    for (const SagTensionRow& row : vSagTensionRows)
        text += common::CFormat("    %.2f  %.2f  %.4f\r\n", row.dTemperature, row.dTension, row.dSag);
    text += "}\r\n";
    if (!common::WriteFileAtomically(path, text)) {
        library::ShowLibraryMessage("Could not create file: " + path);
        return 0;
    }
    return 1;
}
