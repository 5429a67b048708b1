// zr3-node: simulated room controllers on LON/IP.
#include "host/base/EscapingStreamBuffer.h"
#include "host/lon/SteadyClock.h"
#include "host/simulator/NodeSimulator.h"
#include "host/simulator/PinFile.h"
#include "host/simulator/SimulatorCommandLine.h"
#include "platform/base/Expected.h"

#include <algorithm>
#include <csignal>
#include <ctime>
#include <iostream>
#include <optional>
#include <pthread.h>
#include <random>
#include <sys/resource.h>

namespace {

void PrintNodes(lon::NodeSimulator& simulator)
{
    // Indexes run from 0, but the numbers shown to the user start at 1.
    for (int i = 0; i < simulator.Count(); ++i) {
        simulator.WithNode(i, [i](lon::SimulatedLonNode& node) {
            std::cout << "zr3-node: node " << i + 1 << ", " << node.Description() << "\n";
        });
    }
    std::cout.flush();
}

void PrintWarnings(lon::NodeSimulator& simulator)
{
    for (const std::string& warning : simulator.TakeWarnings())
        std::cerr << "zr3-node: warning: " << warning << "\n";
}

// The order matters: entry i belongs to node i, which NodeText and the pin file's presses rely on.
std::vector<lon::NeuronId> NeuronIds(lon::NodeSimulator& simulator)
{
    std::vector<lon::NeuronId> ids;
    for (int i = 0; i < simulator.Count(); ++i)
        simulator.WithNode(i, [&ids](lon::SimulatedLonNode& node) { ids.push_back(node.Identity().neuronId); });
    return ids;
}

// Takes the index from 0 and shows it from 1: index 2 gives "node 3 (Neuron ID ...)". The index
// must be below ids.size().
std::string NodeText(int index, const std::vector<lon::NeuronId>& ids)
{
    return "node " + std::to_string(index + 1) + " (Neuron ID " + ids[static_cast<std::size_t>(index)].Text() + ")";
}

// The pins the pin file asks for, and the winks the nodes were given since the last look.
void ServePinsAndWinks(lon::NodeSimulator& simulator, const lon::PinFile* pinFile,
                       const std::vector<lon::NeuronId>& ids)
{
    std::vector<std::string> problems;
    // Without a pin file the list is empty, and the winks below are still served. TakePresses also
    // fills problems, which is why they are printed after this loop.
    for (int index : pinFile ? pinFile->TakePresses(ids, problems) : std::vector<int>{}) {
        simulator.SendServicePin(index);
        std::cout << "zr3-node: " << NodeText(index, ids) << " sends its service pin\n";
    }
    for (const std::string& problem : problems)
        std::cerr << "zr3-node: " << problem << "\n";
    for (int index : simulator.TakeWinks())
        std::cout << "zr3-node: " << NodeText(index, ids) << " winks\n";
    // Flushed on each look, so that a program reading the output through a pipe sees the lines at
    // once.
    std::cout.flush();
}

// Every node has a socket of its own: a few thousand need more than the usual soft limit.
void AllowOpenFilesFor(int count)
{
    rlimit limit{};
    // The 64 leave room for descriptors other than the nodes' sockets: 4096 nodes ask for 4160.
    const rlim_t wanted = static_cast<rlim_t>(count) + 64;
    if (getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur >= wanted)
        return;
    // A process may raise its soft limit only as far as the hard one, so a lower hard limit caps
    // the request.
    limit.rlim_cur = std::min(wanted, limit.rlim_max);
    setrlimit(RLIMIT_NOFILE, &limit);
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
    // Comes before anything is printed, error messages that quote the user's arguments included.
    EscapeStandardStreams();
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
        return ExitStatusOf(ErrorKind::Usage);
    }
    const sigset_t signals = HandledSignals();
    // Must come before any thread is started, because threads inherit this mask. A thread with
    // these signals unblocked could receive one and, by its default action, end the process
    // without the orderly stop below.
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);

    lon::SimulatorOptions options = line.options;
    // Drawn anew for each run, since no option sets it.
    options.seed = std::random_device{}();
    // The limit has to be raised before the simulator opens its sockets.
    AllowOpenFilesFor(options.count);
    // Declared before the simulator that is given it, so it is destroyed after it.
    lon::SteadyClock clock;
    lon::NodeSimulator simulator(options, clock);
    if (const auto opened = simulator.Open(); !opened) {
        std::cerr << "zr3-node: " << opened.Error() << "\n";
        return ExitStatusOf(opened.Kind());
    }
    PrintNodes(simulator);
    // Read once, before Start; the loop below names nodes from this list instead of asking them
    // again.
    const std::vector<lon::NeuronId> ids = NeuronIds(simulator);
    const std::optional<lon::PinFile> pinFile =
        line.pinFile.empty() ? std::nullopt : std::optional<lon::PinFile>(line.pinFile);
    simulator.Start();
    // 0.2 s, the time within which the help text promises that the pin file is taken.
    const timespec poll{0, 200'000'000};
    for (;;) {
        // Returns the signal's number, or -1 when the time is up, which matches none of the tests
        // below. Either way the pass goes on to the warnings, pins and winks. A signal that comes
        // during that work stays pending, being blocked, and is taken by the next call.
        const int signal = sigtimedwait(&signals, nullptr, &poll);
        PrintWarnings(simulator);
        ServePinsAndWinks(simulator, pinFile ? &*pinFile : nullptr, ids);
        if (signal == SIGUSR1)
            simulator.SendServicePins();
        else if (signal == SIGINT || signal == SIGTERM)
            break;
    }
    simulator.Stop();
    // Once more after the stop, for warnings that arose since the loop last printed them.
    PrintWarnings(simulator);
    return 0;
}
