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
} // namespace NodeCallResult
