#pragma once
// Builds the module's description of the node's configuration from the pages' own tables.
#include "interfaces/ConfigurationExport.h"
#include "pages/ValueKinds.h"
#include "platform/com/WinTypes.h"

// The description for the host's version of the interface; null for a version it cannot serve.
const Zr3Configuration* DescribeConfiguration(uint32_t version);

// ZR3_VALUE_... of the kind.
int32_t ExportedKindOf(ValueKind kind);

// The caption of the page with the dialog id; "" when the module has none.
const char* CaptionOf(UINT pageId);
