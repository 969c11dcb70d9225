#pragma once

#include <chrono>
#include <cstddef>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/api/serialport.h"

namespace platform::testing {

/// One write as the port saw it, for checks of the pacing of uploads.
struct WriteRecord {
    std::chrono::steady_clock::time_point when;
    std::vector<std::byte> bytes;
};

/// Serial ports over terminal devices: names map to pseudo-terminal slaves (or a name that is a path
/// is opened as it stands). Records every write and counts opens.
class PtySerialPorts final : public SerialPorts {
public:
    PtySerialPorts();
    /// Lists `name` as a port that opens the terminal at `path`.
    void AddPort(const std::string& name, const std::string& path);
    void RemovePort(const std::string& name);

    std::vector<std::string> List() override;
    std::unique_ptr<SerialPort> Open(const std::string& name) override;

    std::vector<WriteRecord> Writes() const;
    void ClearWrites();
    int OpenCount() const;

    struct State {
        mutable std::mutex mutex;
        std::map<std::string, std::string> ports;
        std::vector<WriteRecord> writes;
        int opens = 0;
    };

private:
    std::shared_ptr<State> m_state;
};

}  // namespace platform::testing
