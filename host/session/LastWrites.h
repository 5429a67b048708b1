#pragma once
// The time of the last write of each node in a write log, by its name as the log has it ("" for
// the built-in node); empty when the log cannot be read.
#include <map>
#include <string>

std::map<std::string, std::string> LastWritesIn(const std::string& logPath);
