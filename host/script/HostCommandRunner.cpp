#include "host/script/HostCommandRunner.h"

HostCommandRunner::HostCommandRunner(SimulatedNode* node) : m_node(node) {}

bool HostCommandRunner::IsHostCommand(ScriptCommandKind kind)
{
    return IsNodeCommand(kind) || kind == ScriptCommandKind::HostOffer;
}

bool HostCommandRunner::IsNodeCommand(ScriptCommandKind kind)
{
    switch (kind) {
    case ScriptCommandKind::NodeName:
    case ScriptCommandKind::NodeNameHex:
    case ScriptCommandKind::NodeSet:
    case ScriptCommandKind::NodeFail:
    case ScriptCommandKind::NodeHeal:
    case ScriptCommandKind::NodeFailWrite: return true;
    default: return false;
    }
}

bool HostCommandRunner::Apply(const ScriptCommand& command)
{
    if (IsNodeCommand(command.kind) && !m_node)
        return false;
    switch (command.kind) {
    case ScriptCommandKind::NodeName:
    case ScriptCommandKind::NodeNameHex: return m_node->SetNameBytes(command.bytes);
    case ScriptCommandKind::NodeSet: return m_node->SetValue(command.nv, command.bytes);
    case ScriptCommandKind::NodeFail:
    case ScriptCommandKind::NodeHeal: {
        bool failing = command.kind == ScriptCommandKind::NodeFail;
        if (!command.nameTarget)
            return m_node->SetReadFailing(command.nv, failing);
        m_node->SetNameReadFailing(failing);
        return true;
    }
    case ScriptCommandKind::NodeFailWrite: return m_node->SetWriteFailing(command.nv, true);
    case ScriptCommandKind::HostOffer: m_offer = command.offer; return true;
    default: return false;
    }
}

InterfaceOffer HostCommandRunner::Offer() const { return m_offer; }
