#pragma once

#include <algorithm>
#include <array>
#include <atomic>
#include <cstddef>
#include <tuple>
#include <utility>

namespace common {

namespace detail {

template <class T>
struct StoredValue {
    using Type = T;
};
template <class T>
struct StoredValue<std::atomic<T>> {
    using Type = T;
};
template <class T, std::size_t N>
struct StoredValue<T[N]> {
    using Type = std::array<T, N>;
};

}  // namespace detail

/// Remembers the values a group of globals holds when it is constructed and puts them back on
/// Restore, so that a group's reset cannot drift from the start-up values written at the globals'
/// definitions. Construct it after those definitions, in the same file (their initialisation comes
/// first there). Atomics are restored by a store, plain arrays element by element.
template <class... T>
class StartUpValues {
public:
    explicit StartUpValues(T&... globals) : m_globals(globals...), m_values(Value(globals)...) {}

    void Restore() const { RestoreAll(std::index_sequence_for<T...>{}); }

private:
    template <class U>
    static typename detail::StoredValue<U>::Type Value(const U& global) {
        if constexpr (std::is_array_v<U>)
            return std::to_array(global);
        else if constexpr (requires { global.load(); })
            return global.load();
        else
            return global;
    }

    template <class U, class V>
    static void Put(U& global, const V& value) {
        if constexpr (std::is_array_v<U>)
            std::copy(value.begin(), value.end(), std::begin(global));
        else
            global = value;
    }

    template <std::size_t... I>
    void RestoreAll(std::index_sequence<I...>) const {
        (Put(std::get<I>(m_globals), std::get<I>(m_values)), ...);
    }

    std::tuple<T&...> m_globals;
    std::tuple<typename detail::StoredValue<T>::Type...> m_values;
};

}  // namespace common
