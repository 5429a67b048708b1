/*
 * Asks a node for its status and sends the wink only after a good reply, so that a silent node is
 * reported with advice on what to check.
 */
#include "host/network/NodeWink.h"

#include "host/base/UserText.h"

Expected<std::string> NodeWink::Run(lon::LonClient& client, const CommissionedNode& node,
                                    const lon::NodeAddress& address)
{
    const std::string text = Quoted(node.name) + " (" + address.ip.Text() + ")";
    lon::NodeStatus status;
    lon::LonResult result = client.QueryStatus(address, status);
    if (result == lon::LonResult::NoAnswer)
        return Unexpected{text +
                          " does not answer. Check that it is powered and on the network ('zr3-host nodes --check')."};
    if (result != lon::LonResult::Ok)
        return Unexpected{"asking " + text + " for its status failed: " + lon::ResultText(result) + "."};
    // The status result is no longer needed, so the variable is reused; from here it tells how the
    // wink went.
    result = client.Wink(address);
    if (result != lon::LonResult::Ok)
        return Unexpected{"the wink for " + text + " " + lon::ResultText(result) + "."};
    return "winked " + text;
}
