#pragma once

#include <mutex>
#include <utility>

namespace common {

/// A value that any thread may replace or copy under its own lock: the hooks and writers a
/// subsystem has installed. Readers get a copy, so that they call it without the lock held.
template <class T>
class Guarded {
public:
    void Set(T value) {
        std::lock_guard lock(m_mutex);
        m_value = std::move(value);
    }
    T Get() const {
        std::lock_guard lock(m_mutex);
        return m_value;
    }

private:
    mutable std::mutex m_mutex;
    T m_value{};
};

}  // namespace common
