#pragma once
// A configuration profile as a file holds it: JSON that a person can read, edit, cut down to
// the fields they care about, and keep in version control.
//
//   {
//     "format": "zr3-profile",
//     "format_version": 1,
//     "program_id": "94 5A 52 33 5F 36 62 2E",
//     "plugin_version": "1.0.0.1",
//     "saved_from": "room-101",
//     "saved_at": "2025-03-01T10:15:02Z",
//     "fields": [
//       {"page": "Movementdetector", "group": "Pir sensor 1", "label": "Hold time", "control": 202, "value": "12.5"},
//       {"page": "Zone 1", "group": "Light 3", "label": "Automatic switch ON light 3", "control": 209, "checked": true}
//     ]
//   }
//
// A field is known by its page and control; its label and group, when given, must be the ones
// the plug-in shows. "comment" keys are allowed anywhere and ignored.
#include <optional>
#include <string>
#include <vector>

struct ProfileEntry {
    std::string page;
    int controlId = 0;
    std::optional<std::string> label;
    std::optional<std::string> group;
    std::optional<std::string> value;
    std::optional<bool> checked;

    // How a message names the entry: "Hold time (Pir sensor 1) on page \"Movementdetector\"
    // (control 202)", from what the entry gives.
    std::string Description() const;
};

struct ProfileDocument {
    std::string programId;
    std::string pluginVersion;
    std::string savedFrom; // empty when not given
    std::string savedAt;
    std::vector<ProfileEntry> entries;
};

inline constexpr const char* ProfileFormat = "zr3-profile";
inline constexpr int ProfileFormatVersion = 1;

// Pretty-printed JSON with a final newline, keys in the order above.
std::string ProfileToJson(const ProfileDocument& document);

// Reads a profile's JSON text. False with the problems found, one line each naming the key or
// the entry, when the text is not a profile.
bool ProfileFromJson(const std::string& text, ProfileDocument& document, std::vector<std::string>& problems);
