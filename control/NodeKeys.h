#pragma once
// The plug-in's "Node" key under its class key: the device program it serves, through which
// the host finds the plug-in for a node. Each row is a subkey whose default value is the text.
#include "platform/com/Guid.h"
#include "platform/registry/RegistryTypes.h"

struct NodeKeyRow {
    const char* subkey;
    const char* value;
};

// Ends with a row of two nulls. The ProgramID row is set before every use.
extern NodeKeyRow g_NodeKeys[];

extern const char* const ZR3ProgramIdText;

BOOL RegisterNodeKey(REFCLSID clsid, const char* subkeyName);
BOOL UnregisterNodeKey(REFCLSID clsid, const char* subkeyName);
BOOL WriteKeyTable(const NodeKeyRow* table, HKEY key);
BOOL DeleteKeyTable(const NodeKeyRow* table, HKEY key);
