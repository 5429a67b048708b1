#pragma once
// Groups the registry calls made during its lifetime into one transaction on the current
// registry: either all of them take effect (Commit) or none (destroyed without Commit, or a
// failed Commit). Other processes see none of the changes before Commit.
#include "platform/registry/RegistryTypes.h"

#include <memory>

class KeyStore;

class RegistryTransaction {
public:
    RegistryTransaction();
    ~RegistryTransaction();
    RegistryTransaction(const RegistryTransaction&) = delete;
    RegistryTransaction& operator=(const RegistryTransaction&) = delete;

    // False when no registry is open or the transaction could not begin.
    bool Started() const { return m_started; }
    LONG Commit();

private:
    std::shared_ptr<KeyStore> m_store;
    bool m_started = false;
};
