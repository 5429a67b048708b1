#pragma once
// lon commission --plan FILE: a site's devices commissioned from a site plan (SitePlan.h).
// The whole plan is checked first, and every problem reported, before any device is changed.
#include "host/options/HostOptions.h"

// The process's exit status: 0 when every row is commissioned (or was already), 1 otherwise.
int CommissionPlan(const HostOptions& options);
