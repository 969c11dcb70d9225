#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

/// One row of the device table: a network device model and the product editions that offer it.
struct DeviceTableRow {
    int iDeviceCode = 0;
    /// 1 circuits, 2 shunts, 3 connectors, 4 meters, 5 multiterminal, 6 animators, 7 mutuals,
    /// 8 failure models, 9 control models.
    int iDeviceType = 0;
    int iPhase = 0;  ///< 0 not applicable, 1 single phase, 2 multiphase
    /// Availability by edition code; entries 1 to 10 are the resource's columns, 0 and 11 stay 0.
    std::array<int, 12> iEditionFlags{};
    std::string sClassName;
};

/// The device table in resource order. Loaded at start-up; nothing in this program reads it.
const std::vector<DeviceTableRow>& DeviceTableRows();
/// Empties the table.
void ClearDeviceTable();

/// The resource number of the built-in device table.
inline constexpr int kDeviceTableResource = 514;

/// Empties the table and fills it from the numbered KEY resource.
void LoadDeviceTable(int resourceNumber);
/// Parses one line: 1 to go on, 0 at "END" or after the message for a short "DEV" row.
int ParseDeviceTableLine(std::string_view line);

/// The first row whose code equals |code|, or null; a failed search for a code of 0 or more
/// says so in a message box, a negative code searches silently.
const DeviceTableRow* FindDeviceByCode(int code);
/// The row at a position, or null outside 0 to count - 1.
const DeviceTableRow* DeviceRowAt(int position);
int DeviceCount();
/// From `position` on, the first row offered by edition g_EditionCode with that device type and
/// a matching phase (either phase 0, or equal); the position moves just past it. Null at the end.
const DeviceTableRow* NextDeviceOfType(int deviceType, int phase, int& position);
int CountDevicesOfType(int deviceType, int phase);
