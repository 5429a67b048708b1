#pragma once
// Builds the module's description of the node's configuration from the pages' own tables.
#include "interfaces/ConfigurationExport.h"

// The description for the host's version of the interface; null for a version it cannot serve.
const Zr3Configuration* DescribeConfiguration(uint32_t version);
