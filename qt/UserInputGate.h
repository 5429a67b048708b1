#pragma once
// Runs what the user does through the widgets and knows whether such a call is under way, so
// that widgets are not deleted inside their own signal handlers.
#include <functional>

class UserInputGate {
public:
    void Run(const std::function<void()>& action);
    bool Busy() const { return m_depth > 0; }

private:
    int m_depth = 0;
};
