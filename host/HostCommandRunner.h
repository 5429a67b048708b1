#pragma once
// Carries out the script commands that set the scene rather than drive the sheet: the node's
// name, values and failures ("node ...") and the interfaces the client site offers
// ("host offer ...", kept here until the next open takes it).
#include "host/InterfaceOffer.h"
#include "host/ScriptCommand.h"
#include "host/SimulatedNode.h"

class HostCommandRunner {
public:
    explicit HostCommandRunner(SimulatedNode& node);

    static bool IsHostCommand(ScriptCommandKind kind);

    // False, with nothing done, for a command that is not a node or host command.
    bool Apply(const ScriptCommand& command);

    InterfaceOffer Offer() const;

private:
    SimulatedNode& m_node;
    InterfaceOffer m_offer = InterfaceOffer::Both;
};
