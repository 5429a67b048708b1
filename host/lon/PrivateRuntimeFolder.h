#pragma once
// The user's private folder for what the host's processes share while they run: RUNTIME/zr3-host,
// RUNTIME being $XDG_RUNTIME_DIR (the user's own, gone at logout). The folder is made with mode
// 0700 and taken only when it is a real folder of this user; one left open to others is closed.
#include "platform/base/Expected.h"

#include <filesystem>
#include <optional>

// $XDG_RUNTIME_DIR when it is set to an absolute path.
std::optional<std::filesystem::path> RuntimeFolderFromEnvironment();

// RUNTIME/zr3-host, made when missing. Fails, saying why (whose folder it is, when another
// user's) and what to do, when it is not a folder this user alone can use.
Expected<std::filesystem::path> PrivateRuntimeFolder(const std::filesystem::path& runtime);

// Whether path is a folder of this user that nobody else may enter (checked, never changed).
bool IsPrivateFolder(const std::filesystem::path& path);
