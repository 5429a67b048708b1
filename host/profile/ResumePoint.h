#pragma once
// Which nodes the write log shows already brought to a profile: those whose last "profile
// apply" of it ended matching, with no write to them since.
#include "host/writelog/WriteLogEntry.h"

#include <set>
#include <string>
#include <vector>

std::set<std::string> NodesAtProfile(const std::vector<WriteLogEntry>& log, const std::string& profileHash);
