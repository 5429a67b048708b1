#pragma once
// What "zr3-host nodes" lists: the commissioned nodes, each with where it is reached and, when
// checked, how it answered.
#include "host/listing/ResultTable.h"
#include "host/lon/LonClient.h"
#include "host/lon/NetworkRecords.h"

#include <cstddef>
#include <optional>
#include <vector>

struct ListedNode {
    CommissionedNode node;
    std::optional<lon::NodeAddress> address; // none: the host's domain derives no address for it
    std::optional<lon::LonResult> answer;    // checked: how it answered a status query
};

struct NodeListing {
    std::vector<ListedNode> nodes;
    bool checked = false; // each node was asked for its status

    // How many checked nodes did not answer.
    std::size_t Silent() const;
    // name, neuron_id, program_id, subnet_node ("170/10"), ip ("-" without an address), state
    // ("commissioned" or "unconfirmed"), and when checked answers ("yes", "no", "no: WHY").
    ResultTable Table() const;
};
