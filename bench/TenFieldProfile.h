#pragma once
// A configuration profile of the room controller with ten fields on four pages, in two sets of
// values: applying the other set changes all ten NVs on every node.
#include <string>

std::string TenFieldProfile(bool second);
