#pragma once
// The declaration of each of zr3-host's commands, one function a command: its name, usage,
// texts, options (each bound to a member of the options it parses into) and arguments. The
// table (HostCommands) lists them in the order the overview shows them.
#include "host/options/HostHelp.h"

// RegisterVerbs.cpp: Registering a plug-in module and taking its registration away.
CommandHelp RegisterVerb();
CommandHelp UnregisterVerb();

// SheetVerbs.cpp: The property sheet on a node: in a window, or headless from a script.
CommandHelp OpenVerb();
CommandHelp RunVerb();

// RegistryVerb.cpp: The registry store as a listing.
CommandHelp RegistryVerb();

// LonVerbs.cpp: The LON/IP network: discovering devices, commissioning them, the host's own
// address and the domain's key.
CommandHelp LonDiscoverVerb();
CommandHelp LonCommissionVerb();
CommandHelp LonAddressVerb();
CommandHelp LonForgetVerb();
CommandHelp LonKeyVerb();

// NodeVerbs.cpp: The commissioned nodes: listing them, their NVs, winking one.
CommandHelp NodesVerb();
CommandHelp NvVerb();
CommandHelp WinkVerb();

// ProfileVerbs.cpp: Configuration profiles of nodes and the write log.
CommandHelp ProfileSaveVerb();
CommandHelp ProfileDiffVerb();
CommandHelp ProfileApplyVerb();
CommandHelp LogVerb();

// HelpVerb.cpp: The usage texts.
CommandHelp HelpVerb();
