#pragma once
// The order in which names are listed: runs of digits compare by their number, so "room-2"
// comes before "room-10"; letters compare as the network store compares names, in any case.
#include <string_view>

bool NaturalLess(std::string_view a, std::string_view b);
