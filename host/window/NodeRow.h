#pragma once
// A row of the network window's table of nodes: the built-in simulated node, or a node of the
// network store, with whether it answers and the time of the host's last write to it.
#include <optional>
#include <string>

enum class NodeAnswer { Checking, Answers, DoesNotAnswer };

// "answers", "does not answer", "checking" (as the trace has them).
inline const char* NodeAnswerWord(NodeAnswer answer)
{
    return answer == NodeAnswer::Answers      ? "answers"
        : answer == NodeAnswer::DoesNotAnswer ? "does not answer"
                                              : "checking";
}

// Where a node of the store is in the host's domain.
struct NodeNumber {
    int subnet = 0;
    int node = 0;
};

struct NodeRow {
    std::string name;
    std::string neuronId; // 12 hex digits; empty for the built-in node
    std::string programId;
    std::optional<NodeNumber> number; // none for the built-in node
    std::string ip;
    std::optional<std::string> plugin; // the module's file name; none when none is registered
    NodeAnswer answer = NodeAnswer::Checking;
    std::string lastWrite; // the write log's time, or empty
    bool builtIn = false;
};
