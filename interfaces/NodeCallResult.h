#pragma once
// Why a ReadNV or WriteNV failed, for the results a network node gives (other nodes, such as
// the built-in simulated one, may give other non-zero results: those mean only "failed").
namespace NodeCallResult {
inline constexpr int NoAnswer = 10;    // the node did not answer (a write may still have been applied)
inline constexpr int Refused = 11;     // the node, or the host for it, refused the value
inline constexpr int BadArgument = 12; // an index, buffer or count the call cannot take
inline constexpr int BadResponse = 13; // the node's answer was malformed
inline constexpr int NeedsKey = 14;    // the NV takes only authenticated updates and the host holds no key
inline constexpr int NotTaken = 15;    // acknowledged but not taken: the node's key probably differs from the host's

// Failures that the same call would meet again at once: not worth repeating.
inline bool IsLasting(int result)
{
    return result == Refused || result == BadArgument || result == NeedsKey || result == NotTaken;
}

// Why the call failed, in words that follow "writing NV 25 failed: " or "reading ... failed: ".
inline const char* Reason(int result, bool write)
{
    switch (result) {
    case NoAnswer:
        return write ? "the node does not answer; the value may have been applied, so read it back"
                     : "the node does not answer";
    case Refused: return write ? "the node refused the value" : "the node refused the read";
    case BadArgument: return "the call was not valid for this NV";
    case BadResponse: return "the node's answer was malformed";
    case NeedsKey:
        return "the NV takes only authenticated updates and the host holds no key; set the domain's key with "
               "'zr3-host lon key set' (nothing was sent)";
    case NotTaken:
        return "the node acknowledged the value but did not take it: the NV takes only authenticated updates and "
               "the node's key probably differs from the host's; give it the host's key with 'zr3-host lon key push'";
    default: return write ? "the node refused the value" : "the node could not be read";
    }
}
} // namespace NodeCallResult
