#pragma once
// What "zr3-host nv" found: the node's NVs listed, or the value of one of them.
#include "host/listing/ResultTable.h"
#include "host/lon/LonClient.h"

#include <string>
#include <vector>

// One NV of a listing: what the plug-in says of it and how its fetch went.
struct ListedNv {
    int index = 0;
    std::string name;
    bool output = false;
    lon::LonResult fetched = lon::LonResult::Ok;
    lon::Bytes value;  // when fetched
    std::string shown; // what the pages show for the value, when fetched
    std::string pages; // the pages that show it
};

struct NvReport {
    // nv NODE: every NV the plug-in knows, in index order.
    std::vector<ListedNv> listing;
    // nv NODE INDEX|NAME [HEX]: the NV's value in hex (after an update, as read back).
    std::string value;
    // A listing with NVs that could not be fetched says how many; the command then fails.
    std::string unfetched;

    // The listing: index, name, direction ("input" or "output"), hex (or why it could not be
    // fetched, in parentheses), shown, page.
    ResultTable Table() const;
};
