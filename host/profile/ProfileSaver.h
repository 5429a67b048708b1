#pragma once
// A node's configuration as a profile document: every field and check box the plug-in
// describes, with its value as the plug-in's text.
#include "host/profile/NodeValues.h"
#include "host/profile/PluginConfiguration.h"
#include "host/profile/ProfileDocument.h"

#include <string>
#include <vector>

// values must hold every NV of the configuration. A field whose value the plug-in would not
// take back as it stands (a level above 100 %, say) is left out, with a line in leftOut that
// names it and its value.
ProfileDocument ProfileOfNode(const PluginConfiguration& configuration, const NodeValues& values,
                              std::vector<std::string>& leftOut);
