#pragma once
// What "zr3-host nv" found: the node's NVs listed, or the value of one of them.
#include <string>
#include <vector>

struct NvReport {
    // nv NODE: the table the command prints, its heading first (index, name, direction, hex,
    // what the pages show, and where).
    std::vector<std::vector<std::string>> listing;
    // nv NODE INDEX|NAME [HEX]: the NV's value in hex (after an update, as read back).
    std::string value;
    // A listing with NVs that could not be fetched says how many; the command then fails.
    std::string unfetched;
};
