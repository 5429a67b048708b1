#include "platform/com/Guid.h"

#include <cstdio>

std::string GuidToRegistryString(REFGUID g)
{
    char text[39];
    std::snprintf(text, sizeof text, "{%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X}",
                  static_cast<unsigned>(g.Data1), g.Data2, g.Data3, g.Data4[0], g.Data4[1], g.Data4[2], g.Data4[3],
                  g.Data4[4], g.Data4[5], g.Data4[6], g.Data4[7]);
    return text;
}

int StringFromGUID2(REFGUID guid, char16_t* buffer, int bufferLength)
{
    const std::string text = GuidToRegistryString(guid);
    const int needed = static_cast<int>(text.size()) + 1;
    if (buffer == nullptr || bufferLength < needed)
        return 0;
    for (int i = 0; i < needed - 1; ++i)
        buffer[i] = static_cast<char16_t>(text[static_cast<std::size_t>(i)]);
    buffer[needed - 1] = 0;
    return needed;
}

bool GuidFromRegistryString(const std::string& text, GUID& guid)
{
    if (text.size() != 38)
        return false;
    unsigned d1, d2, d3, b[8];
    char close = 0;
    int n = std::sscanf(text.c_str(), "{%8x-%4x-%4x-%2x%2x-%2x%2x%2x%2x%2x%2x%c", &d1, &d2, &d3, &b[0], &b[1], &b[2],
                        &b[3], &b[4], &b[5], &b[6], &b[7], &close);
    if (n != 12 || close != '}')
        return false;
    guid.Data1 = d1;
    guid.Data2 = static_cast<std::uint16_t>(d2);
    guid.Data3 = static_cast<std::uint16_t>(d3);
    for (int i = 0; i < 8; ++i)
        guid.Data4[i] = static_cast<std::uint8_t>(b[i]);
    return true;
}
