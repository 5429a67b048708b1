#pragma once
// What a function that can fail returns: its value, or an error. An error is a kind, from which
// the program's exit status follows (ExitStatusOf), and a message for the user that says what
// went wrong and what to do. Expected<void> carries only the error.
//
//     Expected<Node> FindNode(const std::string& name);
//     Expected<void> Wink(const std::string& name)
//     {
//         const Node node = TRY(FindNode(name)); // returns FindNode's error from Wink
//         ...
//     }
#include <cassert>
#include <optional>
#include <string>
#include <utility>
#include <variant>

// What kind of failure an error is. Kinds tell apart what the caller does about it (and the
// exit status); the message tells the user.
enum class ErrorKind {
    Failed,       // the operation failed (the default)
    Usage,        // the command line or input is not what the command takes
    NotFound,     // what was named does not exist (a node, a file, a registration)
    Refused,      // the operation would break a rule (a name in use, a store others may read)
    NoAnswer,     // a device did not answer, or its answer was not proven
    DamagedStore, // a store file is damaged or is not one of ours
    Incomplete,   // the work could not be done on everything asked (a node that could not be read)
};

// The exit status of a command that ends with an error of this kind: 2 for bad usage, 3 for work
// that could not be done on everything asked, 1 otherwise.
constexpr int ExitStatusOf(ErrorKind kind)
{
    return kind == ErrorKind::Usage ? 2 : kind == ErrorKind::Incomplete ? 3 : 1;
}

// A failure, from which an Expected of any type is made: Unexpected{"message"} is a failure of
// kind Failed, Unexpected{"message", ErrorKind::Usage} one of that kind.
struct Unexpected {
    std::string message;
    ErrorKind kind = ErrorKind::Failed;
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
    const std::string& Error() const { return Failure().message; }
    // The failure's kind; only when there is no value.
    ErrorKind Kind() const { return Failure().kind; }
    // The failure; only when there is no value.
    const Unexpected& Failure() const
    {
        assert(!HasValue());
        return std::get<1>(m_content);
    }

private:
    std::variant<T, Unexpected> m_content;
};

template <>
class Expected<void> {
public:
    Expected() = default;
    Expected(Unexpected failure) : m_failure(std::move(failure)) {}

    bool HasValue() const { return !m_failure; }
    explicit operator bool() const { return HasValue(); }

    const std::string& Error() const { return Failure().message; }
    ErrorKind Kind() const { return Failure().kind; }
    const Unexpected& Failure() const
    {
        assert(!HasValue());
        return *m_failure;
    }

private:
    std::optional<Unexpected> m_failure;
};

namespace expected_detail {
template <class T>
T TakeValue(Expected<T>& result)
{
    return std::move(*result);
}
inline void TakeValue(Expected<void>&) {}
} // namespace expected_detail

// TRY(expression): the value of an Expected expression; on a failure, returns that failure
// from the calling function (which returns an Expected of any type).
#define TRY(expression)                                                                                                \
    ({                                                                                                                 \
        auto tryResult_ = (expression);                                                                                \
        if (!tryResult_)                                                                                               \
            return tryResult_.Failure();                                                                               \
        expected_detail::TakeValue(tryResult_);                                                                        \
    })
