#pragma once
// zr3-host wink, on an open client: asks the node for its status, then makes it show itself.
#include "host/lon/LonClient.h"
#include "host/lon/NetworkRecords.h"
#include "platform/base/Expected.h"

#include <string>

class NodeWink {
public:
    // "winked 'Room 1' (127.0.1.2)", or why not, with what to do.
    static Expected<std::string> Run(lon::LonClient& client, const CommissionedNode& node,
                                     const lon::NodeAddress& address);
};
