#pragma once
// zr3-node's command line:
//   zr3-node [--ip ADDRESS] [--count N] [--state FILE [--reset]] [--latency MS] [--loss PERCENT]
//            [--auth-nvs LIST] [--pin-file FILE]
//   zr3-node --help | --version
#include "host/simulator/NodeSimulator.h"

#include <string>
#include <vector>

namespace lon {

class SimulatorCommandLine {
public:
    enum class Action { Run, Help, Version, UsageError };

    static SimulatorCommandLine Parse(const std::vector<std::string>& arguments);
    static std::string Usage();

    Action action = Action::Run;
    SimulatorOptions options;
    std::string pinFile; // --pin-file: presses one node's service pin; none when empty
    std::string error;   // for UsageError
};

} // namespace lon
