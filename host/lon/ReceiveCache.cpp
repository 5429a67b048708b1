#include "host/lon/ReceiveCache.h"

namespace lon {

ReceiveCache::ReceiveCache(Milliseconds receiveTimer) : m_receiveTimer(receiveTimer) {}

ReceiveCache::Sender ReceiveCache::SenderOf(Ipv4 from, const LsUdpFrame& request)
{
    if (!request.source)
        return {from, 0, 0};
    return {from, request.source->subnet, request.source->node};
}

bool ReceiveCache::SameTransaction(const Record& record, const LsUdpFrame& request)
{
    return record.transactionId == request.transactionId && record.pduFormat == request.pduFormat &&
        record.pduType == request.pduType && record.addressFormat == static_cast<std::uint8_t>(request.addressFormat) &&
        record.apdu == request.apdu;
}

std::optional<Bytes> ReceiveCache::Repeat(Ipv4 from, const LsUdpFrame& request, Milliseconds now)
{
    auto record = m_records.find(SenderOf(from, request));
    if (record == m_records.end() || now - record->second.received > m_receiveTimer)
        return std::nullopt;
    if (!SameTransaction(record->second, request))
        return std::nullopt;
    record->second.received = now;
    return record->second.response;
}

void ReceiveCache::Remember(Ipv4 from, const LsUdpFrame& request, Bytes response, Milliseconds now)
{
    ForgetExpired(now);
    Record& record = m_records[SenderOf(from, request)];
    record.transactionId = request.transactionId;
    record.pduFormat = request.pduFormat;
    record.pduType = request.pduType;
    record.addressFormat = static_cast<std::uint8_t>(request.addressFormat);
    record.apdu = request.apdu;
    record.response = std::move(response);
    record.received = now;
}

void ReceiveCache::ForgetExpired(Milliseconds now)
{
    if (now < m_nextSweep)
        return;
    m_nextSweep = now + m_receiveTimer;
    std::erase_if(m_records, [&](const auto& entry) { return now - entry.second.received > m_receiveTimer; });
}

} // namespace lon
