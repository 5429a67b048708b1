#pragma once
// A device that answered discovery, or whose service pin was heard, and is not commissioned.
#include "host/lon/LonTypes.h"

#include <string>

struct NewDevice {
    lon::NeuronId neuronId;
    lon::ProgramId programId;
    lon::Ipv4 ip;
    bool pluginRegistered = false;
    std::string status; // what became of a commission started from the window; empty before
};
