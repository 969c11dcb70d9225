#pragma once

namespace platform::testing {
class RecordingUserInteraction;
}

namespace kyracquire {

/// The services of a tool without windows while it runs: a recording user interaction that answers
/// with the default buttons, and the pseudo-terminal serial ports. On leaving, each recorded
/// message goes to stderr as "message: <text>" and the user interaction is removed.
class HeadlessServices {
public:
    HeadlessServices();
    ~HeadlessServices();
    HeadlessServices(const HeadlessServices&) = delete;
    HeadlessServices& operator=(const HeadlessServices&) = delete;

private:
    platform::testing::RecordingUserInteraction* m_messages;
};

}  // namespace kyracquire
