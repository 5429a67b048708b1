#pragma once
// A row of the network window's table of nodes: the built-in simulated node, or a node of the
// network store, with whether it answers and the time of the host's last write to it.
#include <string>

enum class NodeAnswer { Checking, Answers, DoesNotAnswer };

// "answers", "does not answer", "checking" (as the trace has them).
inline const char* NodeAnswerWord(NodeAnswer answer)
{
    return answer == NodeAnswer::Answers      ? "answers"
        : answer == NodeAnswer::DoesNotAnswer ? "does not answer"
                                              : "checking";
}

struct NodeRow {
    std::string name;
    std::string neuronId; // 12 hex digits; empty for the built-in node
    std::string programId;
    std::string subnetNode; // "1/2"
    std::string ip;
    std::string plugin; // the module's file name, or "none"
    NodeAnswer answer = NodeAnswer::Checking;
    std::string lastWrite; // the write log's time, or empty
    bool builtIn = false;
};
