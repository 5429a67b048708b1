#pragma once
// Names compared without regard to case (node names, NV names), as the network store finds them.
#include <string>
#include <string_view>

// The text with its ASCII letters in lower case.
std::string FoldedCase(std::string_view text);
