#pragma once
// zr3-host's command line.
#include "host/lon/LonTypes.h"
#include "host/lon/TransactionSettings.h"
#include "platform/base/Expected.h"
#include "platform/com/WinTypes.h"

#include <optional>
#include <string>
#include <vector>

struct HostOptions {
    // register, unregister, open, run, registry, nodes, nv, wink, one of the network
    // commands "lon discover", "lon commission", "lon address", "lon forget", or help or version
    std::string command;
    // MODULE for register/unregister (optional), SCRIPT for run, NEURON_ID for lon commission,
    // NODE for nv, wink and lon forget, the topic of help ("" for the overview)
    std::string argument;
    lon::NeuronId neuronId; // lon commission
    std::string module;     // --module
    std::string trace;      // --trace
    std::string registry;   // --registry
    std::string network;    // --network
    std::string snapshot;   // --snapshot DIR
    std::string log;        // --log FILE: the write log (open, run)
    bool configure = false; // --configure
    bool pages = false;     // --pages: print each dump readably instead of the trace
    bool system = false;    // --system: the system-wide registry store instead of the user's
    std::string node;       // --node NODE of open and run: a commissioned node's name

    bool check = false;        // nodes --check
    bool json = false;         // nodes, lon discover --json: JSON Lines, one object a node
    bool namesOnly = false;    // nodes --names: only the names, one a line
    bool csv = false;          // nodes --csv: a site plan of the nodes; lon discover --csv
    bool registered = false;   // lon discover --registered: only devices with a registered plug-in
    std::string ipRange;       // lon discover --ip RANGE: only devices answering from there
    int listenMs = 3000;       // lon discover --seconds N, in milliseconds
    bool secondsGiven = false; // --seconds was given
    std::string to;            // lon discover/commission --to IP
    std::string name;          // lon commission --name
    // lon commission --service-pin: the next device whose service pin is pressed, named by
    // --name NAME or, one after another, by the lines of --names FILE; waiting --seconds each
    // (listenMs, default 120 s) for a device of a registered plug-in or of --program-id
    bool servicePin = false;
    std::string namesFile;
    std::optional<lon::ProgramId> programId;
    // --yes NEURON_ID: the one device a script confirms; only its pin is taken, and it gets the key
    std::optional<lon::NeuronId> confirmedId;
    // lon commission and lon address: --subnet S, --node N (a number there)
    std::optional<int> subnet;
    std::optional<int> nodeNumber;
    std::optional<lon::Domain> domain; // lon address --domain HEX
    std::optional<std::string> ip;     // lon address --ip ADDRESS ("" for --ip derived)

    std::string plan;    // lon commission --plan FILE
    bool dryRun = false; // lon commission --plan FILE --dry-run

    std::vector<std::string> words; // lon key ACTION WORD...: the nodes to push to
    std::string keyFile;            // lon key set --key-file FILE ("-": standard input)
    bool all = false;               // lon key push --all
    int jobs = 1;                   // lon key push, lon commission --plan: --jobs K

    // --timeout MS and --retries N of the commands that reach nodes (lon address keeps them)
    std::optional<int> timeoutMs;
    std::optional<int> retries;

    int nvIndex = -1;                         // nv NODE INDEX; -1 for a name or none (a listing)
    std::string nvName;                       // nv NODE NAME
    std::optional<std::vector<BYTE>> nvValue; // nv NODE INDEX HEX
};

// The stored settings with the command line's --timeout and --retries in their place.
lon::TransactionSettings TransactionSettingsFor(const HostOptions& options, const lon::TransactionSettings& stored);

// Parses argv; fails on bad usage.
Expected<HostOptions> ParseHostOptions(int argc, char** argv);
