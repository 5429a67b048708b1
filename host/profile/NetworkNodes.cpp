#include "host/profile/NetworkNodes.h"

std::unique_ptr<NodeSource> OpenNetworkNodes(const std::string& /*networkPath*/, std::string& error)
{
    error = "this zr3-host has no LON/IP network store yet, so it knows no nodes by name; leave out --node and "
            "--all to work on the built-in simulated node";
    return nullptr;
}
