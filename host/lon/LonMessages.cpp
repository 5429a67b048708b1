/*
 * Converts between typed values and the byte strings of LonTalk application messages, for the host
 * and for the simulator that plays the nodes. Builders write the code byte first and the fields
 * after it, two-byte numbers high byte first. Parsers check lengths before they read a field and
 * return empty on a mismatch, so a caller never gets a half-filled result. Request and response
 * codes are tied together by Code::Success and Code::Failure, and the NV index helpers are shared
 * by both directions. No state is kept between calls, so the functions can be called in any order.
 */
#include "host/lon/LonMessages.h"

namespace lon {
namespace {

constexpr std::uint8_t kEscape = 0xFF;
constexpr std::uint8_t kNvMessage = 0x80;
constexpr std::uint8_t kDirection = 0x40;
constexpr std::uint8_t kNodeFlag = 0x80; // a normal (not clone) domain entry
// Code byte, five two-byte statistics and five single bytes make 16. The status parser takes this
// as a minimum, while the two lengths below must match exactly.
constexpr std::size_t kStatusLength = 1 + 10 + 5;
constexpr std::size_t kIdentityLength = 1 + 6 + 8;
constexpr std::size_t kUpdateDomainLength = 1 + 1 + 6 + 1 + 1 + 1 + 6;

// A loop rather than insert: GCC 12 at -O2 reports a false -Warray-bounds for inserting a
// small array after an initializer list.
void Append(Bytes& out, ByteView bytes)
{
    for (std::uint8_t b : bytes)
        out.push_back(b);
}

// Index 254 becomes the single byte FE. 255 would look like the escape byte itself, so it is
// written FF 00 FF, and 300 is written FF 01 2C.
void AppendIndex(Bytes& out, int index)
{
    if (index >= 0 && index < kEscape) {
        out.push_back(static_cast<std::uint8_t>(index));
        return;
    }
    out.push_back(kEscape);
    out.push_back(static_cast<std::uint8_t>(index >> 8));
    out.push_back(static_cast<std::uint8_t>(index));
}

// The index at the start of bytes, and how many bytes it took.
std::optional<std::pair<int, std::size_t>> ReadIndex(ByteView bytes)
{
    if (bytes.empty())
        return std::nullopt;
    if (bytes[0] != kEscape)
        return std::make_pair(int{bytes[0]}, std::size_t{1});
    // An escape with fewer than two bytes after it is a cut-off index, not index 255.
    if (bytes.size() < 3)
        return std::nullopt;
    // FF 01 2C gives 1 * 256 + 44 = 300 and a length of 3, which callers use to find what follows
    // the index.
    return std::make_pair(bytes[1] << 8 | bytes[2], std::size_t{3});
}

Bytes CodeWithIdentity(std::uint8_t code, const NodeIdentity& identity)
{
    Bytes out{code};
    Append(out, identity.neuronId.bytes);
    Append(out, identity.programId.bytes);
    return out;
}

// Shared by the query ID answer and the service pin, which differ only in their code. The exact
// length of 15 guarantees a full six-byte Neuron ID at offset 1 and eight-byte program ID at
// offset 7, which the two dereferences rely on.
std::optional<NodeIdentity> IdentityAfterCode(ByteView apdu, std::uint8_t code)
{
    if (apdu.size() != kIdentityLength || apdu[0] != code)
        return std::nullopt;
    return NodeIdentity{*NeuronId::FromBytes(apdu.subspan(1, 6)), *ProgramId::FromBytes(apdu.subspan(7, 8))};
}

} // namespace

std::uint8_t Code::Success(std::uint8_t request)
{
    // Query ID 61 gives 21. The diagnostic request 51 lies below 60 and gets 20 added back, which
    // gives 31 instead of 11, its failure code.
    return static_cast<std::uint8_t>(request - 0x40 + (request >= 0x60 ? 0 : 0x20));
}

std::uint8_t Code::Failure(std::uint8_t request)
{
    // 61 gives 01 and 51 gives 11. The subtraction runs in int, so going below zero for 51 before
    // 20 is added does no harm.
    return static_cast<std::uint8_t>(request - 0x60 + (request >= 0x60 ? 0 : 0x20));
}

std::uint16_t UnboundSelector(int index) { return static_cast<std::uint16_t>(0x3FFF - index); }

// Reverses UnboundSelector within the unbound range: 3FFA gives index 5, and the lowest selector,
// 3000, gives 4095.
std::optional<int> IndexOfUnboundSelector(std::uint16_t selector)
{
    if (selector < 0x3000 || selector > 0x3FFF)
        return std::nullopt;
    return 0x3FFF - selector;
}

Bytes QueryIdRequest(std::uint8_t selector) { return {Code::QueryId, selector}; }

Bytes UpdateDomainRequest(std::uint8_t domainIndex, const LonAddress& address, const std::array<std::uint8_t, 6>& key)
{
    Bytes out{Code::UpdateDomain, domainIndex};
    auto id = address.domain.Padded();
    Append(out, id);
    out.push_back(address.subnet);
    // The node number takes the low seven bits and the flag the top one: node 5 is sent as 85.
    // ParseUpdateDomainRequest reads a clear flag as a clone entry.
    out.push_back(static_cast<std::uint8_t>(kNodeFlag | (address.node & 0x7F)));
    // The domain ID was padded above, so its real length has to travel separately for the receiver
    // to know which bytes count.
    out.push_back(static_cast<std::uint8_t>(address.domain.Length()));
    Append(out, key);
    return out;
}

Bytes SetNodeModeRequest(NodeMode mode, std::optional<std::uint8_t> state)
{
    // The state byte is left out entirely when not given. ParseSetNodeModeRequest rejects
    // ChangeState without it, so a caller using that mode must pass a state.
    Bytes out{Code::SetNodeMode, static_cast<std::uint8_t>(mode)};
    if (state)
        out.push_back(*state);
    return out;
}

Bytes NvFetchRequest(int index)
{
    Bytes out{Code::NvFetch};
    AppendIndex(out, index);
    return out;
}

Bytes QueryNvConfigRequest(int index)
{
    Bytes out{Code::QueryNvConfig};
    AppendIndex(out, index);
    return out;
}

Bytes QueryStatusRequest() { return {Code::QueryStatus}; }

Bytes WinkRequest() { return {Code::Wink}; }

Bytes NvUpdateMessage(std::uint16_t selector, ByteView value)
{
    // The selector's upper six bits share the first byte with the message bit: selector 3FFA
    // starts the message with BF FA. The direction bit stays clear.
    Bytes out{static_cast<std::uint8_t>(kNvMessage | (selector >> 8 & 0x3F)), static_cast<std::uint8_t>(selector)};
    Append(out, value);
    return out;
}

Bytes ServicePinMessage(const NodeIdentity& identity) { return CodeWithIdentity(Code::ServicePin, identity); }

Bytes QueryIdResponse(const NodeIdentity& identity) { return CodeWithIdentity(Code::Success(Code::QueryId), identity); }

Bytes NvFetchResponse(int index, ByteView value)
{
    Bytes out{Code::Success(Code::NvFetch)};
    AppendIndex(out, index);
    Append(out, value);
    return out;
}

Bytes QueryNvConfigResponse(const NvConfig& config)
{
    // Priority and direction sit above the selector's 14 bits: an output NV without priority and
    // with selector 3FFA gives 7F FA, then the last byte.
    return {Code::Success(Code::QueryNvConfig),
            static_cast<std::uint8_t>((config.priority ? 0x80 : 0) | (config.output ? 0x40 : 0) |
                                      (config.selector >> 8 & 0x3F)),
            static_cast<std::uint8_t>(config.selector), config.lastByte};
}

Bytes QueryStatusResponse(const NodeStatus& status)
{
    Bytes out{Code::Success(Code::QueryStatus)};
    for (std::uint16_t statistic : status.statistics) {
        out.push_back(static_cast<std::uint8_t>(statistic >> 8));
        out.push_back(static_cast<std::uint8_t>(statistic));
    }
    // This order is the wire order, and ParseQueryStatusResponse reads the same five fields from
    // offsets 11 to 15. Change both together.
    for (std::uint8_t b : {status.resetCause, status.state, status.version, status.errorLog, status.model})
        out.push_back(b);
    return out;
}

Bytes SuccessResponse(std::uint8_t requestCode) { return {Code::Success(requestCode)}; }

Bytes FailureResponse(std::uint8_t requestCode) { return {Code::Failure(requestCode)}; }

std::optional<NodeIdentity> ParseQueryIdResponse(ByteView apdu)
{
    return IdentityAfterCode(apdu, Code::Success(Code::QueryId));
}

std::optional<NodeIdentity> ParseServicePin(ByteView apdu) { return IdentityAfterCode(apdu, Code::ServicePin); }

std::optional<Bytes> ParseNvFetchResponse(ByteView apdu, int index, std::optional<std::size_t> length)
{
    if (apdu.empty() || apdu[0] != Code::Success(Code::NvFetch))
        return std::nullopt;
    // The answer repeats the index it is for, so a value that belongs to another NV is turned away
    // here.
    auto answered = ReadIndex(apdu.subspan(1));
    if (!answered || answered->first != index)
        return std::nullopt;
    // The value starts at offset 2 after a plain index and at offset 4 after an escaped one.
    ByteView value = apdu.subspan(1 + answered->second);
    if (value.empty() || (length && value.size() != *length))
        return std::nullopt;
    return Bytes(value.begin(), value.end());
}

std::optional<NvConfig> ParseQueryNvConfigResponse(ByteView apdu)
{
    // Bytes beyond the fourth are tolerated and ignored.
    if (apdu.size() < 4 || apdu[0] != Code::Success(Code::QueryNvConfig))
        return std::nullopt;
    NvConfig config;
    config.priority = (apdu[1] & 0x80) != 0;
    config.output = (apdu[1] & 0x40) != 0;
    config.selector = static_cast<std::uint16_t>((apdu[1] & 0x3F) << 8 | apdu[2]);
    config.lastByte = apdu[3];
    return config;
}

std::optional<NodeStatus> ParseQueryStatusResponse(ByteView apdu)
{
    if (apdu.size() < kStatusLength || apdu[0] != Code::Success(Code::QueryStatus))
        return std::nullopt;
    NodeStatus status;
    // Statistic 0 comes from bytes 1 and 2, statistic 4 from bytes 9 and 10. The length check
    // above covers them all.
    for (std::size_t i = 0; i < status.statistics.size(); ++i)
        status.statistics[i] = static_cast<std::uint16_t>(apdu[1 + 2 * i] << 8 | apdu[2 + 2 * i]);
    status.resetCause = apdu[11];
    status.state = apdu[12];
    status.version = apdu[13];
    status.errorLog = apdu[14];
    status.model = apdu[15];
    return status;
}

// An empty APDU is neither a success nor a failure, so a caller that tests both still has a third
// case to handle.
bool IsSuccess(ByteView apdu, std::uint8_t requestCode)
{
    return !apdu.empty() && apdu[0] == Code::Success(requestCode);
}

bool IsFailure(ByteView apdu, std::uint8_t requestCode)
{
    return !apdu.empty() && apdu[0] == Code::Failure(requestCode);
}

std::optional<NvUpdate> ParseNvUpdate(ByteView apdu)
{
    // Three bytes are the two selector bytes and at least one of value. The request codes declared
    // in the header are all below 80, so the top bit tells an NV message from them.
    if (apdu.size() < 3 || (apdu[0] & kNvMessage) == 0)
        return std::nullopt;
    NvUpdate update;
    update.directionBit = (apdu[0] & kDirection) != 0;
    update.selector = static_cast<std::uint16_t>((apdu[0] & 0x3F) << 8 | apdu[1]);
    update.value.assign(apdu.begin() + 2, apdu.end());
    return update;
}

// The code byte is skipped unchecked, because fetch and config requests share this layout. The
// caller must have looked at it already.
std::optional<int> ParseIndexRequest(ByteView apdu)
{
    if (apdu.size() < 2)
        return std::nullopt;
    auto index = ReadIndex(apdu.subspan(1));
    // The index must fill the rest exactly: 68 05 gives 5, while 68 05 00 and 68 FF 01 are
    // malformed.
    if (!index || 1 + index->second != apdu.size())
        return std::nullopt;
    return index->first;
}

std::optional<UpdateDomain> ParseUpdateDomainRequest(ByteView apdu)
{
    if (apdu.size() != kUpdateDomainLength || apdu[0] != Code::UpdateDomain)
        return std::nullopt;
    std::uint8_t length = apdu[10];
    // Checked before the length is used to cut the ID out of its six-byte field. A larger value
    // would run on into the subnet and node bytes.
    if (length != 0 && length != 1 && length != 3 && length != 6)
        return std::nullopt;
    UpdateDomain update;
    update.domainIndex = apdu[1];
    update.address.domain = *Domain::FromBytes(apdu.subspan(2, length));
    update.address.subnet = apdu[8];
    update.clone = (apdu[9] & kNodeFlag) == 0;
    update.address.node = apdu[9] & 0x7F;
    // The exact length check leaves six bytes from offset 11, just what the key array holds.
    std::copy(apdu.begin() + 11, apdu.end(), update.key.begin());
    return update;
}

std::optional<NodeModeRequest> ParseSetNodeModeRequest(ByteView apdu)
{
    // A mode above 3 is refused before the cast, so the result is always one of the NodeMode
    // enumerators.
    if (apdu.size() < 2 || apdu.size() > 3 || apdu[0] != Code::SetNodeMode || apdu[1] > 3)
        return std::nullopt;
    NodeModeRequest request;
    request.mode = static_cast<NodeMode>(apdu[1]);
    if (apdu.size() == 3)
        request.state = apdu[2];
    // The other modes may come with or without a state byte, and one that is present is kept.
    if (request.mode == NodeMode::ChangeState && !request.state)
        return std::nullopt;
    return request;
}

} // namespace lon
