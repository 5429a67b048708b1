#pragma once
// Which nodes the write log shows already brought to a profile: those whose last "profile
// apply" of it ended matching, with no write or intent of a write to them since. A node is
// the log's under the same name (case aside, as the network store compares names) and the
// same Neuron ID: a device commissioned under an old name, or a log line without the Neuron ID
// of a node that has one, is not taken for the node the log saw.
#include "host/profile/NodeTarget.h"
#include "host/writelog/WriteLogEntry.h"

#include <string>
#include <vector>

// For each of nodes, whether the log shows it at the profile.
std::vector<bool> NodesAtProfile(const std::vector<WriteLogEntry>& log, const std::string& profileHash,
                                 const std::vector<NodeTarget>& nodes);
