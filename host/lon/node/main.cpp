// zr3-node: simulated room controllers on LON/IP.
#include "host/lon/SteadyClock.h"
#include "host/lon/node/NodeSimulator.h"
#include "host/lon/node/SimulatorCommandLine.h"

#include <csignal>
#include <iostream>
#include <random>

namespace {

volatile std::sig_atomic_t g_stop = 0;
volatile std::sig_atomic_t g_servicePin = 0;

void OnStop(int)
{
    g_stop = 1;
}

void OnServicePin(int)
{
    g_servicePin = 1;
}

void Handle(int signal, void (*handler)(int))
{
    struct sigaction action {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    sigaction(signal, &action, nullptr);
}

void PrintNodes(lon::NodeSimulator& simulator)
{
    for (int i = 0; i < simulator.Count(); ++i) {
        simulator.WithNode(i, [](lon::SimulatedLonNode& node) {
            const auto& config = node.Configuration();
            std::cout << "zr3-node: Neuron ID " << node.Identity().neuronId.Text() << ", program ID "
                      << node.Identity().programId.Text() << ", at " << node.CurrentIp().Text() << ", "
                      << (config.configured && config.address ? "configured as " + config.address->Text()
                                                              : std::string("unconfigured"))
                      << "\n";
        });
    }
    std::cout.flush();
}

void PrintWarnings(lon::NodeSimulator& simulator)
{
    for (const std::string& warning : simulator.TakeWarnings())
        std::cerr << "zr3-node: warning: " << warning << "\n";
}

} // namespace

int main(int argc, char** argv)
{
    const auto line = lon::SimulatorCommandLine::Parse(std::vector<std::string>(argv + 1, argv + argc));
    if (line.action == lon::SimulatorCommandLine::Action::Help) {
        std::cout << lon::SimulatorCommandLine::Usage();
        return 0;
    }
    if (line.action == lon::SimulatorCommandLine::Action::UsageError) {
        std::cerr << "zr3-node: " << line.error << "\nRun zr3-node --help for the options.\n";
        return 2;
    }
    lon::SimulatorOptions options = line.options;
    options.seed = std::random_device{}();
    lon::SteadyClock clock;
    lon::NodeSimulator simulator(options, clock);
    Handle(SIGINT, OnStop);
    Handle(SIGTERM, OnStop);
    Handle(SIGUSR1, OnServicePin);
    std::string error;
    if (!simulator.Open(error)) {
        std::cerr << "zr3-node: " << error << "\n";
        return 1;
    }
    PrintNodes(simulator);
    while (!g_stop) {
        simulator.Poll(lon::Milliseconds{200});
        if (g_servicePin) {
            g_servicePin = 0;
            simulator.SendServicePins();
        }
        PrintWarnings(simulator);
    }
    return 0;
}
