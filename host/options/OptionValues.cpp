/*
 * Turns the words given to options into values, each function returning nothing for a word it
 * refuses; the address functions check the word with a parser but hand back its text unchanged.
 */
#include "host/options/OptionValues.h"

#include "host/base/WholeNumber.h"
#include "host/lon/LonTypes.h"
#include "host/lon/TransactionSettings.h"
#include "host/options/IpRange.h"

namespace option_values {

std::optional<int> NumberIn::operator()(const std::string& text) const { return WholeNumber(text, min, max); }

std::optional<int> SecondsAsMilliseconds(const std::string& text)
{
    const std::size_t point = text.find('.');
    const std::string whole = text.substr(0, point);
    std::string fraction = point == std::string::npos ? "" : text.substr(point + 1);
    if (fraction.size() > 3 || (point != std::string::npos && fraction.empty()))
        return std::nullopt;
    // Padding on the right turns the decimals into thousandths: 1.5 gives "500" and so 1 * 1000 +
    // 500 = 1500 ms, and a text without a point gives "000".
    fraction.resize(3, '0');
    const auto seconds = WholeNumber(whole, 0, 3600);
    const auto thousandths = WholeNumber(fraction, 0, 999);
    if (!seconds || !thousandths)
        return std::nullopt;
    const int ms = *seconds * 1000 + *thousandths;
    // Each half can pass its own range and the sum still fail: 0.000 gives 0 and 3600.001 gives
    // 3600001.
    return ms > 0 && ms <= 3600 * 1000 ? std::optional<int>(ms) : std::nullopt;
}

std::optional<int> TransmitTimer(const std::string& text)
{
    return WholeNumber(text, static_cast<int>(lon::kShortestTransmitTimer.count()),
                       static_cast<int>(lon::kLongestTransmitTimer.count()));
}

std::optional<int> Retries(const std::string& text) { return WholeNumber(text, 0, lon::kMostRetries); }

std::optional<std::string> Ipv4Text(const std::string& text)
{
    return lon::Ipv4::Parse(text) ? std::optional(text) : std::nullopt;
}

std::optional<std::string> IpRangeText(const std::string& text)
{
    return IpRange::Parse(text) ? std::optional(text) : std::nullopt;
}

std::optional<std::string> Ipv4OrDerived(const std::string& text)
{
    // The empty text is a value here and differs from nothing, which means the word was refused.
    return text == "derived" ? std::optional<std::string>("") : Ipv4Text(text);
}

} // namespace option_values
