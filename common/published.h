#pragma once

#include <memory>
#include <mutex>

namespace common {

/// A result that one thread builds privately and publishes whole while others read it: a reader
/// gets the value published last (null when none is) and keeps it alive for as long as it holds
/// it, however often it is replaced meanwhile. Every call may come from any thread.
template <class T>
class Published {
public:
    Published() = default;
    /// A copy shows the same value; later publications do not reach it.
    Published(const Published& other) : m_value(other.Get()) {}
    Published& operator=(const Published& other) {
        if (this != &other)
            Publish(other.Get());
        return *this;
    }

    std::shared_ptr<const T> Get() const {
        std::lock_guard lock(m_mutex);
        return m_value;
    }
    void Publish(std::shared_ptr<const T> value) {
        std::lock_guard lock(m_mutex);
        m_value = std::move(value);
    }
    void Clear() { Publish(nullptr); }

private:
    mutable std::mutex m_mutex;
    std::shared_ptr<const T> m_value;
};

}  // namespace common
