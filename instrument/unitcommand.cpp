#include "instrument/unitcommand.h"

#include <array>
#include <chrono>
#include <thread>

#include "instrument/kyrcom.h"

int UnitCommand(const std::string& command, int mode, std::string* reply) {
    if (g_KyrCom == nullptr)
        return 0;
    std::array<char, 128> buffer{};
    const int result = g_KyrCom->SendCommand(command, buffer, mode);
    if (reply != nullptr)
        *reply = buffer.data();
    return result;
}

void LinkWait(int milliseconds) {
    if (g_KyrCom != nullptr)
        g_KyrCom->Pause(milliseconds);
    else
        std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

long LinkTicks() {
    using namespace std::chrono;
    return static_cast<long>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

long LinkElapsed(long start) {
    const double scale = g_KyrCom != nullptr && g_KyrCom->TimeScale() > 0 ? g_KyrCom->TimeScale() : 1.0;
    return static_cast<long>((LinkTicks() - start) / scale);
}
