// zr3-node: simulated room controllers on LON/IP.
#include "host/lon/SteadyClock.h"
#include "host/lon/node/NodeSimulator.h"
#include "host/lon/node/SimulatorCommandLine.h"

#include <csignal>
#include <ctime>
#include <iostream>
#include <pthread.h>
#include <random>

namespace {

void PrintNodes(lon::NodeSimulator& simulator)
{
    for (int i = 0; i < simulator.Count(); ++i) {
        simulator.WithNode(
            i, [](lon::SimulatedLonNode& node) { std::cout << "zr3-node: " << node.Description() << "\n"; });
    }
    std::cout.flush();
}

void PrintWarnings(lon::NodeSimulator& simulator)
{
    for (const std::string& warning : simulator.TakeWarnings())
        std::cerr << "zr3-node: warning: " << warning << "\n";
}

// The signals this program acts on, blocked in every thread and taken by the main one.
sigset_t HandledSignals()
{
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGTERM);
    sigaddset(&signals, SIGUSR1);
    return signals;
}

} // namespace

int main(int argc, char** argv)
{
    const auto line = lon::SimulatorCommandLine::Parse(std::vector<std::string>(argv + 1, argv + argc));
    if (line.action == lon::SimulatorCommandLine::Action::Help) {
        std::cout << lon::SimulatorCommandLine::Usage();
        return 0;
    }
    if (line.action == lon::SimulatorCommandLine::Action::Version) {
        std::cout << "zr3-node " ZR3_VERSION "\n";
        return 0;
    }
    if (line.action == lon::SimulatorCommandLine::Action::UsageError) {
        std::cerr << "zr3-node: " << line.error << "\nRun zr3-node --help for the options.\n";
        return 2;
    }
    const sigset_t signals = HandledSignals();
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);

    lon::SimulatorOptions options = line.options;
    options.seed = std::random_device{}();
    lon::SteadyClock clock;
    lon::NodeSimulator simulator(options, clock);
    std::string error;
    if (!simulator.Open(error)) {
        std::cerr << "zr3-node: " << error << "\n";
        return 1;
    }
    PrintNodes(simulator);
    simulator.Start();
    const timespec poll{0, 200'000'000};
    for (;;) {
        const int signal = sigtimedwait(&signals, nullptr, &poll);
        PrintWarnings(simulator);
        if (signal == SIGUSR1)
            simulator.SendServicePins();
        else if (signal == SIGINT || signal == SIGTERM)
            break;
    }
    simulator.Stop();
    PrintWarnings(simulator);
    return 0;
}
