#include "host/profile/JsonTreeBuilder.h"

using nlohmann::json;

namespace {
constexpr int kNumberOverflow = 406; // nlohmann's out_of_range id for a number beyond a double

void AppendIndex(std::string& place, std::size_t index)
{
    place += '[';
    place += std::to_string(index);
    place += ']';
}

void AppendKey(std::string& place, const std::string& key)
{
    if (!place.empty())
        place += '.';
    place += key;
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
        m_duplicateKeys.push_back(Spot{Place(), value});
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
    m_open.push_back(&Insert(std::move(container)));
    m_keys.emplace_back();
    return true;
}

bool JsonTreeBuilder::Close()
{
    m_open.pop_back();
    m_keys.pop_back();
    return true;
}

JsonTreeBuilder::Spot JsonTreeBuilder::Here() const
{
    if (m_open.empty())
        return {};
    std::string place = Place();
    if (!m_open.back()->is_array())
        return Spot{std::move(place), m_keys.back()};
    AppendIndex(place, m_open.back()->size());
    return Spot{std::move(place), ""};
}

std::string JsonTreeBuilder::Place() const
{
    std::string place;
    for (std::size_t parent = 0; parent + 1 < m_open.size(); ++parent) {
        if (m_open[parent]->is_array())
            AppendIndex(place, m_open[parent]->size() - 1);
        else
            AppendKey(place, m_keys[parent]);
    }
    return place;
}
