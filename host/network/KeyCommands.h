#pragma once
// zr3-host lon key: the domain's authentication key, which the host keeps in the network store
// and gives to the nodes it commissions. The key itself is never printed: 'show' gives a
// fingerprint. Returns the process's exit status: 0 success, 1 failure, 2 bad usage.
#include "host/options/HostOptions.h"

int DomainKeyCommand(const HostOptions& options);
