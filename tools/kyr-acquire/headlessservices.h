#pragma once

namespace platform::testing {
class RecordingUserInteraction;
}

namespace kyracquire {

/// The services of a tool without windows while it runs: a recording user interaction that answers
/// with the default buttons, and the pseudo-terminal serial ports.
class HeadlessServices {
public:
    HeadlessServices();
    /// The tool's end: each recorded message goes to stderr as "message: <text>", the user
    /// interaction is removed, and `status` is returned.
    int Finish(int status);

private:
    platform::testing::RecordingUserInteraction* m_messages;
};

}  // namespace kyracquire
