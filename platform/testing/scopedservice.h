#pragma once

#include <memory>
#include <utility>

#include "platform/api/services.h"

namespace platform::testing {

/// Installs a backend of type Backend for the length of a scope and puts the quiet stand-in back
/// when the scope ends, also when a failed assertion leaves a test early. The service is the one
/// whose `Install(std::unique_ptr<Interface>)` overload takes the backend (platform::Install, or
/// one beside another folder's service, found through the interface's namespace). The installed
/// object outlives the scope (services keep what they were given), so references taken from it
/// stay valid.
///
///     platform::testing::ScopedService<RecordingUserInteraction> ui;
///     ...
///     EXPECT_EQ(ui->Messages().size(), 1u);
template <class Backend>
class ScopedService {
public:
    template <class... Args>
    explicit ScopedService(Args&&... args) {
        auto backend = std::make_unique<Backend>(std::forward<Args>(args)...);
        m_backend = backend.get();
        Install(std::move(backend));
    }
    ~ScopedService() { Install(std::unique_ptr<Backend>()); }
    ScopedService(const ScopedService&) = delete;
    ScopedService& operator=(const ScopedService&) = delete;

    Backend& operator*() const { return *m_backend; }
    Backend* operator->() const { return m_backend; }
    Backend* Get() const { return m_backend; }

private:
    Backend* m_backend = nullptr;
};

}  // namespace platform::testing
