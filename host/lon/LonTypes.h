#pragma once
// The small value types of a LonTalk network carried over UDP/IP: Neuron and program IDs,
// domains, a node's address in its domain, and IPv4 addresses with the ones derived from a
// LonTalk address. Text forms are upper-case hex pairs separated by spaces
// ("94 5A 52 33 5F 36 62 2E"); parsing also takes plain hex ("945A52335F36622E") and pairs
// separated by ':' or '-'.
#include <array>
#include <compare>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace lon {

using Bytes = std::vector<std::uint8_t>;
using ByteView = std::span<const std::uint8_t>;

inline constexpr std::uint16_t kPort = 2541;
// The largest LS/UDP packet read or written; anything longer is dropped unread.
inline constexpr std::size_t kMaxDatagram = 512;

// "02 FC 00 00 00 01"
std::string SpacedHex(ByteView bytes);
// "02FC00000001"
std::string PlainHex(ByteView bytes);
// Either form, or pairs separated by ':' or '-'; digits of either case. Empty for anything else.
std::optional<Bytes> ParseHex(std::string_view text);

struct NeuronId {
    std::array<std::uint8_t, 6> bytes{};

    static std::optional<NeuronId> Parse(std::string_view text);
    static std::optional<NeuronId> FromBytes(ByteView bytes);
    std::string Text() const;
    auto operator<=>(const NeuronId&) const = default;
};

struct ProgramId {
    std::array<std::uint8_t, 8> bytes{};

    static std::optional<ProgramId> Parse(std::string_view text);
    static std::optional<ProgramId> FromBytes(ByteView bytes);
    std::string Text() const;
    auto operator<=>(const ProgramId&) const = default;
};

// A domain ID of 0, 1, 3 or 6 bytes.
class Domain {
public:
    Domain() = default;
    // Empty for any other length.
    static std::optional<Domain> FromBytes(ByteView id);
    static std::optional<Domain> Parse(std::string_view text);
    // 7F 00 00: every derived address is 127.0.S.N.
    static Domain Loopback();

    ByteView Id() const { return ByteView(m_id.data(), m_length); }
    std::size_t Length() const { return m_length; }
    // 0, 1, 2, 3 for 0, 1, 3, 6 bytes, as packets carry it.
    std::uint8_t LengthCode() const;
    static std::optional<std::size_t> LengthFromCode(std::uint8_t code);
    // The id padded with zeros to 6 bytes, as update domain carries it.
    std::array<std::uint8_t, 6> Padded() const { return m_id; }
    // "7F 00 00"; "" for the zero-length domain.
    std::string Text() const;
    bool operator==(const Domain&) const = default;

private:
    std::array<std::uint8_t, 6> m_id{};
    std::size_t m_length = 0;
};

struct Ipv4 {
    std::array<std::uint8_t, 4> octets{};

    static std::optional<Ipv4> Parse(std::string_view text);
    static Ipv4 FromHostOrder(std::uint32_t address);
    std::uint32_t HostOrder() const;
    std::string Text() const;
    // 239.192.0.0: broadcast to the whole domain.
    static Ipv4 DomainBroadcastGroup();
    bool IsMulticast() const { return octets[0] >= 224 && octets[0] <= 239; }
    auto operator<=>(const Ipv4&) const = default;
};

// A node's LonTalk address: its domain, subnet (1-255) and node (1-127).
struct LonAddress {
    Domain domain;
    std::uint8_t subnet = 0;
    std::uint8_t node = 0;

    bool Valid() const { return subnet >= 1 && node >= 1 && node <= 127; }
    // Domain length 0: 192.168.S.N; 1: 10.d1.S.N; 3 (d1 d2 00): d1.d2.S.N. Empty for a
    // 6-byte domain, a 3-byte domain whose third byte is not 0, or an invalid subnet/node.
    std::optional<Ipv4> DerivedIp() const;
    // "7F 00 00 / 1 / 10"
    std::string Text() const;
    bool operator==(const LonAddress&) const = default;
};

} // namespace lon
