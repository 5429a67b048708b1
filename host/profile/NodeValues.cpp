#include "host/profile/NodeValues.h"

#include "interfaces/NodeCallResult.h"

#include <algorithm>
#include <array>

bool ReadNodeValues(Node& node, const std::vector<LONG>& nvs, NodeValues& values, std::string& problem)
{
    constexpr LONG BufferLength = 32;
    for (LONG nv : nvs) {
        std::array<BYTE, BufferLength> buffer{};
        LONG copied = 0;
        const LONG rc = node.Read(nv, buffer.data(), BufferLength, copied);
        if (rc != 0) {
            problem = "reading NV " + std::to_string(nv) + " failed: " + NodeCallResult::WhyReadFailed(rc);
            return false;
        }
        values[nv].assign(buffer.begin(), buffer.begin() + std::clamp<LONG>(copied, 0, BufferLength));
    }
    return true;
}
