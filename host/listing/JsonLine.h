#pragma once
// The JSON Lines the commands print for scripts (--json): one object a line, valid JSON and
// harmless on a terminal whatever its texts hold.
#include <nlohmann/json.hpp>

#include <string>

// object as one line, without its newline. A text value that is no UTF-8 (a name kept before
// names had to be UTF-8) cannot be a JSON string: it is shown with U+FFFD for each byte that
// is no UTF-8, and its bytes also come as hex under its key with "_hex" added ("name_hex"), so
// that the name can be found again. Characters a terminal would act on are written \uXXXX.
std::string JsonLine(nlohmann::json object);
