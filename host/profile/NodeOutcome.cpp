#include "host/profile/NodeOutcome.h"

const char* ResultText(NodeResult result)
{
    switch (result) {
    case NodeResult::Unchanged: return "unchanged";
    case NodeResult::Changed: return "changed";
    case NodeResult::WouldChange: return "would change";
    case NodeResult::Failed: return "failed";
    case NodeResult::Skipped: return "skipped";
    case NodeResult::NotRun: break;
    }
    return "not run";
}
