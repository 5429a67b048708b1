#pragma once
// Files read whole into memory, as the commands take their input files.
#include <optional>
#include <string>

// The bytes of the file at path; empty when it cannot be opened.
std::optional<std::string> WholeFileText(const std::string& path);
