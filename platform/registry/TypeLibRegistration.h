#pragma once
// Registration of the current module's type library.
#include "platform/com/Guid.h"

// Writes, for the type library libid of the current module (its TypeLibResource):
//   TypeLib\{libid}\<major>.<minor>            = the library's help string
//   TypeLib\{libid}\<major>.<minor>\0\linux    = the module's path
//   TypeLib\{libid}\<major>.<minor>\FLAGS      = "0"
//   TypeLib\{libid}\<major>.<minor>\HELPDIR    = the module's folder
// and for each dispatch interface: Interface\{iid} = its name, with the subkeys
// ProxyStubClsid32 (the standard dispatch proxy) and TypeLib = {libid} (value Version).
// All or nothing. FALSE when the current module has no type library with that identifier or
// no module path, or a write fails. instance is not used: the current module state decides.
BOOL AfxOleRegisterTypeLib(const void* instance, REFGUID libid);

// Removes the entries written above for version major.minor (every locale), and the
// library's key when no other version is left. Entries already absent count as removed.
BOOL AfxOleUnregisterTypeLib(REFGUID libid, WORD major, WORD minor, LCID lcid);
