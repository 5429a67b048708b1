#include "host/window/WindowCommand.h"

#include "host/base/UserText.h"
#include "host/hosting/NodePlugin.h"
#include "host/network/ServedNode.h"
#include "host/window/WindowedHost.h"

int OpenWindow(const HostOptions& options)
{
    std::string error;
    auto servedNode = ServedNode::ForOptions(options);
    if (!servedNode)
        return Failure(servedNode.Error());
    auto served = std::move(*servedNode);
    CLSID clsid{};
    auto module = LoadPluginForNode(options, served->ProgramIdText(), clsid, error);
    if (!module)
        return Failure(error);
    return RunWindowedHost(*module, clsid, *served, options);
}
