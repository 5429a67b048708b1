#pragma once
// What "zr3-host lon discover" lists: the unconfigured devices that answered, each with the
// plug-in registered for its program ID.
#include "host/listing/ResultTable.h"
#include "host/lon/LonClient.h"

#include <vector>

struct FoundDevice {
    lon::DiscoveredNode device;
    std::string plugin; // its file name, "none registered", or "unknown" (the registry could not be read)
};

struct DeviceListing {
    std::vector<FoundDevice> devices;

    // neuron_id, program_id, ip, heard ("query ID", "service pin" or both), plugin.
    ResultTable Table() const;
};
