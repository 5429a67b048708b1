#pragma once
// The table "profile apply" ends with: each node, its result and the fields or the problem,
// then the counts.
#include "host/profile/NodeOutcome.h"
#include "host/profile/NodeTarget.h"

#include <ostream>
#include <vector>

void PrintApplySummary(std::ostream& out, const std::vector<NodeTarget>& nodes,
                       const std::vector<NodeOutcome>& outcomes);
