/*
 * Describes the module's type library as a constant table of four elements, each with its kind,
 * name, id and help text.
 */
#include "res/TypeLibrary.h"
#include "res/Identifiers.h"

namespace {
constexpr TypeLibElement kElements[] = {
    {"library", "ZR3_6aLib", LIBID_ZR3_6aLib, "ZR3_6a ActiveX Control module"},
    {"dispinterface", "_DZR3_6a", DIID__DZR3_6a, "Dispatch interface for ZR3_6a Control"},
    {"dispinterface", "_DZR3_6aEvents", DIID__DZR3_6aEvents, "Event interface for ZR3_6a Control"},
    {"coclass", "ZR3_6a", CLSID_ZR3_6a, "ZR3_6a Control"},
};
} // namespace

// The library id is the same constant as in the first row, so the two cannot drift apart.
constinit const TypeLibResource kTypeLibrary{LIBID_ZR3_6aLib, ZR3_6aLibMajorVersion, ZR3_6aLibMinorVersion,
                                             "ZR3_6a.hlp", kElements};
