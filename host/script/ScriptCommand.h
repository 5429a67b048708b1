#pragma once
// One parsed line of a run script.
#include "host/hosting/InterfaceOffer.h"
#include "platform/com/WinTypes.h"

#include <string>
#include <vector>

enum class ScriptCommandKind {
    NodeName,      // node name "TEXT"
    NodeNameHex,   // node name-hex HEX
    NodeSet,       // node set NV HEX
    NodeFail,      // node fail NV|name
    NodeHeal,      // node heal NV|name
    NodeFailWrite, // node fail-write NV
    HostOffer,     // host offer both|read|write|none
    Open,
    Tab,   // tab "CAPTION"
    Type,  // type ID "TEXT"
    Check, // check ID 0|1
    Click, // click ID
    Wait,  // wait MS
    Dump,
    Exit,
    About,
};

struct ScriptCommand {
    int line = 0;
    ScriptCommandKind kind = ScriptCommandKind::Open;
    // The arguments after the command words, as written; texts without their quotes and escapes.
    std::vector<std::string> args;

    // Filled according to the kind:
    LONG nv = -1;                                // node set, fail, heal, fail-write
    bool nameTarget = false;                     // node fail name, node heal name
    int id = 0;                                  // type, check, click
    int value = 0;                               // check: 0 or 1; wait: milliseconds
    std::vector<BYTE> bytes;                     // node name (its 8-bit text), node name-hex, node set
    std::string text;                            // node name, tab, type
    InterfaceOffer offer = InterfaceOffer::Both; // host offer
};
