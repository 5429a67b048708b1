#include "host/window/WindowCommand.h"

#include "host/base/UserText.h"
#include "host/hosting/NodePlugin.h"
#include "host/network/NetworkCommands.h"
#include "host/window/NetworkWindowHost.h"

namespace {
// The network store's name of the node --node names, once its plug-in is found; or why the
// sheet could not be opened on it.
Expected<std::string> NodeToSelect(const HostOptions& options)
{
    auto store = OpenNetworkStore(options);
    if (!store)
        return Unexpected{store.Error()};
    const auto node = (*store)->NamedNode(options.node);
    if (!node)
        return Unexpected{node.Error()};
    if (const auto host = (*store)->HostAddress(); !host)
        return host.Failure();
    if (const auto plugin = LoadPluginForNode(options, node->programId.Text()); !plugin)
        return Unexpected{plugin.Error()};
    return node->name;
}
} // namespace

int OpenWindow(const HostOptions& options)
{
    if (options.node.empty())
        return RunNetworkWindow(options, {});
    const auto selected = NodeToSelect(options);
    if (!selected)
        return Failure(selected.Error());
    return RunNetworkWindow(options, *selected);
}
