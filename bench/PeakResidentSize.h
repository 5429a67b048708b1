#pragma once
// Runs a program as a child process and reports the most memory it ever had resident.
#include <optional>
#include <string>
#include <vector>

// The child's peak resident set size in KiB; empty when it could not be started or did not
// exit with status 0.
std::optional<long> PeakResidentKib(const std::vector<std::string>& command);
