#include "bench/TenFieldProfile.h"

#include <cstdlib>
#include <iterator>

std::string TenFieldProfile(bool second)
{
    const char* fields[][3] = {
        {"Movementdetector", "202", "301"},
        {"Movementdetector", "206", "302"},
        {"Zone 1", "225", "3"},
        {"Zone 1", "215", "520"},
        {"Zone 1", "222", "601"},
        {"Zone 1", "212", "303"},
        {"Zone 2", "239", "4"},
        {"Zone 2", "228", "530"},
        {"Common", "247", "61"},
        {"Common", "248", "11"},
    };
    std::string text =
        R"({"format": "zr3-profile", "format_version": 1, "program_id": "94 5A 52 33 5F 36 62 2E", "fields": [)";
    for (std::size_t i = 0; i < std::size(fields); ++i) {
        const std::string value = second ? std::to_string(std::atoi(fields[i][2]) + 1) : fields[i][2];
        text += std::string(i ? ", " : "") + R"({"page": ")" + fields[i][0] + R"(", "control": )" + fields[i][1] +
            R"(, "value": ")" + value + R"("})";
    }
    return text + "]}";
}
