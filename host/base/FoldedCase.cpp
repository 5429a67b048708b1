#include "host/base/FoldedCase.h"

#include <algorithm>
#include <cctype>

std::string FoldedCase(std::string_view text)
{
    std::string folded(text);
    std::transform(folded.begin(), folded.end(), folded.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return folded;
}
