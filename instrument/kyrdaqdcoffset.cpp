// The DC offsets of the unit's inputs, asked from the unit before every measurement. Each attempt
// fills a copy of the tables; the tables take the copy over only when the attempt succeeded, so a
// failed measurement leaves the previous offsets whole.

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

#include "common/appdefaults.h"
#include "common/cformat.h"
#include "common/messagebox.h"
#include "common/statustext.h"
#include "common/tokenizer.h"
#include "instrument/kyrcom.h"
#include "instrument/kyrdaq.h"
#include "instrument/linkglobals.h"
#include "instrument/unitcommand.h"

namespace {

constexpr int kAttempts = 3;

/// Restores the link's time-out on every way out.
class TimeoutGuard {
public:
    explicit TimeoutGuard(int milliseconds)
        : m_previous(g_KyrCom != nullptr ? g_KyrCom->SetTimeout(milliseconds) : 0) {}
    ~TimeoutGuard() {
        if (g_KyrCom != nullptr)
            g_KyrCom->SetTimeout(m_previous);
    }
    TimeoutGuard(const TimeoutGuard&) = delete;
    TimeoutGuard& operator=(const TimeoutGuard&) = delete;

private:
    int m_previous;
};

/// Reads one reply line into `tokens`; the token count, or -1 when the read failed.
int ReadTokens(std::array<std::string, 16>& tokens) {
    std::array<char, 256> line{};
    if (g_KyrCom == nullptr || g_KyrCom->ReceiveLine(line) < 0)
        return -1;
    return TokenizeLine(line.data(), tokens.data(), static_cast<int>(tokens.size()));
}

/// "SAMPLES 2048", "DCOFFSET" and the three header lines of its answer; false when any failed.
bool RequestOffsets() {
    if (!UnitCommand("SAMPLES 2048", kSendWithRetries) || g_KyrCom == nullptr ||
        !g_KyrCom->TransmitLine("DCOFFSET"))
        return false;
    std::array<std::string, 16> tokens;
    for (int i = 0; i < 3; ++i)
        if (ReadTokens(tokens) < 0)
            return false;
    return true;
}

bool IsInt(const std::string& token, int& value) {
    char* end = nullptr;
    const long v = std::strtol(token.c_str(), &end, 10);
    if (token.empty() || *end != '\0')
        return false;
    value = static_cast<int>(std::clamp<long>(v, -1000000, 1000000));
    return true;
}

}  // namespace

int KyrDaq::GetDCOffset() {
    if (iCaseKyrUnitID != 2001 && iCaseKyrUnitID != 3001 && iCaseKyrUnitID != 4001) {
        KyrMessageBox("Invalid iCaseKyrUnitID in KyrDaq::GetDCOffset()");
        return 0;
    }
    // The offsets are the first answer whose layout depends on the model: a unit of another model
    // than its serial number's would only fail to answer, so the cause is named instead.
    if (const int detected = g_DetectedUnitID; detected != 0 && detected != iCaseKyrUnitID) {
        KyrMessageBox(
            common::CFormat("The unit's model and serial number disagree:\r\nthe unit answers as a "
                            "model %d, but serial number %03d belongs to a model %d.",
                            detected, static_cast<int>(g_CaseSerialNumber), iCaseKyrUnitID));
        return 0;
    }
    SetStatusText("Measuring DC Offsets");
    g_LinkStatusState = 4;
    TimeoutGuard timeout(1500);
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        int result = -1;  // -1: next attempt, 0: refused by the user, 1: measured
        if (iCaseKyrUnitID == 2001)
            result = MeasureDCOffset2001();
        else if (iCaseKyrUnitID == 3001)
            result = MeasureDCOffset3001();
        else
            result = MeasureDCOffset4001();
        if (result >= 0)
            return result;
    }
    KyrMessageBox("DC Offset Measurement Failed");
    return 0;
}

