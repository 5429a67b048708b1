#include "host/profile/ProfileDocument.h"

#include "host/profile/JsonNesting.h"
#include "host/profile/JsonTreeBuilder.h"
#include "platform/text/MessageText.h"

#include <nlohmann/json.hpp>

#include <climits>
#include <map>
#include <set>

using nlohmann::json;
using nlohmann::ordered_json;

namespace {
const std::set<std::string> DocumentKeys{"format",     "format_version", "program_id", "plugin_version",
                                         "saved_from", "saved_at",       "fields",     "comment"};
const std::set<std::string> EntryKeys{"page", "control", "label", "group", "value", "checked", "comment"};

class Reader {
public:
    explicit Reader(std::vector<std::string>& problems) : m_problems(problems) {}

    void Problem(std::string text) { m_problems.push_back(std::move(text)); }
    bool Ok() const { return m_problems.empty(); }

    // Keys given twice, by the place of their object ("" for the profile itself).
    void NoteDuplicateKeys(const std::vector<JsonTreeBuilder::Spot>& keys)
    {
        for (const JsonTreeBuilder::Spot& key : keys)
            m_duplicateKeys[key.place].insert(key.key);
    }

    // Reports the keys given twice in the object at place, which where names.
    void DuplicateKeys(const std::string& place, const std::string& where)
    {
        const auto found = m_duplicateKeys.find(place);
        if (found == m_duplicateKeys.end())
            return;
        for (const std::string& key : found->second)
            Problem(where + ": \"" + ShownToken(key) + "\" appears more than once; give each key once");
        m_duplicateKeys.erase(found);
    }

    // Reports the duplicate keys no entry or header took, such as those in comments.
    void OtherDuplicateKeys()
    {
        while (!m_duplicateKeys.empty()) {
            const std::string place = m_duplicateKeys.begin()->first;
            DuplicateKeys(place, place);
        }
    }

    // The string at key of object, or nothing (with a problem when required or not a string).
    std::optional<std::string> Text(const json& object, const char* key, const std::string& where, bool required)
    {
        if (!object.contains(key)) {
            if (required)
                Problem(where + ": \"" + key + "\" is missing");
            return std::nullopt;
        }
        if (!object[key].is_string()) {
            Problem(where + ": \"" + key + "\" must be a text in double quotes");
            return std::nullopt;
        }
        return object[key].get<std::string>();
    }

    void UnknownKeys(const json& object, const std::set<std::string>& known, const std::string& where)
    {
        for (const auto& [key, value] : object.items())
            if (!known.count(key))
                Problem(where + ": unknown key \"" + ShownToken(key) + "\"");
    }

private:
    std::vector<std::string>& m_problems;
    std::map<std::string, std::set<std::string>> m_duplicateKeys;
};

// A whole number that fits an int; a larger one would wrap around when taken as one.
std::optional<int> WholeNumber(const json& value)
{
    if (value.is_number_unsigned())
        return value.get<json::number_unsigned_t>() <= static_cast<json::number_unsigned_t>(INT_MAX)
            ? std::optional<int>(value.get<int>())
            : std::nullopt;
    if (value.is_number_integer()) {
        const auto number = value.get<json::number_integer_t>();
        return number >= INT_MIN && number <= INT_MAX ? std::optional<int>(static_cast<int>(number)) : std::nullopt;
    }
    return std::nullopt;
}

std::string EntryPlace(std::size_t index) { return "fields[" + std::to_string(index) + "]"; }

// A value may be written as a text or, by hand, as a plain JSON number.
std::optional<std::string> ValueText(const json& value)
{
    if (value.is_string())
        return value.get<std::string>();
    if (value.is_number())
        return value.dump();
    return std::nullopt;
}

std::optional<ProfileEntry> ReadEntry(const json& object, std::size_t index, Reader& reader)
{
    const std::string place = EntryPlace(index);
    std::string where = place;
    if (!object.is_object()) {
        reader.Problem(where + ": must be an object with \"page\", \"control\" and \"value\" or \"checked\"");
        return std::nullopt;
    }
    ProfileEntry entry;
    entry.label = reader.Text(object, "label", where, false);
    entry.group = reader.Text(object, "group", where, false);
    const auto page = reader.Text(object, "page", where, true);
    entry.page = page.value_or("");
    const std::optional<int> control = object.contains("control") ? WholeNumber(object["control"]) : std::nullopt;
    entry.controlId = control.value_or(0);
    where += " (" + entry.Description() + ")";
    if (!object.contains("control"))
        reader.Problem(where + ": \"control\" is missing");
    else if (!object["control"].is_number_integer())
        reader.Problem(where + ": \"control\" must be a whole number");
    else if (!control) // named by its place: its description would show a wrong control number
        reader.Problem(place + ": \"control\" is " + ShownToken(object["control"].dump()) +
                       ", which is no control number");
    reader.DuplicateKeys(place, where);
    reader.UnknownKeys(object, EntryKeys, where);
    const bool hasValue = object.contains("value");
    const bool hasChecked = object.contains("checked");
    if (hasValue == hasChecked) {
        reader.Problem(where + ": give either \"value\" (a field's text) or \"checked\" (a check box's true or false)");
        return std::nullopt;
    }
    if (hasValue) {
        entry.value = ValueText(object["value"]);
        if (!entry.value)
            reader.Problem(where + ": \"value\" must be a text in double quotes");
    } else if (object["checked"].is_boolean()) {
        entry.checked = object["checked"].get<bool>();
    } else {
        reader.Problem(where + ": \"checked\" must be true or false");
    }
    if (!page || !control)
        return std::nullopt;
    return entry;
}

void ReadHeader(const json& root, ProfileDocument& document, Reader& reader)
{
    const auto format = reader.Text(root, "format", "the profile", true);
    if (format && *format != ProfileFormat)
        reader.Problem("the profile: \"format\" is \"" + ShownToken(*format) + "\", not \"" + ProfileFormat + "\"");
    if (!root.contains("format_version"))
        reader.Problem("the profile: \"format_version\" is missing");
    else if (WholeNumber(root["format_version"]) != ProfileFormatVersion)
        reader.Problem("the profile: \"format_version\" is " + ShownToken(root["format_version"].dump()) +
                       "; this zr3-host reads " + std::to_string(ProfileFormatVersion));
    document.programId = reader.Text(root, "program_id", "the profile", true).value_or("");
    document.pluginVersion = reader.Text(root, "plugin_version", "the profile", false).value_or("");
    document.savedFrom = reader.Text(root, "saved_from", "the profile", false).value_or("");
    document.savedAt = reader.Text(root, "saved_at", "the profile", false).value_or("");
    reader.DuplicateKeys("", "the profile");
    reader.UnknownKeys(root, DocumentKeys, "the profile");
}

// Where a message puts a spot of the profile: "the profile: \"format_version\"", "fields[3]:
// \"value\"", or "fields[3]" for an element of a list.
std::string SpotText(const JsonTreeBuilder::Spot& spot)
{
    const std::string place = spot.place.empty() ? "the profile" : spot.place;
    return spot.key.empty() ? place : place + ": \"" + ShownToken(spot.key) + "\"";
}

// Far more than a profile needs (its fields are three levels deep), and few enough that a
// parse of a hostile text stays small.
constexpr std::size_t kMostNesting = 32;

// The profile's JSON, read strictly; false with the problem when it is not JSON, nests deeper
// than kMostNesting or holds a number no double can hold.
bool ParseProfileJson(const std::string& text, json& root, Reader& reader)
{
    if (const auto deep = OpeningDeeperThan(text, kMostNesting)) {
        reader.Problem("the profile nests objects and arrays more than " + std::to_string(kMostNesting) +
                       " levels deep (at line " + std::to_string(deep->line) + ", column " +
                       std::to_string(deep->column) + "); a profile's fields need three");
        return false;
    }
    JsonTreeBuilder builder(root);
    if (json::sax_parse(text, &builder)) {
        reader.NoteDuplicateKeys(builder.DuplicateKeys());
        return true;
    }
    const JsonTreeBuilder::Failure& failure = builder.Stopped();
    if (failure.numberOutOfRange)
        reader.Problem(SpotText(failure.spot) + " is " + ShownToken(failure.token) +
                       ", a number beyond the range of numbers (about 1.8e308 either way)");
    else
        reader.Problem("the profile is not valid JSON: " + failure.syntax);
    return false;
}
} // namespace

