#pragma once
// Files read whole into memory, as the commands take their input files.
#include "platform/base/Expected.h"

#include <optional>
#include <string>

// The bytes of the file at path; empty when it cannot be opened.
std::optional<std::string> WholeFileText(const std::string& path);

// The bytes of the file at path, or why it is not a readable file; what names the file in the
// message ("script": "cannot read the script 'a.zr3': No such file or directory.").
Expected<std::string> ReadWholeFile(const std::string& path, const std::string& what);
