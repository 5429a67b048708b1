#pragma once
// Builds the module's description of the node's NVs from the NV list and the pages' own tables.
#include "interfaces/NodeVariablesExport.h"

// The description for the host's version of the interface; null for a version it cannot serve.
const Zr3NodeVariables* DescribeNodeVariables(uint32_t version);
