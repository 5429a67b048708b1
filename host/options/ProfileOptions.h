#pragma once
// The command line of "zr3-host profile save|diff|apply" and "zr3-host log".
#include "platform/base/Expected.h"
#include <optional>
#include <string>
#include <vector>

struct ProfileOptions {
    std::string command;            // "save", "diff", "apply" (profile ...), or "log"
    std::string file;               // the profile FILE
    std::vector<std::string> nodes; // --node NODE, repeatable (save and log: once)
    bool all = false;               // --all
    bool simulated = false;         // --simulated: the built-in simulated node
    int jobs = 1;                   // --jobs K
    bool dryRun = false;            // --dry-run
    bool resume = false;            // --resume
    bool table = false;             // --table: the whole table also when the output is no terminal
    bool json = false;              // --json: JSON Lines, one object a node
    bool partial = false;           // --partial: save also when some fields must be left out
    std::string log;                // --log FILE
    std::string since;              // --since TIME
    std::string module;             // --module MODULE
    std::string registry;           // --registry PATH
    std::string network;            // --network PATH
    std::optional<int> timeoutMs;   // --timeout MS: the transmit timer
    std::optional<int> retries;     // --retries N
    bool help = false;              // --help
};

// True for the first words this parser takes: "profile" and "log".
bool IsProfileCommand(const char* word);

// Parses argv, whose command (after any common options) is "profile ..." or "log"; fails on bad
// usage.
Expected<ProfileOptions> ParseProfileOptions(int argc, char** argv);
