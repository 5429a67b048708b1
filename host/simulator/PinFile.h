#pragma once
// zr3-node --pin-file FILE: a person or a script presses one node's service pin by writing the
// node's number (1 for the first node zr3-node lists) or its Neuron ID to FILE, one a line
// (echo 3 > FILE). Each look takes the file away first (it is renamed, read and removed), so
// that the next write presses again and a write is never taken twice.
#include "host/lon/LonTypes.h"

#include <string>
#include <vector>

namespace lon {

class PinFile {
public:
    explicit PinFile(std::string path) : m_path(std::move(path)) {}

    // The indexes of the nodes the file names, in its order, among nodes (the simulator's
    // Neuron IDs by index); nothing when there is no file. A line that names no node goes to
    // problems.
    std::vector<int> TakePresses(const std::vector<NeuronId>& nodes, std::vector<std::string>& problems) const;

private:
    std::string m_path;
};

} // namespace lon
