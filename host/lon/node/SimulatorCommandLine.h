#pragma once
// zr3-node's command line:
//   zr3-node [--ip ADDRESS] [--count N] [--state FILE [--reset]] [--latency MS] [--loss PERCENT]
//   zr3-node --help | --version
#include "host/lon/node/NodeSimulator.h"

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
    std::string error; // for UsageError
};

} // namespace lon
