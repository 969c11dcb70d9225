#pragma once

namespace platform {

/// The system's eight sound effects, played asynchronously by index 0 to 7.
class Sound {
public:
    virtual ~Sound() = default;
    static constexpr int kEffectCount = 8;
    /// Starts playing effect `index`; other indices are ignored.
    virtual void PlayEffect(int index) = 0;
};

}  // namespace platform
