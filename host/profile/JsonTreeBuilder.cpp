#include "host/profile/JsonTreeBuilder.h"

using nlohmann::json;

namespace {
constexpr int kNumberOverflow = 406; // nlohmann's out_of_range id for a number beyond a double

std::string ElementPlace(const std::string& place, std::size_t index)
{
    return place + "[" + std::to_string(index) + "]";
}

std::string MemberPlace(const std::string& place, const std::string& key)
{
    return place.empty() ? key : place + "." + key;
}
} // namespace

bool JsonTreeBuilder::null()
{
    Insert(nullptr);
    return true;
}

bool JsonTreeBuilder::boolean(bool value)
{
    Insert(value);
    return true;
}

bool JsonTreeBuilder::number_integer(number_integer_t value)
{
    Insert(value);
    return true;
}

bool JsonTreeBuilder::number_unsigned(number_unsigned_t value)
{
    Insert(value);
    return true;
}

bool JsonTreeBuilder::number_float(number_float_t value, const string_t&)
{
    Insert(value);
    return true;
}

bool JsonTreeBuilder::string(string_t& value)
{
    Insert(std::move(value));
    return true;
}

bool JsonTreeBuilder::binary(binary_t& value)
{
    Insert(json::binary(std::move(value)));
    return true;
}

bool JsonTreeBuilder::start_object(std::size_t) { return Open(json::object()); }

bool JsonTreeBuilder::key(string_t& value)
{
    if (m_open.back()->contains(value))
        m_duplicateKeys.push_back(Spot{m_places.back(), value});
    m_keys.back() = std::move(value);
    return true;
}

bool JsonTreeBuilder::end_object() { return Close(); }

bool JsonTreeBuilder::start_array(std::size_t) { return Open(json::array()); }

bool JsonTreeBuilder::end_array() { return Close(); }

bool JsonTreeBuilder::parse_error(std::size_t, const std::string& lastToken, const nlohmann::detail::exception& error)
{
    m_failure.spot = Here();
    m_failure.token = lastToken;
    m_failure.numberOutOfRange = error.id == kNumberOverflow;
    const std::string what = error.what();
    const std::size_t end = what.find("] ");
    m_failure.syntax = end == std::string::npos ? what : what.substr(end + 2);
    return false;
}

json& JsonTreeBuilder::Insert(json value)
{
    if (m_open.empty()) {
        m_root = std::move(value);
        return m_root;
    }
    json& container = *m_open.back();
    if (container.is_array()) {
        container.push_back(std::move(value));
        return container.back();
    }
    json& member = container[m_keys.back()];
    member = std::move(value);
    return member;
}

bool JsonTreeBuilder::Open(json container)
{
    const Spot spot = Here();
    const bool inObject = !m_open.empty() && m_open.back()->is_object();
    m_open.push_back(&Insert(std::move(container)));
    m_places.push_back(inObject ? MemberPlace(spot.place, spot.key) : spot.place);
    m_keys.emplace_back();
    return true;
}

bool JsonTreeBuilder::Close()
{
    m_open.pop_back();
    m_places.pop_back();
    m_keys.pop_back();
    return true;
}

JsonTreeBuilder::Spot JsonTreeBuilder::Here() const
{
    if (m_open.empty())
        return {};
    if (m_open.back()->is_array())
        return Spot{ElementPlace(m_places.back(), m_open.back()->size()), ""};
    return Spot{m_places.back(), m_keys.back()};
}
