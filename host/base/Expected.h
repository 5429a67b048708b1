#pragma once
// What a host function that can fail returns: its value, or the message for the user that
// says what went wrong and what to do. Expected<void> carries only the message.
#include <cassert>
#include <optional>
#include <string>
#include <utility>
#include <variant>

// A failure's message, from which an Expected of any type is made.
struct Unexpected {
    std::string message;
};

template <class T>
class Expected {
public:
    Expected(T value) : m_content(std::move(value)) {}
    Expected(Unexpected failure) : m_content(std::move(failure)) {}

    bool HasValue() const { return m_content.index() == 0; }
    explicit operator bool() const { return HasValue(); }

    T& operator*()
    {
        assert(HasValue());
        return std::get<0>(m_content);
    }
    const T& operator*() const
    {
        assert(HasValue());
        return std::get<0>(m_content);
    }
    T* operator->() { return &**this; }
    const T* operator->() const { return &**this; }

    // The failure's message; only when there is no value.
    const std::string& Error() const
    {
        assert(!HasValue());
        return std::get<1>(m_content).message;
    }

private:
    std::variant<T, Unexpected> m_content;
};

template <>
class Expected<void> {
public:
    Expected() = default;
    Expected(Unexpected failure) : m_failure(std::move(failure.message)) {}

    bool HasValue() const { return !m_failure; }
    explicit operator bool() const { return HasValue(); }

    const std::string& Error() const
    {
        assert(!HasValue());
        return *m_failure;
    }

private:
    std::optional<std::string> m_failure;
};
