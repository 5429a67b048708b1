#pragma once
// The values zr3-host's options take, as parsers an option's declaration binds to its member:
// each gives the value, or nothing when the word is not one.
#include <optional>
#include <string>

namespace option_values {

// A whole number from min to max.
struct NumberIn {
    int min;
    int max;
    std::optional<int> operator()(const std::string& text) const;
};

// Whole seconds, or seconds with up to three decimals, from 0.001 to 3600; in milliseconds.
std::optional<int> SecondsAsMilliseconds(const std::string& text);
// The transmit timer in milliseconds, 16 to 3072.
std::optional<int> TransmitTimer(const std::string& text);
// How often a message is repeated, 0 to 15.
std::optional<int> Retries(const std::string& text);
// The text of an IPv4 address.
std::optional<std::string> Ipv4Text(const std::string& text);
// The text of an address, a prefix or a range of addresses (IpRange).
std::optional<std::string> IpRangeText(const std::string& text);
// An IPv4 address, or "" for "derived".
std::optional<std::string> Ipv4OrDerived(const std::string& text);

} // namespace option_values
