#pragma once
// Why a ReadNV or WriteNV call failed, in words a user can act on, from its non-zero result.
// A result that names no reason (the built-in simulated node gives 1 to 4) says only that the
// call failed.
#include "interfaces/NodeResult.h"

namespace NodeResult {

inline const char* WhyReadFailed(int rc)
{
    switch (rc) {
    case NoAnswer: return "the node does not answer";
    case Refused: return "the node refused the request";
    case BadResponse: return "the node's answer was malformed";
    case NeedsKey:
        return "the NV needs authentication and the host holds no key: set the domain's key with 'zr3-host lon key "
               "set'";
    default: return "the read failed";
    }
}

inline const char* WhyWriteFailed(int rc)
{
    switch (rc) {
    case NoAnswer: return "the node does not answer; the value may have been applied: read it back";
    case BadResponse: return "the node's answer was malformed; the value may have been applied: read it back";
    case NeedsKey:
        return "the NV needs authentication and the host holds no key: set the domain's key with 'zr3-host lon key "
               "set'";
    case NotTaken:
        return "the node acknowledged but did not take the value: its key probably differs from the host's; push it "
               "with 'zr3-host lon key push'";
    default: return "the node refused the value";
    }
}

} // namespace NodeResult