std::string ProfileEntry::Description() const
{
    // Appended piece by piece: GCC 12 at -O2 reports a false -Wrestrict for "literal" + std::string.
    std::string text;
    if (label) {
        text += '"';
        text += ShownToken(*label);
        text += '"';
        if (group && !group->empty()) {
            text += " (";
            text += ShownToken(*group);
            text += ')';
        }
        text += ' ';
    }
    text += "on page \"";
    text += ShownToken(page);
    text += "\" (control ";
    text += std::to_string(controlId);
    text += ')';
    return text;
}

namespace {
// One field a line, so that a profile reads as a table and its changes show line by line.
std::string FieldLine(const ProfileEntry& entry)
{
    std::string line = "{\"page\": " + json(entry.page).dump();
    if (entry.group && !entry.group->empty())
        line += ", \"group\": " + json(*entry.group).dump();
    if (entry.label)
        line += ", \"label\": " + json(*entry.label).dump();
    line += ", \"control\": " + std::to_string(entry.controlId);
    if (entry.value)
        line += ", \"value\": " + json(*entry.value).dump();
    if (entry.checked)
        line += std::string(", \"checked\": ") + (*entry.checked ? "true" : "false");
    return line + "}";
}
} // namespace

std::string ProfileToJson(const ProfileDocument& document)
{
    ordered_json header;
    header["format"] = ProfileFormat;
    header["format_version"] = ProfileFormatVersion;
    header["program_id"] = document.programId;
    header["plugin_version"] = document.pluginVersion;
    if (!document.savedFrom.empty())
        header["saved_from"] = document.savedFrom;
    if (!document.savedAt.empty())
        header["saved_at"] = document.savedAt;
    std::string text = "{\n";
    for (const auto& [key, value] : header.items())
        text += "  " + json(key).dump() + ": " + value.dump() + ",\n";
    text += "  \"fields\": [";
    for (std::size_t i = 0; i < document.entries.size(); ++i)
        text += (i == 0 ? "\n    " : ",\n    ") + FieldLine(document.entries[i]);
    return text + (document.entries.empty() ? "]\n}\n" : "\n  ]\n}\n");
}

bool ProfileFromJson(const std::string& text, ProfileDocument& document, std::vector<std::string>& problems)
{
    Reader reader(problems);
    json root;
    if (!ParseProfileJson(text, root, reader))
        return false;
    if (!root.is_object()) {
        reader.Problem("the profile must be a JSON object with \"format\", \"program_id\" and \"fields\"");
        return false;
    }
    ReadHeader(root, document, reader);
    if (!root.contains("fields") || !root["fields"].is_array()) {
        reader.Problem("the profile: \"fields\" must be a list of fields");
        return false;
    }
    const json& fields = root["fields"];
    for (std::size_t i = 0; i < fields.size(); ++i)
        if (auto entry = ReadEntry(fields[i], i, reader))
            document.entries.push_back(std::move(*entry));
    reader.OtherDuplicateKeys();
    return reader.Ok();
}