int KyrDaq::MeasureDCOffset2001() {
    if (!RequestOffsets())
        return -1;
    auto offsets = iDcOffset;
    std::array<std::string, 16> tokens;
    for (int gain = 0; gain < kGainSteps; ++gain) {
        std::array<int, 5> v{};
        bool fits = ReadTokens(tokens) == 5;
        for (std::size_t i = 0; fits && i < v.size(); ++i)
            fits = IsInt(tokens[i], v[i]);
        if (!fits || v[0] != gain) {
            LinkWait(5000);
            return -1;
        }
        std::copy(v.begin() + 1, v.end(), offsets[static_cast<std::size_t>(gain)].begin());
        SetStatusText(
            common::CFormat("Gain=%d:  Ch1=%d,  Ch2=%d,  Ch3=%d,  Cur=%d", gain, v[1], v[2], v[3], v[4]));
    }
    iDcOffset = offsets;
    SetStatusText("");
    return 1;
}

int KyrDaq::MeasureDCOffset3001() {
    if (!RequestOffsets())
        return -1;
    auto offsets = iDcOffset;
    std::array<std::string, 16> tokens;
    int largest = 0;
    for (int gain = 0; gain < kGainSteps; ++gain) {
        std::array<int, 9> v{};
        bool fits = ReadTokens(tokens) == 9;
        for (std::size_t i = 0; fits && i < v.size(); ++i)
            fits = IsInt(tokens[i], v[i]);
        if (!fits || v[0] != gain)
            break;  // the rows read so far count
        std::copy(v.begin() + 1, v.end(), offsets[static_cast<std::size_t>(gain)].begin());
        for (std::size_t i = 1; i < v.size(); ++i)
            largest = std::max(largest, std::abs(v[i]));
        SetStatusText(common::CFormat("%d, %d, %d, %d, %d, %d, %d, %d", v[1], v[2], v[3], v[4], v[5], v[6],
                                      v[7], v[8]));
    }
    if (largest >= 33000) {
        std::string text = "WARNING: Hight DC Offset Detected\r\n\r\n";
        for (std::size_t c = 0; c < 8; ++c)
            text += common::CFormat("Chan%d = %d,  %d,  %d, %d\r\n", static_cast<int>(c) + 1, offsets[0][c],
                                    offsets[1][c], offsets[2][c], offsets[3][c]);
        text += "\r\nContinue ?";
        if (KyrMessageBox(text, platform::MessageButtons::YesNo) == platform::MessageResult::No)
            return 0;
    } else {
        SetStatusText("");
    }
    iDcOffset = offsets;
    return 1;
}

int KyrDaq::MeasureDCOffset4001() {
    LinkWait(500);
    if (!RequestOffsets())
        return -1;
    std::array<std::string, 16> tokens;
    std::array<int, 8> v{};
    bool fits = ReadTokens(tokens) == 8;
    for (std::size_t i = 0; fits && i < v.size(); ++i)
        fits = IsInt(tokens[i], v[i]);
    if (!fits)
        return -1;
    std::array<double, 8> x{};
    for (std::size_t c = 0; c < 8; ++c)
        x[c] = v[c] * (c < 6 ? dVoltsPerCount : c == 6 ? dAmpsPerCount : dCtAmpsPerCount);
    SetStatusText(common::CFormat("Y = (%.2fV %.2fV %.2fB) B = (%.2fV %.2fV %.2fV) I= %.2fA, CT= %.2fA", x[0],
                                  x[1], x[2], x[3], x[4], x[5], x[6], x[7]));
    double volts = 0;
    for (std::size_t c = 0; c < 6; ++c)
        volts = std::max(volts, std::fabs(x[c]));
    const double amps = std::max(std::fabs(x[6]), std::fabs(x[7]));
    if (volts >= 1.0 || amps >= 0.1) {
        const std::string text =
            "WARNING: Hight DC Offset Detected\r\n\r\n" +
            common::CFormat("1Y = %.2f V,  2Y = %.2f V,  3Y = %.2f V\r\n\r\n", x[0], x[1], x[2]) +
            common::CFormat("1B = %.2f V,  2B = %.2f V,  3B = %.2f V\r\n\r\n", x[3], x[4], x[5]) +
            common::CFormat("I = %.2f A,  CT = %.2f A", x[6], x[7]) + "\r\n\r\nContinue ?";
        if (KyrMessageBox(text, platform::MessageButtons::YesNo) == platform::MessageResult::No)
            return 0;
    }
    std::copy(v.begin(), v.end(), iDcOffset4001.begin());
    return 1;
}
