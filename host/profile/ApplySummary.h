#pragma once
// How a fleet command ends: the table of each node's result with the fields or the problem,
// then the counts, the failed nodes by name and the command that tries them again.
#include "host/listing/ResultTable.h"
#include "host/profile/NodeOutcome.h"
#include "host/profile/NodeTarget.h"

#include <cstddef>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

// The table: node, result, details (the fields or the problem); the failed nodes first, then
// the others, each part in natural order of the names.
ResultTable ApplyTable(const std::vector<NodeTarget>& nodes, const std::vector<NodeOutcome>& outcomes);

// The table printed: the failed nodes first, then the others, each part in natural order of the names;
// every line cut to columns (0: no limit), so that a narrow terminal shows one line a node.
void PrintApplyTable(std::ostream& out, const std::vector<NodeTarget>& nodes, const std::vector<NodeOutcome>& outcomes,
                     std::size_t columns);

// Enough names to find the first failures; the rest are counted.
constexpr std::size_t kNamedFailures = 10;

// The command line that works on just the nodes named; null: no such hint.
using RetryCommand = std::function<std::string(const std::vector<std::string>& failed)>;

// "200 nodes, 197 changed, 3 failed", then the failed nodes (the first ten and a count of the
// rest) and the command that retries them.
void PrintApplyCounts(std::ostream& out, const std::vector<NodeTarget>& nodes, const std::vector<NodeOutcome>& outcomes,
                      const RetryCommand& retry);

// The word as a shell reads it back: as it is when that is safe, else in single quotes.
std::string ShellWord(const std::string& word);
