#include "library/devicetable.h"

#include <algorithm>

#include "common/appdefaults.h"
#include "common/appglobals.h"
#include "common/cformat.h"
#include "common/keyresourcelines.h"
#include "common/messagebox.h"
#include "common/tokenizer.h"

namespace {

/// The rows in resource order.
std::vector<DeviceTableRow>& Rows() {
    static std::vector<DeviceTableRow> rows;
    return rows;
}

constexpr int kMaxTokens = 32;
constexpr int kEditionColumns = 10;

}  // namespace

const std::vector<DeviceTableRow>& DeviceTableRows() {
    return Rows();
}

void ClearDeviceTable() {
    Rows().clear();
}

void LoadDeviceTable(int resourceNumber) {
    ClearDeviceTable();
    FeedKeyResourceLines(resourceNumber, ParseDeviceTableLine);
}

int ParseDeviceTableLine(std::string_view line) {
    if (!line.empty() && line.front() == '!')
        return 1;
    std::string tokens[kMaxTokens];
    const int count = TokenizeQuotedLine(std::string(line), tokens, kMaxTokens);
    if (tokens[0] == "END")
        return 0;
    if (tokens[0] != "DEV")
        return 1;
    if (count < 13) {
        KyrMessageBox("Invalid data in device list (1)\r\n" + std::string(line));
        return 0;
    }
    DeviceTableRow row;
    row.iDeviceCode = common::LeadingInt(tokens[1]);
    row.iDeviceType = common::LeadingInt(tokens[2]);
    row.iPhase = common::LeadingInt(tokens[3]);
    for (int edition = 1; edition <= kEditionColumns; ++edition) {
        const std::string& flag = tokens[3 + edition];
        row.iEditionFlags[edition] = g_DeveloperTree ? flag != "F" : flag == "T";
    }
    row.sClassName = tokens[14];
    Rows().push_back(std::move(row));
    return 1;
}

const DeviceTableRow* FindDeviceByCode(int code) {
    const long long wanted = code < 0 ? -static_cast<long long>(code) : code;
    for (const DeviceTableRow& row : Rows()) {
        if (row.iDeviceCode == wanted)
            return &row;
    }
    if (code >= 0)
        KyrMessageBox(common::CFormat("Device class info not found for device code %d", code));
    return nullptr;
}

const DeviceTableRow* DeviceRowAt(int position) {
    if (position < 0 || position >= DeviceCount())
        return nullptr;
    return &Rows()[position];
}

int DeviceCount() {
    return static_cast<int>(Rows().size());
}

const DeviceTableRow* NextDeviceOfType(int deviceType, int phase, int& position) {
    const bool editionKnown = g_EditionCode >= 0 && g_EditionCode < 12;
    for (position = std::max(position, 0); position < DeviceCount(); ++position) {
        const DeviceTableRow& row = Rows()[position];
        if (editionKnown && row.iEditionFlags[g_EditionCode] && row.iDeviceType == deviceType &&
            (phase == 0 || row.iPhase == 0 || row.iPhase == phase)) {
            ++position;
            return &row;
        }
    }
    return nullptr;
}

int CountDevicesOfType(int deviceType, int phase) {
    int count = 0;
    int position = 0;
    while (NextDeviceOfType(deviceType, phase, position))
        ++count;
    return count;
}
