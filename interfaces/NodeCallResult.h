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
inline constexpr int NotLogged = 16;   // not sent: the host could not write the write's line to its write log
inline constexpr int AddressLost = 17; // the host can send no more: the process that lent its address ended and
                                       // another holds it now (a write may still have been applied)

// Failures that the same call would meet again at once: not worth repeating.
inline bool IsLasting(int result)
{
    return result == Refused || result == BadArgument || result == NeedsKey || result == NotTaken ||
        result == NotLogged || result == AddressLost;
}

inline const char* AddressLostText()
{
    return "the zr3-host process that lent the host's address ended and another process holds the address now; run "
           "the command again";
}

// Why a call failed, in words a user can act on, from its non-zero result. A result that names
// no reason (the built-in simulated node gives 1 to 4) says only that the call failed.
inline const char* WhyReadFailed(int rc)
{
    switch (rc) {
    case NoAnswer: return "the node does not answer";
    case AddressLost: return AddressLostText();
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
    case AddressLost: return AddressLostText();
    case BadResponse: return "the node's answer was malformed; the value may have been applied: read it back";
    case NeedsKey:
        return "the NV needs authentication and the host holds no key: set the domain's key with 'zr3-host lon key "
               "set'";
    case NotTaken:
        return "the node acknowledged but did not take the value: its key probably differs from the host's; push it "
               "with 'zr3-host lon key push'";
    case BadArgument: return "the call was not valid for this NV";
    case NotLogged:
        return "not sent, as the host could not write it to its write log: free some space there, or name another log "
               "with --log FILE";
    default: return "the node refused the value";
    }
}

} // namespace NodeCallResult
