#pragma once
// A node a profile command works on.
#include <string>

struct NodeTarget {
    std::string name;      // empty: the built-in simulated node
    std::string neuronId;  // empty when unknown
    std::string programId; // empty when unknown

    bool IsBuiltIn() const { return name.empty(); }
    // How output names the node.
    std::string Shown() const { return name.empty() ? "built-in node" : name; }
};
