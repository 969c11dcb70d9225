#pragma once

#include <mutex>
#include <vector>

#include "platform/api/sound.h"

namespace platform::testing {

/// Records the index of every effect played, in order (indices outside 0..7 too).
class RecordingSound final : public Sound {
public:
    void PlayEffect(int index) override;
    std::vector<int> Played() const;
    void Clear();

private:
    mutable std::mutex m_mutex;
    std::vector<int> m_played;
};

}  // namespace platform::testing
