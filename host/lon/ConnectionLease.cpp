#include "host/lon/ConnectionLease.h"

#include "host/lon/JobConnections.h"

#include <utility>

ConnectionLease::ConnectionLease(ConnectionLease&& other) noexcept
    : m_lender(std::exchange(other.m_lender, nullptr)), m_connection(std::exchange(other.m_connection, nullptr))
{
}

ConnectionLease& ConnectionLease::operator=(ConnectionLease&& other) noexcept
{
    if (this != &other) {
        GiveBack();
        m_lender = std::exchange(other.m_lender, nullptr);
        m_connection = std::exchange(other.m_connection, nullptr);
    }
    return *this;
}

void ConnectionLease::GiveBack()
{
    if (m_lender != nullptr && m_connection != nullptr)
        m_lender->TakeBack(*m_connection);
    m_lender = nullptr;
    m_connection = nullptr;
}
