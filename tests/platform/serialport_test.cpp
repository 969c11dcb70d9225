#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "platform/api/serialport.h"
#include "platform/impl/libserialports.h"
#include "platform/testing/pseudoterminal.h"
#include "platform/testing/ptyserialports.h"

namespace {

using namespace std::chrono_literals;

// The serial port contract, held by the real backend (libserialport) and by the test backend alike,
// both on the host side of a pseudo-terminal whose other side the test plays.
struct Backend {
    const char* name;
    std::function<std::unique_ptr<platform::SerialPorts>()> make;
};

const Backend kBackends[] = {
    {"RealBackend", [] { return std::make_unique<platform::LibSerialPorts>(); }},
    {"TestBackend", [] { return std::make_unique<platform::testing::PtySerialPorts>(); }},
};

class SerialPortContract : public ::testing::TestWithParam<Backend> {};

std::string ReadMaster(int fd, std::size_t count) {
    std::string out;
    const auto end = std::chrono::steady_clock::now() + 1s;
    char buffer[256];
    while (out.size() < count && std::chrono::steady_clock::now() < end) {
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, 20) > 0 && (p.revents & POLLIN)) {
            const ssize_t n = ::read(fd, buffer, sizeof buffer);
            if (n > 0)
                out.append(buffer, static_cast<std::size_t>(n));
        }
    }
    return out;
}

TEST_P(SerialPortContract, ConfiguresReadsWritesAndPurges) {
    auto pty = platform::testing::PseudoTerminal::Open();
    ASSERT_TRUE(pty);
    auto ports = GetParam().make();
    auto port = ports->Open(pty->SlavePath());
    ASSERT_TRUE(port) << "open by path";

    platform::SerialSettings settings;
    settings.baud = 57600;
    ASSERT_TRUE(port->Configure(settings));
    EXPECT_EQ(pty->HostBaud(), 57600);

    const std::string command = "RESET\n";
    EXPECT_EQ(port->Write(std::as_bytes(std::span(command.data(), command.size())), 500ms), 6);
    EXPECT_EQ(ReadMaster(pty->MasterFd(), 6), command) << "raw mode: no translation of the line feed";

    const std::string answer = "RESET\r\nOK\r\n> ";
    ASSERT_EQ(::write(pty->MasterFd(), answer.data(), answer.size()), static_cast<ssize_t>(answer.size()));
    std::array<std::byte, 32> buffer{};
    const auto start = std::chrono::steady_clock::now();
    const int got = port->Read(buffer, 150ms);
    EXPECT_EQ(got, static_cast<int>(answer.size())) << "a time-out returns what arrived";
    EXPECT_GE(std::chrono::steady_clock::now() - start, 100ms);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(buffer.data()), static_cast<std::size_t>(got)),
              answer)
        << "carriage returns kept";

    ASSERT_EQ(::write(pty->MasterFd(), "stale", 5), 5);
    std::this_thread::sleep_for(20ms);
    EXPECT_TRUE(port->PurgeReceive());
    EXPECT_EQ(port->Read(std::span(buffer).first(4), 30ms), 0) << "purged input is gone";
}

INSTANTIATE_TEST_SUITE_P(Backends, SerialPortContract, ::testing::ValuesIn(kBackends),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
