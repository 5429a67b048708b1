#pragma once
// The application PDUs of network management and diagnostics that the host and the simulator
// exchange: building requests and responses, and judging what comes back by its code and
// length. An NV index above 254 is written escaped (FF, then the index in two bytes).
#include "host/lon/LonTypes.h"

#include <array>
#include <cstdint>
#include <optional>

namespace lon {

namespace Code {
inline constexpr std::uint8_t QueryId = 0x61;
inline constexpr std::uint8_t UpdateDomain = 0x63;
inline constexpr std::uint8_t QueryNvConfig = 0x68;
inline constexpr std::uint8_t SetNodeMode = 0x6C;
inline constexpr std::uint8_t Wink = 0x70;
inline constexpr std::uint8_t NvFetch = 0x73;
inline constexpr std::uint8_t ServicePin = 0x7F;
inline constexpr std::uint8_t QueryStatus = 0x51;

// Network management: request 60+op, success 20+op, failure 00+op.
// Diagnostics: request 50+op, success 30+op, failure 10+op.
std::uint8_t Success(std::uint8_t request);
std::uint8_t Failure(std::uint8_t request);
} // namespace Code

enum class NodeMode : std::uint8_t { Offline = 0, Online = 1, Reset = 2, ChangeState = 3 };
inline constexpr std::uint8_t kStateConfigured = 4;
inline constexpr std::uint8_t kStateUnconfigured = 2;

// Query ID selectors.
inline constexpr std::uint8_t kQueryUnconfigured = 0;
inline constexpr std::uint8_t kQuerySelected = 1;
inline constexpr std::uint8_t kQuerySelectedUnconfigured = 2;

inline constexpr int kMaxNvIndex = 0x2FFF;

struct NodeIdentity {
    NeuronId neuronId;
    ProgramId programId;
    bool operator==(const NodeIdentity&) const = default;
};

struct NvConfig {
    bool priority = false;
    bool output = false;        // the direction bit
    std::uint16_t selector = 0; // 14 bits
    std::uint8_t lastByte = 0;  // turnaround, service, authentication, address index
    // Updates must be authenticated: the device acts only on those whose sender proves it
    // knows the domain's key.
    bool Authenticated() const { return (lastByte & kAuthenticatedBit) != 0; }
    static constexpr std::uint8_t kAuthenticatedBit = 0x10;
    bool operator==(const NvConfig&) const = default;
};

struct NodeStatus {
    std::array<std::uint16_t, 5> statistics{};
    std::uint8_t resetCause = 0;
    std::uint8_t state = 0;
    std::uint8_t version = 0;
    std::uint8_t errorLog = 0;
    std::uint8_t model = 0;
    bool operator==(const NodeStatus&) const = default;
};

// A decoded NV update: the APDU of an NV message.
struct NvUpdate {
    bool directionBit = false;
    std::uint16_t selector = 0;
    Bytes value;
};

// The selector of an unbound NV: 3FFF - index.
std::uint16_t UnboundSelector(int index);
// The index behind an unbound selector (3000-3FFF); empty for a bound one.
std::optional<int> IndexOfUnboundSelector(std::uint16_t selector);

// Requests.
Bytes QueryIdRequest(std::uint8_t selector = kQueryUnconfigured);
Bytes UpdateDomainRequest(std::uint8_t domainIndex, const LonAddress& address, const std::array<std::uint8_t, 6>& key);
Bytes SetNodeModeRequest(NodeMode mode, std::optional<std::uint8_t> state = std::nullopt);
Bytes NvFetchRequest(int index);
Bytes QueryNvConfigRequest(int index);
Bytes QueryStatusRequest();
Bytes WinkRequest();
Bytes NvUpdateMessage(std::uint16_t selector, ByteView value);

// Responses and unsolicited messages.
Bytes ServicePinMessage(const NodeIdentity& identity);
Bytes QueryIdResponse(const NodeIdentity& identity);
Bytes NvFetchResponse(int index, ByteView value);
Bytes QueryNvConfigResponse(const NvConfig& config);
Bytes QueryStatusResponse(const NodeStatus& status);
Bytes SuccessResponse(std::uint8_t requestCode);
Bytes FailureResponse(std::uint8_t requestCode);

// Judging what arrived: each is empty unless the code is the success code and the length fits.
std::optional<NodeIdentity> ParseQueryIdResponse(ByteView apdu);
std::optional<NodeIdentity> ParseServicePin(ByteView apdu);
// The value of NV index; empty for another index, no value byte, or a value of another length
// than the NV's where that is known.
std::optional<Bytes> ParseNvFetchResponse(ByteView apdu, int index, std::optional<std::size_t> length = std::nullopt);
std::optional<NvConfig> ParseQueryNvConfigResponse(ByteView apdu);
std::optional<NodeStatus> ParseQueryStatusResponse(ByteView apdu);
bool IsSuccess(ByteView apdu, std::uint8_t requestCode);
bool IsFailure(ByteView apdu, std::uint8_t requestCode);
std::optional<NvUpdate> ParseNvUpdate(ByteView apdu);

// The NV index of a fetch or config request (plain or escaped); empty when malformed.
std::optional<int> ParseIndexRequest(ByteView apdu);

struct UpdateDomain {
    std::uint8_t domainIndex = 0;
    LonAddress address;
    bool clone = false;
    std::array<std::uint8_t, 6> key{};
};
std::optional<UpdateDomain> ParseUpdateDomainRequest(ByteView apdu);

struct NodeModeRequest {
    NodeMode mode = NodeMode::Online;
    std::optional<std::uint8_t> state;
};
std::optional<NodeModeRequest> ParseSetNodeModeRequest(ByteView apdu);

} // namespace lon
