#include "host/window/WindowCommand.h"

#include "host/base/UserText.h"
#include "host/hosting/NodePlugin.h"
#include "host/network/ServedNode.h"
#include "host/window/NetworkWindowHost.h"
#include "host/window/WindowedHost.h"

int OpenWindow(const HostOptions& options)
{
    if (options.node.empty())
        return RunNetworkWindow(options);
    auto servedNode = ServedNode::ForOptions(options);
    if (!servedNode)
        return Failure(servedNode.Error());
    auto served = std::move(*servedNode);
    auto plugin = LoadPluginForNode(options, served->ProgramIdText());
    if (!plugin)
        return Failure(plugin.Error());
    return RunWindowedHost(*plugin->module, plugin->clsid, *served, options);
}
