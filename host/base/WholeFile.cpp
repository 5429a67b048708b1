#include "host/base/WholeFile.h"

#include <fstream>
#include <sstream>

std::optional<std::string> WholeFileText(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    if (!file)
        return std::nullopt;
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}
