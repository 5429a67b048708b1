#pragma once
// Brings one node to a profile: reads the profile's NVs, writes only those that differ (an NV
// shared by several check boxes with only the profile's bits changed), then reads them back
// and compares.
#include "host/node/Node.h"
#include "host/profile/CheckedProfile.h"
#include "host/profile/NodeOutcome.h"

// With dryRun, nothing is sent: the outcome tells what would change.
NodeOutcome ApplyProfileToNode(Node& node, const CheckedProfile& profile, const PluginConfiguration& configuration,
                               bool dryRun);
