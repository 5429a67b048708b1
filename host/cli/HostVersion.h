#pragma once
// zr3-host --version: the host's own version, and the plug-in module's from its version
// information. The module is the one --module names, else the one registered for the
// simulated node, else the one installed with zr3-host; when none is found, the version this
// host was built with stands for it.
#include <string>

std::string HostVersionText(const std::string& module, const std::string& registry);
