#pragma once
// Carries out the script commands that set the scene rather than drive the sheet: the node's
// name, values and failures ("node ...") and the interfaces the client site offers
// ("host offer ...", kept here until the next open takes it).
#include "host/hosting/InterfaceOffer.h"
#include "host/script/ScriptCommand.h"
#include "host/simulator/SimulatedNode.h"

class HostCommandRunner {
public:
    // node is null when the host serves a network node: node commands are not for it.
    explicit HostCommandRunner(SimulatedNode* node);

    static bool IsHostCommand(ScriptCommandKind kind);
    // node name, name-hex, set, fail, heal, fail-write: they change the simulated node.
    static bool IsNodeCommand(ScriptCommandKind kind);

    // False, with nothing done, for a command that is not a node or host command, and for a
    // node command without a simulated node.
    bool Apply(const ScriptCommand& command);

    InterfaceOffer Offer() const;

private:
    SimulatedNode* m_node;
    InterfaceOffer m_offer = InterfaceOffer::Both;
};
