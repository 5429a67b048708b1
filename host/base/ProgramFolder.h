#pragma once
// The folder of the running program's executable, from which the files installed beside it are
// found; empty when the system does not say.
#include <filesystem>
#include <optional>

std::optional<std::filesystem::path> ProgramFolder();
