/*
 * Holds a group open on the current store from construction until Commit or destruction; Commit
 * clears m_started first, so the destructor never ends a group twice.
 */
#include "platform/registry/RegistryTransaction.h"

#include "platform/registry/KeyStore.h"
#include "platform/registry/Registry.h"

RegistryTransaction::RegistryTransaction() : m_store(CurrentRegistryStore())
{
    m_started = m_store && m_store->BeginGroup() == ERROR_SUCCESS;
}

RegistryTransaction::~RegistryTransaction()
{
    if (m_started)
        m_store->EndGroup(false);
}

LONG RegistryTransaction::Commit()
{
    if (!m_started)
        return ERROR_BADDB;
    m_started = false;
    return m_store->EndGroup(true);
}
