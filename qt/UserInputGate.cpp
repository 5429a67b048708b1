#include "qt/UserInputGate.h"

void UserInputGate::Run(const std::function<void()>& action)
{
    ++m_depth;
    action();
    --m_depth;
}
