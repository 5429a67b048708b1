#pragma once
// Registration of a control class of the current module.
#include "platform/com/Guid.h"

// Threading models for AfxOleRegisterControlClass.
constexpr int afxRegApartmentThreading = 1;

// Writes the entries of an ActiveX control, all or nothing:
//   <progId>                          = the user type name (string idTypeName of the current module)
//   <progId>\CLSID                    = {clsid}
//   CLSID\{clsid}                     = the user type name
//   CLSID\{clsid}\ProgID              = progId
//   CLSID\{clsid}\InprocServer32      = the module's path, value ThreadingModel = "Apartment"
//   CLSID\{clsid}\ToolboxBitmap32     = "<module path>, <idBitmap>"
//   CLSID\{clsid}\MiscStatus          = "0", subkey 1 = miscStatus in decimal
//   CLSID\{clsid}\Control             (no value)
//   CLSID\{clsid}\TypeLib             = {libid}
//   CLSID\{clsid}\Version             = "<major>.<minor>"
// A null progId leaves out the ProgID entries. FALSE when the type name string or the module
// path is missing, or a write fails. instance is not used: the current module state decides.
BOOL AfxOleRegisterControlClass(const void* instance, REFCLSID clsid, const char* progId, UINT idTypeName,
                                UINT idBitmap, int threading, DWORD miscStatus, REFGUID libid, WORD major, WORD minor);

// Removes the key progId and CLSID\{clsid} with everything below them, all or nothing.
// Entries already absent count as removed.
BOOL AfxOleUnregisterClass(REFCLSID clsid, const char* progId);
