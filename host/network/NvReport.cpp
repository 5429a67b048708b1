/*
 * Lays out the fetched NVs of a node as a table, one row for each, in the order the listing holds
 * them.
 */
#include "host/network/NvReport.h"

#include "host/base/Hex.h"

namespace {
// The parentheses keep a failure reason from being read as hex; the value is used only when the
// fetch was Ok.
std::string ValueCell(const ListedNv& nv)
{
    return nv.fetched == lon::LonResult::Ok ? HexFromBytes(nv.value)
                                            : std::string("(") + lon::ResultText(nv.fetched) + ")";
}
} // namespace

ResultTable NvReport::Table() const
{
    ResultTable table({{"INDEX", "index"},
                       {"NAME", "name"},
                       {"DIRECTION", "direction"},
                       {"HEX", "hex"},
                       {"SHOWN", "shown", 0, true},
                       {"PAGE", "page", 0, true}});
    for (const ListedNv& nv : listing)
        table.AddRow(
            {std::to_string(nv.index), nv.name, nv.output ? "output" : "input", ValueCell(nv), nv.shown, nv.pages});
    return table;
}
