#include "host/network/DeviceListing.h"

namespace {
std::string HeardText(const lon::DiscoveredNode& device)
{
    if (device.answeredQuery && device.sentServicePin)
        return "query ID, service pin";
    return device.sentServicePin ? "service pin" : "query ID";
}
} // namespace

ResultTable DeviceListing::Table() const
{
    ResultTable table({{"NEURON ID", "neuron_id"},
                       {"PROGRAM ID", "program_id"},
                       {"IP ADDRESS", "ip"},
                       {"HEARD", "heard"},
                       {"PLUG-IN", "plugin", 0, true}});
    for (const FoundDevice& found : devices)
        table.AddRow({lon::PlainHex(found.device.identity.neuronId.bytes), found.device.identity.programId.Text(),
                      found.device.ip.Text(), HeardText(found.device), found.plugin});
    return table;
}
