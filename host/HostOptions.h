#pragma once
// zr3-host's command line.
#include <optional>
#include <string>

struct HostOptions {
    std::string command;    // register, unregister, open, run, registry
    std::string argument;   // MODULE for register/unregister, SCRIPT for run
    std::string module;     // --module
    std::string trace;      // --trace
    std::string registry;   // --registry
    std::string snapshot;   // --snapshot DIR
    std::string log;        // --log FILE: the write log (open, run)
    bool configure = false; // --configure
    bool pages = false;     // --pages: print each dump readably instead of the trace
};

// Parses argv; on bad usage returns nothing and sets error.
std::optional<HostOptions> ParseHostOptions(int argc, char** argv, std::string& error);

extern const char* const HostUsage;
