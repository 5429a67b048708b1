#pragma once
// A site plan: the devices to commission, one a row of a CSV file.
//
//   # building 2, floor 1
//   name,neuron_id,subnet,node
//   room 2.14,053300000A00,2,14
//   room 2.15,053300000A01
//
// The header names the columns; subnet and node are optional, and go together (both given, or
// both left empty for the next free address). A field may be quoted ("room 2,14") with "" for a
// quote inside. Lines that start with # and empty lines are skipped, and so is a UTF-8
// byte-order mark at the start.
#include "host/lon/LonTypes.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct SitePlanRow {
    int line = 0; // in the file, from 1
    std::string name;
    lon::NeuronId neuronId;
    std::optional<int> subnet;
    std::optional<int> node;
};

class SitePlan {
public:
    // The plan in text; every problem found (a line each, naming its line) when there are any.
    static SitePlan Parse(std::string_view text);

    // The rows as a plan's text, with the header and an address for each row that has one.
    static std::string Text(const std::vector<SitePlanRow>& rows);

    const std::vector<SitePlanRow>& Rows() const { return m_rows; }
    const std::vector<std::string>& Problems() const { return m_problems; }

private:
    void ParseHeader(const std::vector<std::string>& fields, int line);
    void ParseRow(const std::vector<std::string>& fields, int line);
    // Names, Neuron IDs and addresses that more than one row gives.
    void FindDuplicates();

    bool m_hasHeader = false;
    bool m_hasAddressColumns = false;
    std::vector<SitePlanRow> m_rows;
    std::vector<std::string> m_problems;
};
