// Result<T>: a value or an Error that says what went wrong, where, and with which numbers.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <variant>

namespace qvx {

// Carries a call's outcome in its return value: a function returns either its value or an Error,
// and the caller tests the Result before using the side that is there.
class Error {
public:
    Error() = default;
    explicit Error(std::string text) : m_text(std::move(text)) {}
    const std::string &text() const { return m_text; }

private:
    std::string m_text;
};

template <class T>
class [[nodiscard]] Result {
public:
    // Both constructors are implicit, so a function can simply return a value or an Error.
    Result(T value) : m_state(std::in_place_index<0>, std::move(value)) {}
    Result(Error error) : m_state(std::in_place_index<1>, std::move(error)) {}

    explicit operator bool() const { return m_state.index() == 0; }
    bool ok() const { return m_state.index() == 0; }

    // On a failed Result, std::get throws std::bad_variant_access.
    T &operator*() & { return std::get<0>(m_state); }
    const T &operator*() const & { return std::get<0>(m_state); }
    T &&operator*() && { return std::get<0>(std::move(m_state)); }
    T *operator->() { return &std::get<0>(m_state); }
    const T *operator->() const { return &std::get<0>(m_state); }
    T &value() { return std::get<0>(m_state); }
    const T &value() const { return std::get<0>(m_state); }

    const Error &error() const { return std::get<1>(m_state); }

private:
    std::variant<T, Error> m_state;
};

// A variant cannot hold void, so success is the absence of an error here.
template <>
class [[nodiscard]] Result<void> {
public:
    Result() = default;
    Result(Error error) : m_error(std::move(error)) {}

    explicit operator bool() const { return !m_error; }
    bool ok() const { return !m_error; }
    // Call this after a failure only: dereferencing an empty optional is undefined.
    const Error &error() const { return *m_error; }

private:
    std::optional<Error> m_error;
};

} // namespace qvx
