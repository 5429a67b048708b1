#pragma once
// One node compared with a profile ("profile diff"): the fields that differ, or why it was not
// compared. Plain texts, so that the result outlives the profile and the plug-in it came from.
#include "host/listing/ResultTable.h"
#include "host/profile/NodeTarget.h"

#include <string>
#include <vector>

struct DifferingField {
    std::string field;   // "Zone 1: Min light level (Light 1 and 2)"
    std::string profile; // the profile's text for it
    std::string node;    // the node's, "(missing)" when its value is too short for the field
};

struct NodeComparison {
    enum class Result { Matches, Differs, CannotBeRead, NotRead };

    NodeTarget node;
    Result result = Result::NotRead; // NotRead: the run stopped before the node's turn
    std::string problem;             // CannotBeRead: why
    std::vector<DifferingField> fields;

    // "matches", "differs", "cannot be read", "not read".
    static const char* ResultText(Result result);
    // The differing fields: field, profile, node.
    ResultTable FieldTable() const;
};
