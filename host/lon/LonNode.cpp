/*
 * Carries the plug-in's reads and writes to one node through the client and turns the outcomes
 * into node interface codes. Read and Write check their arguments, refuse at once while the node
 * is backing off, and pass transaction results through Outcome, which starts or ends the back-off.
 * They also share two records: the length Read last saw limits what Write sends, and the value
 * Write had acknowledged is compared by the next Read.
 */
#include "host/lon/LonNode.h"

#include "host/node/NodeName.h"

#include <algorithm>

namespace lon {

// The switch has no default, so a compiler that checks enum switches can point out an enumerator
// without a case.
LONG NodeResultOf(LonResult result)
{
    switch (result) {
    case LonResult::Ok: return 0;
    case LonResult::Refused: return NodeCallResult::Refused;
    case LonResult::NoAnswer:
    case LonResult::NotSent: return NodeCallResult::NoAnswer;
    case LonResult::OwnerGone: return NodeCallResult::AddressLost;
    case LonResult::NeedsKey: return NodeCallResult::NeedsKey;
    case LonResult::NotTaken: return NodeCallResult::NotTaken;
    case LonResult::BadResponse: break;
    }
    return NodeCallResult::BadResponse;
}

LonNode::LonNode(LonClient& client, const Clock& clock, NodeAddress address, std::string name, Milliseconds backOff)
    : m_client(client), m_clock(clock), m_address(address), m_name(std::move(name)), m_backOff(backOff)
{
}

LONG LonNode::Read(LONG nv, BYTE* buffer, LONG length, LONG& copied)
{
    // A null buffer passes only with length 0. The NV is then still fetched, and copied becomes 0.
    if (nv < 0 || nv > kMaxNvIndex || length < 0 || (buffer == nullptr && length > 0))
        return kBadArgument;
    if (BackingOff()) {
        ReportBackOff(Code::NvFetch);
        return kNoAnswer;
    }
    Bytes value;
    LONG outcome = Outcome(Fetch(nv, value));
    if (outcome != 0)
        return outcome;
    // Keeps the full size, not the count copied: a four-byte value read into a two-byte buffer
    // must still let Write send four bytes.
    m_lengths[nv] = value.size();
    CheckReadBack(nv, value);
    std::size_t count = std::min(value.size(), static_cast<std::size_t>(length));
    std::copy_n(value.begin(), count, buffer);
    copied = static_cast<LONG>(count);
    return 0;
}

LONG LonNode::Write(LONG nv, const BYTE* data, LONG count)
{
    if (nv < 0 || nv > kMaxNvIndex || count < 1 || data == nullptr)
        return kBadArgument;
    // Applies only once a read has shown the length. It precedes the back-off check, so a wrong
    // length is refused even while the node is silent.
    if (auto known = m_lengths.find(nv); known != m_lengths.end() && known->second != static_cast<std::size_t>(count))
        return kRefused;
    if (BackingOff()) {
        ReportBackOff(0x80);
        return kNoAnswer;
    }
    const ByteView value(data, static_cast<std::size_t>(count));
    // If this update fails, the next Read must not be compared with the value of an older one.
    m_updated.erase(nv);
    LONG outcome = Outcome(m_client.UpdateNv(m_address, nv, value));
    // Asked after the update, when the configuration it went by is cached. An empty answer does
    // not equal true and skips the read-back.
    if (outcome == 0 && m_client.NeedsAuthentication(m_address, nv) == true)
        outcome = Outcome(ReadBack(nv, value));
    if (outcome == 0)
        m_updated[nv] = Bytes(value.begin(), value.end());
    return outcome;
}

// A device acknowledges an update it ignored (one unauthenticated where it now asks for
// authentication, or sent to a selector it no longer has): the configuration the update went
// by may be out of date.
void LonNode::CheckReadBack(LONG nv, const Bytes& value)
{
    const auto updated = m_updated.find(nv);
    if (updated == m_updated.end())
        return;
    if (updated->second != value)
        m_client.ForgetNvConfig(m_address, static_cast<int>(nv));
    // Dropped whether or not it matched: one write gets one comparison, as the value may rightly
    // change later.
    m_updated.erase(updated);
}

// A device acknowledges an authenticated update it did not act on (a wrong key): only reading
// the NV back tells.
LonResult LonNode::ReadBack(LONG nv, ByteView sent)
{
    Bytes value;
    // The result goes back through Outcome in Write, so silence here fails the write and starts
    // the back-off although the update was acknowledged.
    LonResult result = Fetch(nv, value);
    if (result != LonResult::Ok)
        return result;
    // Compares lengths as well as bytes, so an answer that is only the beginning of the sent value
    // counts as not taken.
    if (std::equal(value.begin(), value.end(), sent.begin(), sent.end()))
        return LonResult::Ok;
    m_client.ForgetNvConfig(m_address, static_cast<int>(nv));
    return LonResult::NotTaken;
}

LonResult LonNode::Fetch(LONG nv, Bytes& value)
{
    const auto index = static_cast<std::size_t>(nv);
    std::optional<std::size_t> length;
    if (index < m_knownLengths.size() && m_knownLengths[index] != 0)
        length = m_knownLengths[index];
    return m_client.FetchNv(m_address, static_cast<int>(nv), value, length);
}

LONG LonNode::ReadName(BYTE* buffer, LONG length, LONG& copied)
{
    if (length < 0 || (buffer == nullptr && length > 0))
        return kBadArgument;
    // Needs no transaction, so the name can be read while the node is backing off.
    CopyNodeName(m_name, buffer, length, copied);
    return 0;
}

void LonNode::SetObserver(LonObserver* observer)
{
    m_observer = observer;
    m_client.SetObserver(observer);
}

// With a failure at 5000 ms and a back-off of 1000, a call at 5999 is refused and one at 6000 goes
// out. If that fails too, the wait starts anew.
bool LonNode::BackingOff() const { return !m_answers && m_clock.Now() - m_failedAt < m_backOff; }

LONG LonNode::Outcome(LonResult result)
{
    if (result == LonResult::NoAnswer || result == LonResult::NotSent) {
        m_answers = false;
        m_failedAt = m_clock.Now();
        return kNoAnswer;
    }
    // Refusals and malformed answers end the back-off too; only the two results above start it.
    m_answers = true;
    return NodeResultOf(result);
}

void LonNode::ReportBackOff(std::uint8_t code) const
{
    if (!m_observer)
        return;
    LonEvent event;
    event.kind = LonEvent::Kind::BackOff;
    event.peer = m_address.ip;
    event.code = code;
    m_observer->OnLonEvent(event);
}

} // namespace lon
