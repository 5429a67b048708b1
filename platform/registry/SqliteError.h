#pragma once
// A failed SQLite call, with SQLite's result code and message. Thrown only inside the
// registry's store; its public operations turn it into a registry error code.
#include <stdexcept>
#include <string>

class SqliteError : public std::runtime_error {
public:
    SqliteError(int code, const std::string& message) : std::runtime_error(message), m_code(code) {}

    int Code() const { return m_code; }

private:
    int m_code;
};
